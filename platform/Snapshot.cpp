// Screenshots of the back buffer as BMP files.
#include <cstdio>
#include <string>
#include <vector>

#include "host/BmpWriter.h"
#include "host/FileSystem.h"
#include "host/GfxDevice.h"
#include "platform/PAL_Impl.h"

namespace {

// "%03d" pads to three digits, so 7 gives shot007.bmp.
std::string ShotName(int number) {
    char name[32];
    std::snprintf(name, sizeof(name), "shot%03d.bmp", number);
    return name;
}

}  // namespace

void PAL_Impl::System_Snapshot(const char* filename) {
    std::string path;
    if (filename) {
        path = filename;
    } else {
        int count = 0;
        // The first call, with a pattern, starts the listing, and each later call without one
        // gives the next name until null.
        for (char* name = Resource_EnumFiles("shot???.bmp"); name; name = Resource_EnumFiles())
            ++count;
        // Counting misses gaps in the numbering; a taken name is skipped
        // rather than overwritten.
        path = MakePath(ShotName(count).c_str());
        // With shot000 to shot002 and shot004 present, the count of 4 names the taken shot004.bmp,
        // so the search moves on to shot005.bmp. It stops at 999.
        while (host::Exists(path) && count < 999)
            path = MakePath(ShotName(++count).c_str());
    }
    if (path.empty() || !device_->IsCreated())
        return;

    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    // A failed read returns without a message, unlike a failed write.
    if (!device_->ReadBackBuffer(pixels, width, height))
        return;
    const std::vector<uint8_t> file = host::EncodeBmp(pixels.data(), width, height, width);
    if (!host::WriteNewFileAtomic(path, std::string(file.begin(), file.end())))
        PostError("System_Snapshot: Can't write " + path);
}
