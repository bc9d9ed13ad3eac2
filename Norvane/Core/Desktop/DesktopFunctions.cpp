/*
 * Carries out the scripts' desktop changes. Wallpaper calls measure the screen, choose one of four
 * forms from its size and proportions, and hand a path to ApplyWallpaper, which only logs a
 * refusal. The two-picture form goes through a PAL texture, encoded as BMP into the documents
 * folder. A screen saver is either started or written to the registry as an absolute, normalized
 * path.
 */
#include "Norvane/Core/Desktop/DesktopFunctions.h"

#include "Norvane/Core/DataFolder.h"
#include "Norvane/Core/Desktop/RegistryKey.h"
#include "Norvane/Core/FileUtils.h"
#include "Norvane/Core/Log/Log.h"
#include "Norvane/Core/Log/LogPath.h"
#include "framework/Engine.h"
#include "host/BmpWriter.h"
#include "host/FileSystem.h"
#include "host/Folders.h"
#include "host/Process.h"
#include "host/UserFile.h"
#include "host/Wallpaper.h"
#include "host/Window.h"
#include "platform/PAL.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace Norvane {

namespace {

// Bound for the registry value: ShortPathName accepts only paths shorter than this.
const std::size_t kMaxPath = 260;

void ScreenSize(float& width, float& height)
{
    // Zero until host::DesktopSize fills them; with a zero height the division in IsFourToThree
    // gives infinity or NaN, never 4/3, so the form is 3.
    int w = 0, h = 0;
    host::DesktopSize(w, h);
    width = static_cast<float>(w);
    height = static_cast<float>(h);
}

int ScreenWallpaperForm()
{
    float width, height;
    ScreenSize(width, height);
    return ChooseWallpaperForm(width, height);
}

// Nothing is reported to the scripts; the log tells what became of it.
void ApplyWallpaper(const std::string& path)
{
    switch (host::SetDesktopWallpaper(path)) {
    case host::WallpaperResult::Applied:
        break;
    case host::WallpaperResult::NotSupported:
        CLog::Instance().Warning("The desktop offers no wallpaper setting; wallpaper not set: " + LogPath(path));
        break;
    case host::WallpaperResult::Failed:
        CLog::Instance().Warning("The desktop refused the wallpaper " + LogPath(path));
        break;
    }
}

// The stand-in for a short path: the existing file's absolute path without
// "." and ".." parts; false when the file does not exist or the path is too
// long for the registry value (260 characters or more).
bool ShortPathName(const std::string& path, std::string& shortPath)
{
    const std::string resolved = host::ResolvePath(path);
    if (!host::Exists(resolved))
        return false;
    std::error_code failure;
    const std::filesystem::path absolute = std::filesystem::absolute(resolved, failure);
    // absolute() reports through failure instead of throwing; that case counts as no short path.
    if (failure)
        return false;
    shortPath = absolute.lexically_normal().string();
    return shortPath.size() < kMaxPath;
}

}  // namespace

std::string GetModuleFolder()
{
    return host::ExecutableFolder();
}

std::string GetDocumentsFolder()
{
    const std::string documents = GetFolderPath(SHELL_FOLDER_DOCUMENTS, "");
    // When the documents folder is not writable, the engine's data folder is used; with no engine
    // instance the answer is an empty string.
    if (IsFolderWritable(documents))
        return documents;
    TIRQFramework::CEngine* engine = TIRQFramework::CEngine::Instance();
    return engine ? engine->GetDataFolder() : std::string();
}

bool IsFourToThree(float width, float height)
{
    // Computed in double precision, where 1024 / 768 and the like give
    // exactly the double nearest to 4/3.
    return static_cast<double>(width) / static_cast<double>(height) == 1.3333333333333333;
}

int ChooseWallpaperForm(float width, float height)
{
    // Only exact 4/3 proportions reach forms 0 to 2: 800 x 600 gives 1, 1280 x 960 gives 2, and
    // 1280 x 800 (1.6) gives 3.
    if (!IsFourToThree(width, height))
        return 3;
    if (width == 1024.0f)
        return 0;
    return width < 1024.0f ? 1 : 2;
}

const char* WallpaperSuffix(int form)
{
    static const char* const suffixes[] = {"-1024x768.bmp", "-800x600.bmp", "-1280x960.bmp", "-1280x800.bmp"};
    // Out-of-range forms fall back to the last suffix: form 7 gives "-1280x800.bmp".
    return form >= 0 && form < 4 ? suffixes[form] : suffixes[3];
}

void SetSystemWallpaper(const std::string& baseName)
{
    // The suffix joins the base name directly: "Sky" on a 1024 x 768 screen gives the program
    // folder + "Sky-1024x768.bmp".
    ApplyWallpaper(GetModuleFolder() + baseName + WallpaperSuffix(ScreenWallpaperForm()));
}

void SetSystemWallpaper(const std::string& name1024x768, const std::string& name800x600,
                        const std::string& name1280x960, const std::string& nameWide)
{
    const std::string* names[] = {&name1024x768, &name800x600, &name1280x960, &nameWide};
    // The array follows ChooseWallpaperForm's numbering, so its 0 to 3 index the four names
    // directly.
    ApplyWallpaper(GetModuleFolder() + *names[ScreenWallpaperForm()]);
}

bool SetSystemWallpaper(const std::string& pictureFourToThree, const std::string& pictureOther)
{
    // Only a pair of missing files stops here; the proportions may still choose the missing one,
    // and the result then rests on Texture_Load.
    if (!IsFileExists(pictureFourToThree) && !IsFileExists(pictureOther))
        return false;
    float width, height;
    ScreenSize(width, height);
    const std::string& picture = IsFourToThree(width, height) ? pictureFourToThree : pictureOther;

    PAL* pal = palCreate(PAL_VERSION);
    if (!pal)
        return false;
    bool saved = false;
    // Named by the picture's stem: "img/sea.png" becomes the documents folder + "sea.bmp".
    const std::string bmpPath = GetDocumentsFolder() + ExtractFileName(picture) + ".bmp";
    if (const HTEXTURE texture = pal->Texture_Load(picture.c_str())) {
        if (const uint32_t* pixels = pal->Texture_Lock(texture, true)) {
            // Only the picture itself, not the padding of the texture's surface.
            const std::vector<std::uint8_t> bmp =
                host::EncodeBmp(pixels, pal->Texture_GetWidth(texture, true), pal->Texture_GetHeight(texture, true),
                                pal->Texture_GetWidth(texture));
            // A link the person put there stays: the picture goes where it leads.
            saved = host::WriteUserFile(bmpPath, std::string(bmp.begin(), bmp.end()));
            // Released in the reverse order of taking: unlocked before freed, freed before the PAL
            // is released.
            pal->Texture_Unlock(texture);
        }
        pal->Texture_Free(texture);
    }
    pal->Release();
    if (!saved)
        return false;
    // The desktop is pointed at the file only after its write succeeded.
    ApplyWallpaper(bmpPath);
    return true;
}

void SetSystemScreenSaver(const std::string& file)
{
    const std::string path = GetModuleFolder() + file;
    // The test is exact: "saver.exe" is started, while "saver.EXE" goes on to the registry.
    if (ExtractFileExtention(path) == "exe") {
        if (!host::StartProgram({host::ResolvePath(path)}))
            CLog::Instance().Warning("Cannot start " + LogPath(path));
        return;
    }
    std::string shortPath;
    // A missing file or an over-long path ends the call with nothing written and nothing logged.
    if (!ShortPathName(path, shortPath))
        return;
    CRegistryKey key("Control Panel\\Desktop");
    if (key.IsOpen())
        key.SetStringValue("SCRNSAVE.EXE", shortPath);
}

void SaveResourceIntoMyDocumetsFolder(const std::string& source, const std::string& target)
{
    // Without a documents folder nothing is copied, and nothing made.
    const std::string documents = host::GetStandardFolder(host::StandardFolder::Documents, false);
    if (documents.empty() || !host::IsDirectory(documents))
        return;
    std::string contents;
    // A source that cannot be read leaves the target as it was.
    if (host::ReadFile(GetModuleFolder() + source, contents))
        host::WriteUserFile(documents + "\\" + target, contents);
}

}  // namespace Norvane
