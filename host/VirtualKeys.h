#pragma once
// Windows virtual-key numbers, the key codes of the platform layer's input.

namespace host {

enum VirtualKey : int {
    VkLButton = 0x01,
    VkRButton = 0x02,
    VkMButton = 0x04,
    VkBack = 0x08,
    VkTab = 0x09,
    VkReturn = 0x0D,
    VkShift = 0x10,
    VkControl = 0x11,
    VkMenu = 0x12,  // Alt
    VkPause = 0x13,
    VkCapital = 0x14,
    VkEscape = 0x1B,
    VkSpace = 0x20,
    VkPrior = 0x21,
    VkNext = 0x22,
    VkEnd = 0x23,
    VkHome = 0x24,
    VkLeft = 0x25,
    VkUp = 0x26,
    VkRight = 0x27,
    VkDown = 0x28,
    VkInsert = 0x2D,
    VkDelete = 0x2E,
    Vk0 = 0x30,  // to 0x39
    VkA = 0x41,  // to 0x5A
    VkLWin = 0x5B,
    VkRWin = 0x5C,
    VkApps = 0x5D,
    VkNumpad0 = 0x60,  // to 0x69
    VkMultiply = 0x6A,
    VkAdd = 0x6B,
    VkSubtract = 0x6D,
    VkDecimal = 0x6E,
    VkDivide = 0x6F,
    VkF1 = 0x70,  // to 0x7B (F12)
    VkF4 = 0x73,
    VkF10 = 0x79,
    VkNumLock = 0x90,
    VkScroll = 0x91,
    VkLShift = 0xA0,
    VkRShift = 0xA1,
    VkLControl = 0xA2,
    VkRControl = 0xA3,
    VkLMenu = 0xA4,
    VkRMenu = 0xA5,
    VkOem1 = 0xBA,       // ;
    VkOemPlus = 0xBB,    // =
    VkOemComma = 0xBC,
    VkOemMinus = 0xBD,
    VkOemPeriod = 0xBE,
    VkOem2 = 0xBF,       // /
    VkOem3 = 0xC0,       // `
    VkOem4 = 0xDB,       // [
    VkOem5 = 0xDC,       // backslash
    VkOem6 = 0xDD,       // ]
    VkOem7 = 0xDE,       // '
    VkOem102 = 0xE2,     // the key between left Shift and Z on non-US keyboards
};

}  // namespace host
