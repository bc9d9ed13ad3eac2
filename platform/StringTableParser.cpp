#include "platform/StringTableParser.h"

#include <cstring>
#include <string>

namespace {

const char HEADER[] = "[PALSTRINGTABLE]";
const std::size_t HEADER_LENGTH = sizeof HEADER - 1;

bool IsWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

class Reader {
public:
    Reader(const char* text, std::size_t size) : m_end(text + size), m_at(text) {}

    bool AtEnd() const { return m_at == m_end; }
    char Peek() const { return *m_at; }
    char Take() { return *m_at++; }
    void Skip(std::size_t count) { m_at += count < std::size_t(m_end - m_at) ? count : m_end - m_at; }

    void SkipWhiteSpace()
    {
        while (!AtEnd() && IsWhiteSpace(Peek()))
            ++m_at;
    }
    void SkipPastLineFeed()
    {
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
            if (name.size() < STRING_TABLE_NAME_LENGTH)
                name += c;
        }
        return name;
    }

    // A value after its opening quote, up to the closing quote (left
    // unread) or the end.
    std::string ReadValue()
    {
        std::string value;
        auto append = [&value](char c) {
            if (value.size() < STRING_TABLE_VALUE_LENGTH)
                value += c;
        };
        while (!AtEnd() && Peek() != '"') {
            char c = Take();
            if (c == '\n' || c == '\r') {
                // A folded line: one blank in place of the break and the
                // white space around it.
                SkipWhiteSpace();
                while (!value.empty() && IsWhiteSpace(value.back()))
                    value.pop_back();
                append(' ');
            } else if (c == '\\') {
                if (AtEnd())
                    break;
                char escaped = Take();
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
};

}  // namespace

StringTableParse ParseStringTable(const char* text, std::size_t size,
                                  const std::function<void(const char* name, const char* value)>& add)
{
    const void* zero = std::memchr(text, '\0', size);
    if (zero)
        size = static_cast<const char*>(zero) - text;
    if (size < HEADER_LENGTH || std::memcmp(text, HEADER, HEADER_LENGTH) != 0)
        return StringTableParse::IncorrectFormat;

    Reader reader(text, size);
    reader.Skip(HEADER_LENGTH + 1);  // the header and the line break after it
    for (;;) {
        reader.SkipWhiteSpace();
        if (reader.AtEnd())
            return StringTableParse::Ok;
        if (reader.Peek() == ';') {
            reader.SkipPastLineFeed();
            continue;
        }
        std::string name = reader.ReadName();
        if (reader.AtEnd())
            return StringTableParse::Ok;
        reader.SkipWhiteSpace();
        if (reader.AtEnd() || reader.Peek() != '=')
            return StringTableParse::IncorrectFormat;
        reader.Skip(1);
        reader.SkipWhiteSpace();
        if (reader.AtEnd() || reader.Peek() != '"')
            return StringTableParse::IncorrectFormat;
        reader.Skip(1);
        std::string value = reader.ReadValue();
        add(name.c_str(), value.c_str());
        if (reader.AtEnd())
            return StringTableParse::Ok;
        reader.Skip(1);  // the closing quote
    }
}
