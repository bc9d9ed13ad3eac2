#pragma once
// Translation between SDL's keys and Windows virtual-key numbers.

namespace host {

// The virtual key for an SDL key (layout-mapped keycode and physical
// scancode); 0 for keys without one.
int VirtualKeyFromSdl(int keycode, int scancode);

// The SDL scancode of the key that produces a virtual key (0 when none);
// for keys that exist twice (Shift, Ctrl, Alt) the left one.
int ScancodeFromVirtualKey(int virtualKey);

}  // namespace host
