#pragma once
// From a texture name to a texture of the platform layer. A wrong or missing
// extension is forgiven: when the named file does not exist, the files of the
// same stem in the same folder are tried under the image extensions. A colour
// JPEG named "<stem>.rgb.jpg" takes its alpha from the red channel of the
// grey JPEG "<stem>.alpha.jpg" beside it.
//
// Loading is split in two for the preload worker: ReadTextureFiles finds,
// reads and decodes the files on any thread, and MakeTexture makes the
// texture (and writes the reports) on the main thread, which owns the
// drawing device. TextureLoad does both at once.

#include "platform/PAL.h"
#include "platform/PAL_Impl.h"

#include <string>

namespace Norvane {

// The files of one texture request, read and decoded but not yet a texture.
struct STextureFiles {
    // The request split into its parts, for the report when nothing fits.
    std::string path, extension, stem, folder;
    bool found = false;  // a file fits the request
    std::string chosenExtension;
    PAL_Impl::DecodedTexture colour;
    bool composeAlpha = false;  // a colour-plus-alpha pair whose alpha file exists
    PAL_Impl::DecodedTexture alpha;
};

// Finds the file of path (and the alpha file of a pair) and reads and
// decodes them (not without the platform layer); writes nothing, so it may
// run on any thread.
void ReadTextureFiles(PAL_Impl* pal, const std::string& path, const std::string& alphaPath, STextureFiles& files);

// Main thread: the texture of files read with ReadTextureFiles, 0 when
// nothing fits (the reason and the folder's contents are written to the game
// log) or the file does not decode.
HTEXTURE MakeTexture(PAL_Impl* pal, const STextureFiles& files);

// The texture of path, 0 when nothing fits (the reason and the folder's
// contents are written to the game log). alphaPath, when given, names the
// alpha image of a colour-plus-alpha pair instead of the one beside it.
HTEXTURE TextureLoad(const std::string& path, const std::string& alphaPath = std::string());

// Tries folder/stem.<extension> for every image extension in a fixed order;
// the last one the platform can read (from an attached pack, or from disk
// beside the program for a relative name) wins. False when none exists.
bool FindTextureFile(const std::string& folder, const std::string& stem, std::string& foundPath,
                     std::string& foundExtension);

// Sets the alpha of every pixel of colour to the red channel of the alpha
// texture, stretched over the colour texture by nearest neighbour.
void ComposeAlphaTexture(HTEXTURE colour, HTEXTURE alpha);
// The same for the textures of two quads.
void ComposeAlphaTexture(const palQuad& colour, const palQuad& alpha);

}  // namespace Norvane
