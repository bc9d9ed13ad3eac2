#pragma once
// Window messages as the platform layer's window procedure expects them: the
// Windows message numbers and parameter packing, produced here from SDL
// events so that the procedure's logic stays as it is.

#include <cstdint>

namespace host {

enum WindowMessageType : uint32_t {
    MsgCreate = 0x0001,
    MsgDestroy = 0x0002,
    MsgSize = 0x0005,
    MsgActivate = 0x0006,
    MsgPaint = 0x000F,
    MsgClose = 0x0010,
    MsgQuit = 0x0012,
    MsgSetCursor = 0x0020,
    MsgKeyDown = 0x0100,
    MsgKeyUp = 0x0101,
    MsgChar = 0x0102,  // wParam: a typed character's Unicode code point
    MsgSysKeyDown = 0x0104,
    MsgSysKeyUp = 0x0105,
    MsgSysCommand = 0x0112,
    MsgMouseMove = 0x0200,
    MsgLButtonDown = 0x0201,
    MsgLButtonUp = 0x0202,
    MsgLButtonDblClk = 0x0203,
    MsgRButtonDown = 0x0204,
    MsgRButtonUp = 0x0205,
    MsgRButtonDblClk = 0x0206,
    MsgMButtonDown = 0x0207,
    MsgMButtonUp = 0x0208,
    MsgMButtonDblClk = 0x0209,
    MsgMouseWheel = 0x020A,
    MsgSessionChange = 0x02B1,
};

// Parameter values the procedure tests.
enum : uint32_t {
    SysCommandClose = 0xF060,  // wParam of MsgSysCommand
    ActivateInactive = 0,      // low word of MsgActivate's wParam
    ActivateActive = 1,
    ActivateClick = 2,
    HitClient = 1,             // low word of MsgSetCursor's lParam
    SessionLock = 7,           // wParam of MsgSessionChange
    SessionUnlock = 8,
    WheelDelta = 120,          // wheel units per notch
};

struct WindowMessage {
    uint32_t message = 0;
    uint32_t wParam = 0;
    int32_t lParam = 0;
};

// Two signed 16-bit halves, low word first (positions, sizes).
inline int32_t PackWords(int low, int high) {
    return static_cast<int32_t>((static_cast<uint32_t>(high & 0xFFFF) << 16) | static_cast<uint32_t>(low & 0xFFFF));
}
inline int LowWord(int32_t value) { return static_cast<int16_t>(value & 0xFFFF); }
inline int HighWord(int32_t value) { return static_cast<int16_t>((static_cast<uint32_t>(value) >> 16) & 0xFFFF); }

// The thread's message queue as the main loop sees it.
class MessageSource {
public:
    virtual ~MessageSource() = default;
    // Removes and returns the oldest waiting message; false when none waits.
    virtual bool TakeMessage(WindowMessage& message) = 0;
    // Appends a message to the queue (the quit message, a close command, ...).
    virtual void PostMessage(const WindowMessage& message) = 0;
};

}  // namespace host
