#pragma once
// Where a line of UTF-16 text may be broken: after spaces, and between
// Chinese, Japanese and Korean characters unless an opening mark would end a
// line or a closing mark, iteration mark or small kana would start one.

#include <cstdint>
#include <string>
#include <vector>

bool IsCJKCharacter(uint32_t code);
// Opening marks: no break after them.
bool CannotEndLine(uint32_t code);
// Closing marks, iteration marks and small kana: no break before them.
bool CannotStartLine(uint32_t code);

// One flag per code unit of text: 1 when a line may break after that unit.
// A line feed is never flagged; neither is the last unit when it is CJK.
std::vector<uint8_t> ComputeLineBreaks(const std::u16string& text);
