#pragma once
// The reader of string-table files:
//
//   [PALSTRINGTABLE]
//   ; a comment up to the end of the line
//   NAME = "a value, \"quoted\" inside, \n for a line break,
//           folded over lines with single blanks at the joins"
//
// Names are cut to 63 characters and values to 8191, so they always fit
// the table's buffers. Bytes 0x80 and above are never white space, so
// UTF-8 text passes through whole.

#include <cstddef>
#include <functional>
#include <string>

const std::size_t STRING_TABLE_NAME_LENGTH = 63;
const std::size_t STRING_TABLE_VALUE_LENGTH = 8191;

enum class StringTableParse { Ok, IncorrectFormat };

// Calls add(name, value) for each entry in file order. The text ends at
// size or at its first zero byte. On a format error the entries before it
// have been added and IncorrectFormat is returned.
//
// Entries that are taken but damaged are told to report, with the line (1
// for the header's) and what was wrong: a value cut to fit (cut back to
// the last whole UTF-8 character), and text that is not valid UTF-8 (kept
// as it is: the fonts read such bytes as Windows-1252).
//
// A table cut short or scrambled stops before its end; stop, when given,
// gets the line where reading stopped and why (line 0: read to the end).
// Stops that return Ok: a zero byte, the text ending after a name or inside
// a value (the value keeps what is there).
using StringTableProblem = std::function<void(int line, const std::string& problem)>;
struct StringTableStop {
    int line = 0;
    std::string why;
};
StringTableParse ParseStringTable(const char* text, std::size_t size,
                                  const std::function<void(const char* name, const char* value)>& add,
                                  const StringTableProblem& report = nullptr, StringTableStop* stop = nullptr);
