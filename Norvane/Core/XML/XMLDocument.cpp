#include "Norvane/Core/XML/XMLDocument.h"

#include <algorithm>
#include <string_view>

#include <tinyxml.h>

#include "Norvane/Core/DataFolderLock.h"
#include "Norvane/Core/Geometry.h"
#include "Norvane/Core/Log/Log.h"
#include "Norvane/Core/Log/LogPath.h"
#include "host/FileSystem.h"
#include "host/UserFile.h"
#include "platform/XmlFile.h"

namespace Norvane {

static_assert(XMLDocument::kMaxNesting == kXmlMaxNesting, "the reader refuses what the document says it refuses");

namespace {

typedef XMLDocument::XMLElement XMLElement;

// Copies a TinyXML element's text (only when it is the first child),
// attributes and child elements, depth first. Comments, declarations,
// unknown nodes and later text nodes are dropped.
void ConvertTiXmlElement(const TiXmlElement& source, XMLElement& target)
{
    const TiXmlNode* first = source.FirstChild();
    if (first && first->ToText())
        target.SetValue(first->Value());

    for (const TiXmlAttribute* attribute = source.FirstAttribute(); attribute;
         attribute = attribute->Next())
        target.AddAttribute(attribute->Name(), attribute->Value());

    for (const TiXmlElement* child = source.FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        auto element = std::make_shared<XMLElement>(child->Value());
        ConvertTiXmlElement(*child, *element);
        target.AddElement(element);
    }
}

}  // namespace

XMLDocument::XMLDocument(const std::string& rootName) : root_(std::make_shared<XMLElement>(rootName))
{
}

XMLDocument::~XMLDocument() = default;

bool XMLDocument::Load(const std::string& path)
{
    TiXmlDocument document;
    errorId_ = LoadXmlFile(path, document);
    return TakeParsed(document);
}

bool XMLDocument::Parse(const std::string& bytes)
{
    TiXmlDocument document;
    errorId_ = ParseXmlText(bytes, document);
    return TakeParsed(document);
}

bool XMLDocument::TakeParsed(const TiXmlDocument& document)
{
    if (errorId_ != 0)
        return false;
    const TiXmlElement* source = document.RootElement();
    auto root = std::make_shared<XMLElement>(source->Value());
    ConvertTiXmlElement(*source, *root);
    root_ = root;
    return true;
}

bool XMLDocument::Save(const std::string& path) const
{
    bool droppedNul = false;
    const std::string text = root_->GetEscapedString("", &droppedNul);
    if (droppedNul)
        CLog::Instance().Warning("XML file " + LogPath(path) + ": NUL characters cannot be written and are left out");
    std::string target = path;
    if (target.find(':') == std::string::npos)
        MakeAbsolutePath(target);
    CheckHeldDataFolder();
    if (host::WriteUserFile(target, host::ToCrLf(text)))
        return true;
    CLog::Instance().Error("Cannot write the XML file " + LogPath(path));
    return false;
}

}  // namespace Norvane
