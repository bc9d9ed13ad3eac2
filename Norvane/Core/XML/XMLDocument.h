#pragma once
// A small XML tree of the engine's own: a document with one root element,
// elements that own their attributes and children, attributes that are a
// name and a value. Files are read through TinyXML, whose tree is copied at
// once; they are written by our own writer.
//
// Two text forms exist for an element:
// - GetString: the plain form, every name, text and value copied byte for
//   byte. The game's checksums over saved files are sums over this form.
// - GetEscapedString: the same lines with "&", "<", ">" and '"' in texts
//   and attribute values written as entity references. This is what Save
//   puts into files, so any string read back by Load is the string that was
//   saved. For strings without those characters both forms are identical.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <boost/noncopyable.hpp>

class TiXmlDocument;

namespace Norvane {

class XMLDocument : private boost::noncopyable {
public:
    class XMLAttribute {
    public:
        XMLAttribute(const std::string& name, const std::string& value);

        // name="value", unescaped.
        std::string GetString() const;

        std::string name;
        std::string value;
    };

    class XMLElement {
    public:
        typedef std::vector<std::shared_ptr<XMLAttribute>> AttributeList;
        typedef std::vector<std::shared_ptr<XMLElement>> ElementList;

        explicit XMLElement(const std::string& name);

        const std::string& GetName() const { return name_; }
        void SetName(const std::string& name) { name_ = name; }

        // The element's character content; empty when it has none.
        const std::string& GetValue() const { return text_; }
        void SetValue(const std::string& text) { text_ = text; }

        void AddElement(const std::shared_ptr<XMLElement>& element);
        // The tree takes ownership of element.
        void AddElement(XMLElement* element);

        // Appends; an attribute of the same name is never replaced.
        void AddAttribute(const std::string& name, const std::string& value);
        // The value is written in decimal.
        void AddAttribute(const std::string& name, int value);
        void AddAttribute(const std::shared_ptr<XMLAttribute>& attribute);

        // Lookups by name take the first attribute in list order.
        std::shared_ptr<XMLAttribute> FindAttribute(const std::string& name) const;
        XMLAttribute* GetAttribute(const std::string& name) const;
        bool HasAttribute(const std::string& name) const;
        // The first attribute of that name read as a decimal integer: leading
        // white space skipped, reading stops at the first character that is
        // not part of the number ("12px" gives 12). 0 when it is missing or
        // starts with no number; values beyond 32 bits are clamped.
        std::int32_t GetAttributeValue(const std::string& name) const;

        // Copies: changing the returned lists does not change the element.
        std::vector<XMLAttribute*> GetAttributes() const;
        std::vector<XMLElement*> GetElements() const;

        // The element's own lists.
        AttributeList& GetAttributeList() { return attributes_; }
        const AttributeList& GetAttributeList() const { return attributes_; }
        ElementList& GetElementList() { return children_; }
        const ElementList& GetElementList() const { return children_; }

        // The element and its subtree as text, its own lines starting with
        // indent and each level below four blanks deeper; lines end in "\n"
        // and the last line has no line end.
        std::string GetString(const std::string& indent) const;
        // Sets *droppedNul when a NUL character had to be left out.
        std::string GetEscapedString(const std::string& indent, bool* droppedNul = nullptr) const;

    private:
        void AppendText(std::string& out, const std::string& indent, bool escape, bool& droppedNul) const;

        std::string name_;
        std::string text_;
        AttributeList attributes_;
        ElementList children_;
    };

    // A document whose root is an empty element named rootName.
    explicit XMLDocument(const std::string& rootName);
    virtual ~XMLDocument();

    std::shared_ptr<XMLElement> GetRoot() const { return root_; }
    std::shared_ptr<XMLElement>& GetRootHolder() { return root_; }
    XMLElement* GetRootElement() const { return root_.get(); }

    // Elements nested deeper than this are refused by Load (error id 3,
    // "error parsing an element") before anything is parsed.
    static const int kMaxNesting = 256;

    // Parses the file and replaces the tree with its content. On failure
    // returns false and keeps the tree; GetErrorId tells why.
    bool Load(const std::string& path);
    // The same for a file's bytes already read.
    bool Parse(const std::string& bytes);

    // Writes the root's escaped text form to the file with CR LF line ends.
    // A relative path is taken below the program's folder; missing folders
    // are created. The old file is replaced only by a complete new one,
    // through host::WriteUserFile: a working link stays and the file it
    // leads to is replaced; a link that leads nowhere, a folder or a file
    // that cannot be read is never written. False, with an Error row in the
    // log, when the file was not written.
    bool Save(const std::string& path) const;

    // TinyXML's error id of the last Load; 0 after a successful one.
    std::int32_t GetErrorId() const { return errorId_; }

private:
    // Replaces the tree with the parsed document's, unless the parse failed.
    bool TakeParsed(const TiXmlDocument& document);

    std::shared_ptr<XMLElement> root_;
    std::int32_t errorId_ = 0;
};

}  // namespace Norvane
