#pragma once
// Script functions that change the user's desktop: the wallpaper, the
// screen saver, and a copy of a game file in the documents folder. Paths
// the scripts pass are relative to the program folder unless said
// otherwise.

#include <string>

namespace Norvane {

// The folder of the program file, with its final separator.
std::string GetModuleFolder();

// The user's documents folder (created when missing) when files can be
// written there, else the engine's data folder.
std::string GetDocumentsFolder();

// Which wallpaper a screen of that size takes: 0 for 1024 x 768, 1 for
// 4/3 screens below 1024 pixels wide, 2 for 4/3 screens above, 3 for any
// other proportions.
int ChooseWallpaperForm(float width, float height);
// The file-name suffix of each form, "-1024x768.bmp" and so on.
const char* WallpaperSuffix(int form);
// Whether width / height is exactly 4/3.
bool IsFourToThree(float width, float height);

// Base name + the suffix for the screen, from the program folder.
void SetSystemWallpaper(const std::string& baseName);
// The name for the screen's form, from the program folder.
void SetSystemWallpaper(const std::string& name1024x768, const std::string& name800x600,
                        const std::string& name1280x960, const std::string& nameWide);
// The picture for the screen's proportions, saved as a BMP file in the
// documents folder and set from there. False when neither picture exists
// or the chosen one cannot be loaded or saved. Files in the documents
// folder are the person's: a link there stays, and is written through.
bool SetSystemWallpaper(const std::string& pictureFourToThree, const std::string& pictureOther);

// A file ending in "exe" is started; any other is registered as the
// screen saver (the value "SCRNSAVE.EXE" under "Control Panel\Desktop").
void SetSystemScreenSaver(const std::string& file);

// Copies a program file into the user's documents folder under the target
// name, replacing a file of that name (or what a link of that name leads to).
void SaveResourceIntoMyDocumetsFolder(const std::string& source, const std::string& target);

}  // namespace Norvane
