#include "Norvane/Core/Resources/TextureLoader.h"

#include "Norvane/Core/FileUtils.h"
#include "Norvane/Core/Log/Log.h"
#include "Norvane/Core/Log/LogPath.h"
#include "host/ImageDecoder.h"
#include "Norvane/Core/Resources/PlatformReference.h"
#include "host/DamageReport.h"
#include "host/FileSystem.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace Norvane {

namespace {

// In this order; a later existing candidate wins over an earlier one.
const char* const kExtensions[] = {"png", "jpg", "rgb.jpg", "dds", "bmp", "dib", "jpeg", "tga"};
const char kColourPlusAlphaExtension[] = "rgb.jpg";
const char kAlphaSuffix[] = ".alpha.jpg";

// What a failed folder search reports: the folder does not exist.
const int kPathNotFound = 3;

std::string Quoted(const std::string& text)
{
    return "\"" + HtmlEscape(text) + "\"";
}

void ReportMissingTexture(const std::string& path, const std::string& extension, const std::string& stem,
                          const std::string& folder)
{
    CLog::Instance().Error("TextureLoad: Specified wrong texture file name \"" + LogPath(path) + "\"" + " \n" +
                           "fileExists: false\n" +
                           "fileExt:\t " + Quoted(extension) + "\n" +
                           "fileName:\t " + Quoted(stem) + "\n" +
                           "filePath:\t \"" + LogPath(folder) + "\"" + "\n");
}

// The platform writes its own reasons to the plain log only; the game log
// names the file and the cause too.
void ReportUnmadeTexture(const PAL_Impl::DecodedTexture& file)
{
    std::string cause;
    if (!file.read)
        cause = "the file cannot be read";
    else if (file.decodeResult == host::kImageInvalidData)
        cause = "its data is not an image that can be decoded";
    else if (file.decodeResult == host::kImageOutOfMemory)
        cause = "out of memory";
    else if (file.decodeResult == host::kImageFormatNotAvailable)
        cause = "its pixel format is not supported";
    else if (file.decodeResult != host::kImageOk)
        cause = "decoding failed with code " + std::to_string(file.decodeResult);
    else
        cause = "the drawing device refused the texture";
    CLog::Instance().Error("Cannot make the texture " + LogPath(file.name) + ": " + cause);
}

// Lists the folder the way a search for folder\* does: "." and ".." first,
// then the entries; a name without folder searches the root of the drive,
// which has neither.
void ReportFolderContents(const std::string& folder)
{
    const bool root = folder.empty();
    std::vector<host::DirectoryEntry> entries;
    if (!host::ListDirectory(root ? "/" : folder, entries)) {
        CLog::Instance().Error("FindFirstFile failed. ErrorCode : " + std::to_string(kPathNotFound) + "\n");
        return;
    }
    CLog& log = CLog::Instance();
    log.Info("Folder contents :\n");
    if (!root) {
        log.Info(".");
        log.Info("..");
    }
    for (const host::DirectoryEntry& entry : entries)
        log.Info(HtmlEscape(entry.name));
}

}  // namespace

namespace {

// The extension search of FindTextureFile, with exists telling whether a
// candidate is there.
template <typename Exists>
bool FindCandidate(const std::string& folder, const std::string& stem, std::string& foundPath,
                   std::string& foundExtension, const Exists& exists)
{
    bool found = false;
    for (const char* extension : kExtensions) {
        const std::string candidate = folder + "/" + stem + "." + extension;
        if (exists(candidate)) {
            foundPath = candidate;
            foundExtension = extension;
            found = true;
        }
    }
    return found;
}

// Whether the platform would read the name: from an attached pack, or
// from disk beside the program for a relative name, whatever the current
// folder. Without the platform, the name as it stands.
std::function<bool(const std::string&)> ReadableByPlatform(PAL_Impl* pal)
{
    if (!pal)
        return IsFileExists;
    return [pal](const std::string& name) { return pal->ResourceExists(name.c_str()); };
}

}  // namespace

bool FindTextureFile(const std::string& folder, const std::string& stem, std::string& foundPath,
                     std::string& foundExtension)
{
    return FindCandidate(folder, stem, foundPath, foundExtension, ReadableByPlatform(PAL_Impl::Instance()));
}

void ReadTextureFiles(PAL_Impl* pal, const std::string& path, const std::string& alphaPath, STextureFiles& files)
{
    files = STextureFiles();
    files.path = path;
    files.extension = ExtractFileExtention(path);
    files.stem = ExtractFileName(path);
    files.folder = ExtractFilePath(path);
    const auto exists = ReadableByPlatform(pal);
    std::string chosenPath = path;
    files.chosenExtension = files.extension;
    files.found = exists(path) || (!files.stem.empty() && !files.folder.empty() &&
                                   FindCandidate(files.folder, files.stem, chosenPath, files.chosenExtension, exists));
    if (!files.found || !pal)
        return;

    pal->Texture_Decode(chosenPath.c_str(), files.colour);
    if (files.chosenExtension != kColourPlusAlphaExtension)
        return;
    const std::string alphaFile = alphaPath.empty() ? files.folder + "/" + files.stem + kAlphaSuffix : alphaPath;
    files.composeAlpha = exists(alphaFile);
    files.alpha.name = alphaFile;
    // The alpha image is of no use when the colour image does not decode.
    if (files.composeAlpha && files.colour.read && files.colour.decodeResult == host::kImageOk)
        pal->Texture_Decode(alphaFile.c_str(), files.alpha);
}

HTEXTURE MakeTexture(PAL_Impl* pal, const STextureFiles& files)
{
    // Each file is named once a run, however often it is asked for (and
    // not again when the platform named it as it failed to read it).
    if (!files.found) {
        if (host::FirstReportOf(files.path)) {
            ReportMissingTexture(files.path, files.extension, files.stem, files.folder);
            // The folder where the name was looked for.
            ReportFolderContents(pal && !files.folder.empty() ? pal->MakePath(files.folder.c_str()) : files.folder);
        }
        return 0;
    }
    if (!pal)
        return 0;
    const HTEXTURE colour = pal->Texture_Make(files.colour);
    if (!colour && host::FirstReportOf(files.colour.name))
        ReportUnmadeTexture(files.colour);
    if (colour && files.composeAlpha) {
        // Without a decodable alpha image the colour image stays opaque.
        const HTEXTURE alpha = pal->Texture_Make(files.alpha);
        if (alpha) {
            ComposeAlphaTexture(colour, alpha);
            pal->Texture_Free(alpha);
        }
    }
    return colour;
}

HTEXTURE TextureLoad(const std::string& path, const std::string& alphaPath)
{
    PlatformReference reference;
    PAL_Impl* pal = reference ? PAL_Impl::Instance() : nullptr;
    STextureFiles files;
    ReadTextureFiles(pal, path, alphaPath, files);
    return MakeTexture(pal, files);
}

void ComposeAlphaTexture(HTEXTURE colour, HTEXTURE alpha)
{
    PlatformReference pal;
    if (!pal)
        return;
    const int w = pal->Texture_GetWidth(colour, false), h = pal->Texture_GetHeight(colour, false);
    const int aw = pal->Texture_GetWidth(alpha, false), ah = pal->Texture_GetHeight(alpha, false);
    uint32_t* target = pal->Texture_Lock(colour, false);
    const uint32_t* source = pal->Texture_Lock(alpha, true);
    if (target && source && w > 0 && h > 0 && aw > 0 && ah > 0) {
        // Positions step in single precision and are cut towards zero, so a
        // smaller alpha image is stretched by nearest neighbour.
        const float du = 1.0f / static_cast<float>(w), dv = 1.0f / static_cast<float>(h);
        float v = 0.0f;
        for (int y = 0; y < h; ++y, v += dv) {
            // Rounding in the running sums must not step past the last row or
            // column.
            const int sy = std::min(static_cast<int>(static_cast<float>(ah) * v), ah - 1);
            float u = 0.0f;
            for (int x = 0; x < w; ++x, u += du) {
                const int sx = std::min(static_cast<int>(static_cast<float>(aw) * u), aw - 1);
                const uint32_t red = (source[static_cast<size_t>(sy) * aw + sx] >> 16) & 0xFF;
                uint32_t& pixel = target[static_cast<size_t>(y) * w + x];
                pixel = (pixel & 0x00FFFFFF) | (red << 24);
            }
        }
    }
    if (target)
        pal->Texture_Unlock(colour);
    if (source)
        pal->Texture_Unlock(alpha);
}

void ComposeAlphaTexture(const palQuad& colour, const palQuad& alpha)
{
    ComposeAlphaTexture(colour.tex, alpha.tex);
}

}  // namespace Norvane
