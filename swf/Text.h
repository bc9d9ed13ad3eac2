#pragma once
// Fonts (DefineFont 1-3, DefineFontInfo 1-2), static text (DefineText 1-2)
// and the layout of text fields drawn with embedded glyphs.

#include "swf/BitReader.h"
#include "swf/Movie.h"

namespace swf {

void ReadFont1(BitReader& in, FontCharacter& font);
void ReadFont2(BitReader& in, int version, FontCharacter& font);
void ReadFontInfo(BitReader& in, bool version2, FontCharacter& font);
void ReadText(BitReader& in, bool version2, TextCharacter& text);

// Lays a text field's text out in runs of glyphs, in the field's own
// coordinates (twips); empty when its font is missing or not embedded.
std::vector<TextRun> LayoutEditText(const EditTextCharacter& field, const FontCharacter* font);

} // namespace swf
