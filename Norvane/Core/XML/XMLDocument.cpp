#include "Norvane/Core/XML/XMLDocument.h"

#include <tinyxml.h>

#include "Norvane/Core/Geometry.h"
#include "Norvane/Core/Log/Log.h"
#include "host/FileSystem.h"
#include "host/Folders.h"

namespace Norvane {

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

// Creates every folder on the way to the file at path (a host path), from
// the outermost in. Failures, such as an existing folder, are ignored: the
// write that follows reports what matters.
void CreateFoldersFor(const std::string& path)
{
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1))
        host::CreateFolder(path.substr(0, slash));
}

}  // namespace

XMLDocument::XMLDocument(const std::string& rootName) : root_(std::make_shared<XMLElement>(rootName))
{
}

XMLDocument::~XMLDocument() = default;

bool XMLDocument::Load(const std::string& path)
{
    const std::string file = host::ResolvePath(path);
    if (!host::IsRegularFile(file)) {
        // A folder or a device would open but cannot be read as a document.
        errorId_ = TiXmlBase::TIXML_ERROR_OPENING_FILE;
        return false;
    }
    TiXmlDocument document;
    const bool parsed = document.LoadFile(file.c_str(), TIXML_DEFAULT_ENCODING);
    errorId_ = document.ErrorId();
    if (!parsed)
        return false;

    const TiXmlElement* source = document.RootElement();
    if (!source) {
        // Only a declaration, comments or text: nothing to copy.
        errorId_ = TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY;
        return false;
    }
    auto root = std::make_shared<XMLElement>(source->Value());
    ConvertTiXmlElement(*source, *root);
    root_ = root;
    return true;
}

void XMLDocument::Save(const std::string& path) const
{
    std::string target = path;
    if (target.find(':') == std::string::npos)
        MakeAbsolutePath(target);
    target = host::MapWindowsPath(target);

    CreateFoldersFor(target);
    if (!host::WriteFileAtomic(target, host::ToCrLf(root_->GetEscapedString(""))))
        CLog::Instance().Error("Cannot write the XML file " + HtmlEscape(path));
}

}  // namespace Norvane
