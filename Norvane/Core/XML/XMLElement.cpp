#include "Norvane/Core/NumberText.h"
#include "Norvane/Core/XML/XMLDocument.h"

namespace Norvane {

namespace {

typedef XMLDocument::XMLAttribute XMLAttribute;
typedef XMLDocument::XMLElement XMLElement;

const char* const kChildIndent = "    ";

// Appends text with the characters that would end or break a value or a
// text, or not survive a reading, written as character references;
// everything else byte for byte.
void AppendEscaped(std::string& out, const std::string& text, bool& droppedNul)
{
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\0': droppedNul = true; break;  // XML cannot hold it; dropped, it reads back as the rest
        default:
            // A carriage return or another control character written as it
            // is would come back changed; a line break comes back as it went.
            if (static_cast<unsigned char>(c) < 0x20 && c != '\n')
                out += "&#" + std::to_string(static_cast<int>(c)) + ';';
            else
                out += c;
            break;
        }
    }
}

void AppendContent(std::string& out, const std::string& text, bool escape, bool& droppedNul)
{
    if (escape) {
        AppendEscaped(out, text, droppedNul);
        return;
    }
    // XML has no NUL character: both forms leave it out, so that a sum over
    // the plain form matches the file read back.
    for (char c : text) {
        if (c != '\0')
            out += c;
        else
            droppedNul = true;
    }
}

}  // namespace

XMLAttribute::XMLAttribute(const std::string& name, const std::string& value)
    : name(name), value(value)
{
}

std::string XMLAttribute::GetString() const
{
    return name + "=\"" + value + "\"";
}

XMLElement::XMLElement(const std::string& name) : name_(name)
{
}

void XMLElement::AddElement(const std::shared_ptr<XMLElement>& element)
{
    children_.push_back(element);
}

void XMLElement::AddElement(XMLElement* element)
{
    children_.push_back(std::shared_ptr<XMLElement>(element));
}

void XMLElement::AddAttribute(const std::string& name, const std::string& value)
{
    attributes_.push_back(std::make_shared<XMLAttribute>(name, value));
}

void XMLElement::AddAttribute(const std::string& name, int value)
{
    AddAttribute(name, std::to_string(value));
}

void XMLElement::AddAttribute(const std::shared_ptr<XMLAttribute>& attribute)
{
    attributes_.push_back(attribute);
}

std::shared_ptr<XMLAttribute> XMLElement::FindAttribute(const std::string& name) const
{
    for (const auto& attribute : attributes_) {
        if (attribute->name == name)
            return attribute;
    }
    return std::shared_ptr<XMLAttribute>();
}

XMLAttribute* XMLElement::GetAttribute(const std::string& name) const
{
    return FindAttribute(name).get();
}

bool XMLElement::HasAttribute(const std::string& name) const
{
    return GetAttribute(name) != nullptr;
}

std::int32_t XMLElement::GetAttributeValue(const std::string& name) const
{
    const XMLAttribute* attribute = GetAttribute(name);
    return attribute ? ParseLeadingInt32(attribute->value) : 0;
}

std::vector<XMLAttribute*> XMLElement::GetAttributes() const
{
    std::vector<XMLAttribute*> list;
    for (const auto& attribute : attributes_)
        list.push_back(attribute.get());
    return list;
}

std::vector<XMLElement*> XMLElement::GetElements() const
{
    std::vector<XMLElement*> list;
    for (const auto& child : children_)
        list.push_back(child.get());
    return list;
}

std::string XMLElement::GetString(const std::string& indent) const
{
    std::string out;
    bool droppedNul = false;
    AppendText(out, indent, false, droppedNul);
    return out;
}

std::string XMLElement::GetEscapedString(const std::string& indent, bool* droppedNul) const
{
    std::string out;
    bool dropped = false;
    AppendText(out, indent, true, dropped);
    if (droppedNul)
        *droppedNul = dropped;
    return out;
}

void XMLElement::AppendText(std::string& out, const std::string& indent, bool escape, bool& droppedNul) const
{
    out += indent;
    out += '<';
    out += name_;
    for (const auto& attribute : attributes_) {
        out += ' ';
        out += attribute->name;
        out += "=\"";
        AppendContent(out, attribute->value, escape, droppedNul);
        out += '"';
    }
    if (text_.empty() && children_.empty()) {
        out += "/>";
        return;
    }
    out += '>';
    if (text_.empty())
        out += '\n';
    else
        AppendContent(out, text_, escape, droppedNul);

    const std::string childIndent = indent + kChildIndent;
    for (const auto& child : children_) {
        child->AppendText(out, childIndent, escape, droppedNul);
        out += '\n';
    }
    if (text_.empty())
        out += indent;
    out += "</";
    out += name_;
    out += '>';
}

}  // namespace Norvane
