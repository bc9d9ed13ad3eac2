#pragma once
// The state of one placed text field: its styled text, its geometry and
// flags, what scripts set on it, and its layout, rebuilt only when one of
// those changed.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "swf/Movie.h"
#include "swf/TextLayout.h"

namespace swf {

struct Object;

// Text fields hold at most this many characters; more is cut off.
constexpr size_t kMaxFieldChars = 65536;

struct TextFieldState {
    explicit TextFieldState(const EditTextCharacter& character);

    const uint64_t id; // never reused within a process
    // Geometry and flags: the character's at first, then what scripts set.
    EditTextCharacter def;
    StyledText text;
    TextStyle newFormat; // what text set from now on looks like
    std::string variable;
    bool background = false;
    Rgba backgroundColor{255, 255, 255, 255};
    Rgba borderColor{0, 0, 0, 255};
    enum class AutoSize : uint8_t { None, Left, Center, Right } autoSize = AutoSize::None;
    bool selectable = true, input = false, embedFonts = false;
    int maxChars = 0;
    // The variable's value the text last showed; set once bound.
    bool bound = false;
    std::string boundText;
    Object* members = nullptr; // the script's TextField object; the interpreter's heap owns it

    // Plain text or markup (as the html flag says) in the new format.
    void SetText(const std::string& utf8);
    void SetHtmlText(const std::string& html);
    std::string PlainText() const; // UTF-8, paragraphs ended by "\r"
    std::string HtmlText() const;
    void Changed() { ++version_; }
    // About the bytes its text holds, laid out (a glyph a character) and
    // kept for its variable too, for the scripts' data limits.
    size_t HeldBytes() const;

    // The layout for the current state; autosizing fields take the size
    // their text needs first.
    const TextLayout& Layout(const Movie& movie);

private:
    uint64_t version_ = 1, laidOut_ = 0;
    TextLayout layout_;
};

std::shared_ptr<TextFieldState> MakeFieldState(const EditTextCharacter& character, const Movie& movie);

} // namespace swf
