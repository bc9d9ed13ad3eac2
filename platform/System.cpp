// Creation, start-up and shutdown of the one platform instance.
#include <ctime>

#include "host/Clock.h"
#include "host/GfxDevice.h"
#include "host/Heap.h"
#include "host/Process.h"
#include "host/Shell.h"
#include "host/SystemInfo.h"
#include "host/Window.h"
#include "platform/PAL_Impl.h"

namespace {
// The one instance, and the count of palCreate calls not yet released.
PAL_Impl* instance = nullptr;
int references = 0;
}  // namespace

PAL* palCreate(int version) {
    // A wrong version gets null and takes no count.
    if (version != PAL_VERSION)
        return nullptr;
    if (!instance)
        instance = new PAL_Impl();
    ++references;
    return instance;
}

PAL_Impl* PAL_Impl::Instance() {
    return instance;
}

PAL_Impl::PAL_Impl()
    : programFolder_(host::ExecutableFolder()),
      clock_(&host::SystemClock()),
      window_(new host::Window()),
      device_(new host::GfxDevice()) {
    // Input messages come from the window until UseMessageSource names another source.
    messages_ = window_.get();
}

PAL_Impl::~PAL_Impl() = default;

void PAL_Impl::Release() {
    // Only the last Release tears down: it shuts the system down if the window is still open,
    // drops the resource packs and deletes the instance; instance and count are then reset so that
    // a later palCreate builds a fresh one.
    if (--references > 0)
        return;
    if (window_->IsOpen())
        System_Shutdown();
    Resource_RemoveAllPacks();
    delete this;
    instance = nullptr;
    references = 0;
}

void PAL_Impl::UseClock(host::Clock* clock) {
    // A null clock brings back the system clock.
    clock_ = clock ? clock : &host::SystemClock();
}

void PAL_Impl::UseMessageSource(host::MessageSource* source) {
    messages_ = source ? source : window_.get();
}

bool PAL_Impl::System_IsActive() {
    return active_;
}

bool PAL_Impl::System_Initiate() {
    // Every user of the one counted instance may start it; a start while it
    // runs joins the running layer. A new window would pull the surface from
    // under the device, and a new device would take every texture and target
    // the other users hold.
    if (window_->IsOpen())
        return true;
    host::KeepHeapForReuse();
    const std::time_t now = std::time(nullptr);
    std::tm local = {};
    // localtime_r, the reentrant POSIX form, fills the caller's own struct.
    localtime_r(&now, &local);
    System_Log("PAL Started..\n");
    System_Log("PAL version: %X.%X", 1, 0x80);
    System_Log("Date: %02d.%02d.%d, %02d:%02d:%02d\n", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900,
               local.tm_hour, local.tm_min, local.tm_sec);
    System_Log("Application: %s", title_.c_str());
    unsigned major = 0, minor = 0;
    host::GetKernelVersion(major, minor);
    System_Log("OS: Linux %u.%u", major, minor);
    const host::MemoryInfo memory = host::GetMemoryInfo();
    System_Log("Memory: %lluK total, %lluK free\n", static_cast<unsigned long long>(memory.totalPhysical / 1024),
               static_cast<unsigned long long>(memory.availablePhysical / 1024));

    // The window is made before the device; when the device or sound fails to start,
    // System_Shutdown removes what was already made.
    if (!CreateMainWindow())
        return false;
    PaintBlack();
    window_->Show();

    Random_Seed(0);
    ReadPowerStatus();
    InitInput();

    if (!CreateDevice()) {
        System_Shutdown();
        return false;
    }
    if (!SoundStart()) {
        System_Shutdown();
        return false;
    }

    PaintBlack();
    System_Log("Init done.\n");

    time_ = 0.0f;
    // Both timers start from the same clock reading, taken after all start-up work.
    frameStart_ = secondStart_ = clock_->Milliseconds();
    framesThisSecond_ = 0;
    fps_ = 0;
    startDepth_ = 0;
    return true;
}

void PAL_Impl::System_Shutdown() {
    System_Log("\nFinishing..");
    // The device is released before the window it was created on is destroyed.
    CloseFileSearch();
    ClearInput();
    SoundStop();
    ReleaseDevice();
    DestroyMainWindow();
    System_Log("The End.");
}

bool PAL_Impl::System_Launch(const char* url) {
    // A null url returns false without calling the shell.
    return url && host::OpenUrl(url);
}
