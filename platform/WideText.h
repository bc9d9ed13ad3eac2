#pragma once
// UTF-8 to UTF-16 for the fonts. Text typed into a field may arrive in the
// Windows-1252 code page instead of UTF-8 (a lone 0xE4 for "ä"): every byte
// that does not start a valid UTF-8 sequence is read as Windows-1252, so a
// conversion never fails.

#include <string>

std::u16string Utf8ToUtf16(const std::string& text);

// The Unicode character of a Windows-1252 byte; the five unassigned bytes
// keep their own value, as Windows does.
char16_t Windows1252ToUnicode(unsigned char byte);
