/*
 * Reads string-table text in one pass: ParseStringTable cuts the text at its first zero byte and
 * hands the rest to ParseTableText, which checks the header and then loops over comments and NAME
 * = "value" entries with a Reader that advances a pointer and counts lines. Names and values are
 * cut to the table's buffer lengths as they are read, a cut value loses any trailing partial UTF-8
 * character, and each entry's raw bytes are checked as UTF-8 only when a report callback is given.
 * Every early end fills the stop record with a line and a reason; ParseStringTable adds the
 * zero-byte reason only when nothing else stopped reading first.
 */
#include "platform/StringTableParser.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <utf8.h>

namespace {

const char HEADER[] = "[PALSTRINGTABLE]";
const std::size_t HEADER_LENGTH = sizeof HEADER - 1;

bool IsWhiteSpace(char c)
{
    // Only ASCII bytes count as white space, so the bytes of a multi-byte UTF-8 character never
    // end a name or get trimmed.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

class Reader {
public:
    Reader(const char* text, std::size_t size) : m_end(text + size), m_at(text) {}

    bool AtEnd() const { return m_at == m_end; }
    // Peek and Take read the current byte without a bounds check, so callers test AtEnd first.
    char Peek() const { return *m_at; }
    const char* Position() const { return m_at; }
    int Line() const { return m_line; }
    char Take()
    {
        // Lines are counted on line feeds as bytes are taken; a lone carriage return does not
        // start a new line.
        if (*m_at == '\n')
            ++m_line;
        return *m_at++;
    }
    void Skip(std::size_t count)
    {
        // Stops at the end, so skipping past the header also works on a text that is exactly the
        // header with no line break.
        for (; count > 0 && !AtEnd(); --count)
            Take();
    }

    void SkipWhiteSpace()
    {
        while (!AtEnd() && IsWhiteSpace(Peek()))
            Take();
    }
    void SkipPastLineFeed()
    {
        // Takes the line feed too, so the entry loop resumes at the start of the next line.
        while (!AtEnd() && Take() != '\n') {
        }
    }

    // A name runs up to "=", white space or the end; the part past the
    // buffer is skipped.
    std::string ReadName()
    {
        std::string name;
        while (!AtEnd() && Peek() != '=' && !IsWhiteSpace(Peek())) {
            char c = Take();
            // The rest of a long name is still consumed so reading resumes after it; a
            // 70-character name keeps its first 63.
            if (name.size() < STRING_TABLE_NAME_LENGTH)
                name += c;
        }
        return name;
    }

    // A value after its opening quote, up to the closing quote (left
    // unread) or the end; cut tells whether it was longer than the table
    // keeps.
    std::string ReadValue(bool& cut)
    {
        std::string value;
        cut = false;
        auto append = [&value, &cut](char c) {
            if (value.size() < STRING_TABLE_VALUE_LENGTH)
                value += c;
            else
                cut = true;
        };
        // A quote ends the value only when met here; an escaped quote has already been taken by
        // the backslash branch.
        while (!AtEnd() && Peek() != '"') {
            char c = Take();
            if (c == '\n' || c == '\r') {
                // A folded line: one blank in place of the break and the
                // white space around it.
                SkipWhiteSpace();
                // Example: a value with "ab   " before a line break and "   cd" after it becomes
                // "ab cd"; blank lines in between are skipped as well, and a carriage return and
                // line feed pair counts as one break.
                while (!value.empty() && IsWhiteSpace(value.back()))
                    value.pop_back();
                append(' ');
            } else if (c == '\\') {
                // A backslash at the very end of the text is dropped.
                if (AtEnd())
                    break;
                char escaped = Take();
                // Only n is translated; any other escaped byte, such as a quote or a backslash,
                // stands for itself.
                append(escaped == 'n' ? '\n' : escaped);
            } else {
                append(c);
            }
        }
        return value;
    }

private:
    const char* m_end;
    const char* m_at;
    int m_line = 1;
};

// Drops a UTF-8 sequence that the cut left incomplete at the end.
void DropPartialCharacter(std::string& value)
{
    std::string::size_type lead = value.size();
    // Walks back over at most four continuation bytes (top bits 10) towards the byte that would
    // start the last character.
    while (lead > 0 && value.size() - lead < 4 && (static_cast<unsigned char>(value[lead - 1]) & 0xC0) == 0x80)
        --lead;
    // The string is empty or made only of continuation bytes, so there is no lead byte to judge
    // and nothing is dropped.
    if (lead == 0)
        return;
    const unsigned char first = static_cast<unsigned char>(value[--lead]);
    // Example: a value ending in lead byte 0xE2 and one continuation byte gives length 3 with only
    // 2 bytes present, so both are erased.
    const std::string::size_type length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
    // A lead byte below 0xC0 (ASCII or a stray continuation byte) leaves the value as it is.
    if (first >= 0xC0 && value.size() - lead < length)
        value.erase(lead);
}

// The line of the first byte in [from, to) that is not valid UTF-8; 0 when
// all is valid. firstLine is the line of from.
int LineOfInvalidUtf8(const char* from, const char* to, int firstLine)
{
    const char* invalid = utf8::find_invalid(from, to);
    if (invalid == to)
        return 0;
    // Counts line feeds before the bad byte, the same way Reader counts lines.
    return firstLine + static_cast<int>(std::count(from, invalid, '\n'));
}

}  // namespace

namespace {

// Parses text[0..size), which holds no zero byte.
StringTableParse ParseTableText(const char* text, std::size_t size,
                                const std::function<void(const char* name, const char* value)>& add,
                                const StringTableProblem& report, StringTableStop& stop)
{
    // The header is compared as a byte prefix, so it must be the very first bytes of the text,
    // with nothing before it.
    if (size < HEADER_LENGTH || std::memcmp(text, HEADER, HEADER_LENGTH) != 0) {
        stop = {1, "the first line is not " + std::string(HEADER) + ": nothing is read"};
        return StringTableParse::IncorrectFormat;
    }

    Reader reader(text, size);
    // Takes exactly one byte after the header; with a carriage return and line feed pair, the line
    // feed is left for SkipWhiteSpace.
    reader.Skip(HEADER_LENGTH + 1);  // the header and the line break after it
    for (;;) {
        reader.SkipWhiteSpace();
        if (reader.AtEnd())
            return StringTableParse::Ok;
        if (reader.Peek() == ';') {
            reader.SkipPastLineFeed();
            continue;
        }
        // Kept so the UTF-8 check covers the name and the value together and reports lines counted
        // from the entry's first line.
        const char* entryStart = reader.Position();
        const int entryLine = reader.Line();
        std::string name = reader.ReadName();
        // A name running into the end counts as a table cut short rather than a format error, so
        // Ok is returned.
        if (reader.AtEnd()) {
            stop = {reader.Line(), "the table ends after the name " + name + ": it is cut short"};
            return StringTableParse::Ok;
        }
        reader.SkipWhiteSpace();
        if (reader.AtEnd() || reader.Peek() != '=') {
            stop = {reader.Line(), reader.AtEnd() ? "the table ends after the name " + name + ": it is cut short"
                                                  : name + " is not followed by '=': the rest is not read"};
            return StringTableParse::IncorrectFormat;
        }
        reader.Skip(1);
        reader.SkipWhiteSpace();
        if (reader.AtEnd() || reader.Peek() != '"') {
            stop = {reader.Line(), reader.AtEnd() ? "the table ends after " + name + " =: it is cut short"
                                                  : "the value of " + name +
                                                        " does not start with '\"': the rest is not read"};
            return StringTableParse::IncorrectFormat;
        }
        reader.Skip(1);
        bool cut = false;
        std::string value = reader.ReadValue(cut);
        if (cut)
            DropPartialCharacter(value);
        // Reported after the partial character was dropped, so the byte count given is what the
        // value keeps.
        if (report && cut)
            report(entryLine, "the value of " + name + " is longer than " + std::to_string(STRING_TABLE_VALUE_LENGTH) +
                                  " bytes; its first " + std::to_string(value.size()) + " are kept");
        if (report) {
            if (const int line = LineOfInvalidUtf8(entryStart, reader.Position(), entryLine))
                report(line, "the text is not valid UTF-8; it is kept as it is");
        }
        // The entry is added even when its value was cut, is not valid UTF-8, or ran into the end
        // of the text.
        add(name.c_str(), value.c_str());
        if (reader.AtEnd()) {
            stop = {reader.Line(), "the table ends inside the value of " + name +
                                       ": it is cut short; the value keeps what is there"};
            return StringTableParse::Ok;
        }
        reader.Skip(1);  // the closing quote
    }
}

}  // namespace

StringTableParse ParseStringTable(const char* text, std::size_t size,
                                  const std::function<void(const char* name, const char* value)>& add,
                                  const StringTableProblem& report, StringTableStop* stop)
{
    // The zero byte bounds what is parsed; its stop reason is used only if parsing reached that
    // point without another stop.
    const char* zero = static_cast<const char*>(std::memchr(text, '\0', size));
    const std::size_t read = zero ? static_cast<std::size_t>(zero - text) : size;
    StringTableStop stopped;
    const StringTableParse result = ParseTableText(text, read, add, report, stopped);
    if (zero && stopped.line == 0)
        stopped = {1 + static_cast<int>(std::count(text, zero, '\n')),
                   "a zero byte, not text: the " + std::to_string(size - read - 1) + " bytes after it are not read"};
    if (stop)
        *stop = stopped;
    return result;
}
