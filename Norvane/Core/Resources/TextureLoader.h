#pragma once
// From a texture name to a texture of the platform layer. A wrong or missing
// extension is forgiven: when the named file does not exist, the files of the
// same stem in the same folder are tried under the image extensions. A colour
// JPEG named "<stem>.rgb.jpg" takes its alpha from the red channel of the
// grey JPEG "<stem>.alpha.jpg" beside it.
//
// Holds no state of its own, so it may run on any thread that may load
// textures.

#include "platform/PAL.h"

#include <string>

namespace Norvane {

// The texture of path, 0 when nothing fits (the reason and the folder's
// contents are written to the game log). alphaPath, when given, names the
// alpha image of a colour-plus-alpha pair instead of the one beside it.
HTEXTURE TextureLoad(const std::string& path, const std::string& alphaPath = std::string());

// Tries folder/stem.<extension> for every image extension in a fixed order;
// the last one that exists wins. False when none exists.
bool FindTextureFile(const std::string& folder, const std::string& stem, std::string& foundPath,
                     std::string& foundExtension);

// Sets the alpha of every pixel of colour to the red channel of the alpha
// texture, stretched over the colour texture by nearest neighbour.
void ComposeAlphaTexture(HTEXTURE colour, HTEXTURE alpha);
// The same for the textures of two quads.
void ComposeAlphaTexture(const palQuad& colour, const palQuad& alpha);

}  // namespace Norvane
