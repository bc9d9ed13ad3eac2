// Messages the window procedure handles outside the main loop's own tests.
#include <string>
#include <vector>

#include "PalFixture.h"
#include "host/VirtualKeys.h"
#include "host/WindowMessages.h"

namespace window_proc_test {

std::vector<std::string> calls;
bool Lock() {
    calls.push_back("lock");
    return true;
}
bool Unlock() {
    calls.push_back("unlock");
    return true;
}
bool Render() {
    calls.push_back("render");
    return false;
}

class WindowProcTest : public PalFixture {
protected:
    void Configure() override {
        calls.clear();
        pal->System_SetStateFunc(PAL_SESSIONLOCKFUNC, Lock);
        pal->System_SetStateFunc(PAL_SESSIONUNLOCKFUNC, Unlock);
        pal->System_SetStateFunc(PAL_RENDERFUNC, Render);
    }
};

TEST_F(WindowProcTest, SessionChangesAndRepaintsReachTheirCallbacks) {
    pal->WindowProc({host::MsgSessionChange, host::SessionLock, 0});
    pal->WindowProc({host::MsgSessionChange, host::SessionUnlock, 0});
    pal->WindowProc({host::MsgSessionChange, 5, 0});
    pal->WindowProc({host::MsgPaint, 0, 0});
    EXPECT_EQ(calls, (std::vector<std::string>{"lock", "unlock", "render"}));

    // In full screen a repaint draws nothing.
    calls.clear();
    pal->System_SetStateBool(PAL_WINDOWED, false);
    pal->WindowProc({host::MsgPaint, 0, 0});
    EXPECT_TRUE(calls.empty());
}

TEST_F(WindowProcTest, WindowsKeysAloneGiveNoKeyEvent) {
    pal->WindowProc({host::MsgKeyDown, host::VkLWin, 1});
    pal->WindowProc({host::MsgKeyDown, host::VkRWin, 1});
    palInputEvent event;
    EXPECT_FALSE(pal->Input_GetEvent(&event));
    pal->WindowProc({host::MsgKeyDown, host::VkTab, 1});
    ASSERT_TRUE(pal->Input_GetEvent(&event));
    EXPECT_EQ(event.type, INPUT_KEYDOWN);
    EXPECT_EQ(event.key, host::VkTab);
}

}  // namespace window_proc_test
