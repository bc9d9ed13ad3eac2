#include "platform/XmlFile.h"

#include <algorithm>
#include <string_view>

#include <tinyxml.h>

#include "host/FileBounds.h"

namespace {

// How deep the elements of text nest, counted the way TinyXML will open
// them, stopping as soon as limit is passed. TinyXML parses nested elements
// by recursion, one set of stack frames per level, so a hostile or broken
// file must be refused before it is parsed. The count never runs behind
// the parser: a tag ends at its first '>' outside a quoted value, and every
// '<' that does not start a comment, CDATA section, declaration, unknown
// node or end tag opens an element. Where the two read a malformed tag
// differently, TinyXML stops with an error at that tag.
int MeasureNesting(std::string_view text, int limit)
{
    int depth = 0;
    int deepest = 0;
    std::size_t at = 0;
    auto skipPast = [&text, &at](std::string_view end) {
        const std::size_t found = text.find(end, at);
        at = found == std::string_view::npos ? text.size() : found + end.size();
    };
    auto startsWith = [&text, &at](std::string_view prefix) { return text.compare(at, prefix.size(), prefix) == 0; };
    while (deepest <= limit) {
        at = text.find('<', at);
        if (at == std::string_view::npos)
            break;
        const char next = at + 1 < text.size() ? text[at + 1] : '\0';
        if (startsWith("<!--")) {
            at += 4;
            skipPast("-->");
        } else if (startsWith("<![CDATA[")) {
            at += 9;
            skipPast("]]>");
        } else if (next == '/') {
            at += 2;
            skipPast(">");
            if (depth > 0)
                --depth;
        } else if (next == '!' || next == '?') {
            at += 2;
            skipPast(">");
        } else {
            // An element's start tag; quoted values may hold '>' and '/'.
            char last = '\0';
            for (++at; at < text.size() && text[at] != '>'; ++at) {
                if (text[at] == '"' || text[at] == '\'') {
                    at = text.find(text[at], at + 1);
                    if (at == std::string_view::npos) {
                        at = text.size();
                        break;
                    }
                }
                last = text[at];
            }
            ++at;
            if (last != '/')
                deepest = std::max(deepest, ++depth);
        }
    }
    return deepest;
}

// TinyXML's own file reading, done here so the text can be measured before
// it is parsed: line ends become "\n", and parsing stops at a NUL byte.
std::string NormaliseLineEnds(const std::string& bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r') {
            text += '\n';
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            text += bytes[i];
        }
    }
    return text;
}

}  // namespace

int LoadXmlFile(const std::string& path, TiXmlDocument& document, host::ReadProblem* why)
{
    std::string bytes;
    const host::ReadProblem problem = host::ReadWholeFile(path, host::kTextFileBound, bytes);
    if (why)
        *why = problem;
    if (problem != host::ReadProblem::None)
        return TiXmlBase::TIXML_ERROR_OPENING_FILE;
    return ParseXmlText(bytes, document);
}

int ParseXmlText(const std::string& bytes, TiXmlDocument& document)
{
    const std::string text = NormaliseLineEnds(bytes);
    // TinyXML reads up to the first NUL byte.
    if (MeasureNesting(std::string_view(text.c_str()), kXmlMaxNesting) > kXmlMaxNesting)
        return TiXmlBase::TIXML_ERROR_PARSING_ELEMENT;
    document.Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    if (document.Error())
        return document.ErrorId();
    // Only a declaration, comments or text: nothing to read.
    if (!document.RootElement())
        return TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY;
    return 0;
}
