#pragma once
// Reads an XML file into a TinyXML document safely: the platform's font
// descriptions and the engine's XML documents both load through it.

#include <string>

#include "host/FileSystem.h"

class TiXmlDocument;

// Elements nested deeper than this are refused (error id 3, "error parsing
// an element") before anything is parsed: TinyXML parses nesting by
// recursion, so a hostile or broken file could exhaust the stack.
constexpr int kXmlMaxNesting = 256;

// Parses the file at path (taken as host paths are) into document, with its
// line ends made "\n" and its text cut at the first NUL byte, as TinyXML's
// own file reading does. Returns TinyXML's error id: 0 when the document has
// a root element; TIXML_ERROR_OPENING_FILE when the file cannot be read (no
// regular file, or past the bound of text files), why then saying what
// stood in the way; TIXML_ERROR_DOCUMENT_EMPTY when it has no root. Nothing
// is reported here: the caller knows whether the file had to be there.
int LoadXmlFile(const std::string& path, TiXmlDocument& document, host::ReadProblem* why = nullptr);

// The same for a file's bytes already read.
int ParseXmlText(const std::string& bytes, TiXmlDocument& document);
