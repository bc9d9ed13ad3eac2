#pragma once
// Colour mark-up in UTF-8 font text: a caret and a digit 0-8 picks one of
// nine colours, a caret and "[color:RGB:r, g, b]" (decimal, or else
// hexadecimal) any RGB colour; the alpha of the current colour stays, except
// for ^0, which returns to the font's own colour.

#include <cstdint>
#include <functional>
#include <string>

struct ColorTag {
    bool valid = false;
    uint32_t rgb = 0;  // r * 65536 + g * 256 + b, not masked
    size_t end = 0;    // the position after the closing "]"
};

// The tag at text[at] (its "["): valid when it reads three numbers and a "]"
// follows somewhere after them.
ColorTag ReadColorTag(const std::string& text, size_t at);

// The text without colour tags: a caret before anything but "[" is dropped,
// a valid tag with its caret is dropped, anything else is kept.
std::string StripColorTags(const std::string& text);

// Walks text as the drawing sees it and calls draw(position, byte, colour)
// for every byte to be drawn, with the colour in force for it; the byte
// right after a code is never read as mark-up. fontColour is the colour at
// the start and the one ^0 returns to.
void WalkColorMarkup(const std::string& text, uint32_t fontColour,
                     const std::function<void(size_t position, unsigned char byte, uint32_t colour)>& draw);
