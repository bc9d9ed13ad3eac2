#include "Norvane/AppKit/DisplayCheck.h"

#include <string>

#include "host/Display.h"
#include "host/MessageBox.h"

bool CheckDisplayUsable()
{
    const std::string reason = host::UnusableDisplayReason();
    if (reason.empty())
        return true;
    host::ShowMessageBox("No display",
                         "The game cannot show its window: " + reason +
                             ".\nIt needs a display to run on and ends here rather than run unseen.",
                         host::MessageBoxKind::Error);
    return false;
}

bool CheckDisplay(unsigned int width, unsigned int height)
{
    if (IsPortrait()) {
        host::ShowMessageBox("Portrait Mode", "The game cannot be run in Portrait mode.", host::MessageBoxKind::Error);
        return false;
    }
    if (!HasDisplayMode(width, height)) {
        host::ShowMessageBox("Initialization fail.",
                             "The application requires screen resolution " + std::to_string(width) + " x " +
                                 std::to_string(height) + ".",
                             host::MessageBoxKind::Error);
        return false;
    }
    return true;
}

bool IsPortrait()
{
    int width = 0, height = 0;
    GetScreenSize(width, height);
    return height > width;
}

bool HasDisplayMode(unsigned int width, unsigned int height)
{
    return host::HasDisplayMode(static_cast<int>(width), static_cast<int>(height), 32);
}

void GetWorkAreaSize(int& right, int& bottom)
{
    host::WorkAreaEdges(right, bottom);
}

void GetScreenSize(int& width, int& height)
{
    width = height = 0;
    host::ScreenSize(width, height);
}

void GetCpuFeatures(bool& hasMMX, bool& hasSSE)
{
#if defined(__i386__) || defined(__x86_64__)
    hasMMX = __builtin_cpu_supports("mmx");
    hasSSE = __builtin_cpu_supports("sse");
#else
    hasMMX = hasSSE = false;
#endif
}
