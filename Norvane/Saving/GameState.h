#pragma once
// The game's progress as named states: each state is a name with an ordered
// list of string values, and states are grouped under tags. A store is bound
// to one XML file: it reads it when made and writes it when destroyed.
//
// File layout (root "GameState" when the store saves itself):
//   <GameState>
//       <Data>
//           <Tags>
//               <Tag Name="Default">
//                   <State Name="door" Value="open"/>
// Tags, and states within a tag, are written in byte order of their names;
// a state with several values is written once per value.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Norvane/Core/Registration/GlobalConstants.h"
#include "Norvane/Core/XML/XMLDocument.h"

namespace Norvane {

// Operations given no tag use DEFAULT_TAG_NAME.

class CGameState {
public:
    class CGameStateRecord {
    public:
        CGameStateRecord() = default;
        // A copy, or a record given other values, is a record of its own:
        // whoever watched the record before sees it gone.
        CGameStateRecord(const CGameStateRecord& other) : values_(other.values_) {}
        CGameStateRecord& operator=(const CGameStateRecord& other)
        {
            values_ = other.values_;
            lifetime_.reset();
            return *this;
        }

        void AddValue(const std::string& value);
        bool HasValue(const std::string& value) const;
        unsigned GetSize() const;
        // A copy of the value at index; empty when index is out of range.
        std::string Get(unsigned index) const;
        // Removes every value equal to value.
        void RemoveValue(const std::string& value);

        // Expires when this record is destroyed or overwritten, so that a
        // holder outside the store (a script) can tell that the record it
        // refers to is gone.
        std::weak_ptr<const void> Lifetime() const;

    private:
        friend class CGameState;
        // Replaces the first value; adds value to an empty record.
        void SetOnlyValue(const std::string& value);

        std::vector<std::string> values_;
        mutable std::shared_ptr<const void> lifetime_;  // made on the first Lifetime()
    };

    typedef std::map<std::string, CGameStateRecord> StateMap;
    typedef std::map<std::string, StateMap> TagMap;

    // Keeps path and loads it; a missing or unreadable file leaves the
    // store empty, and one that is there but cannot be read is set aside
    // ("<path>.corrupt-1") so that the store's save does not replace it.
    explicit CGameState(const std::string& path);
    // Saves to the kept path, unless it is empty.
    ~CGameState();

    CGameState(const CGameState&) = default;
    CGameState& operator=(const CGameState&) = default;

    // Creates the state with value, or appends value to its record.
    void AddState(const std::string& name, const std::string& value,
                  const std::string& tag = DEFAULT_TAG_NAME);
    // Creates the state with value, or replaces its one value. A record that
    // holds some other number of values is logged as a fault; its first
    // value is then replaced (a value is added to an empty record).
    void SetState(const std::string& name, const std::string& value,
                  const std::string& tag = DEFAULT_TAG_NAME);
    bool HasState(const std::string& name, const std::string& tag = DEFAULT_TAG_NAME) const;
    // The state's own record; a missing state is created with no values.
    CGameStateRecord& GetState(const std::string& name, const std::string& tag = DEFAULT_TAG_NAME);
    // Removes the state when it exists. The tag's entry is made when
    // missing, and is then saved as an empty tag.
    void RemoveState(const std::string& name, const std::string& tag = DEFAULT_TAG_NAME);
    // Removes every value equal to value from an existing state, and the
    // state when no value is left. A missing state is left missing.
    void RemoveStateValue(const std::string& name, const std::string& value,
                          const std::string& tag = DEFAULT_TAG_NAME);
    // Empties the tag, creating it when missing; an empty tag name removes
    // every tag.
    void Clear(const std::string& tag = "");

    const std::string& GetPath() const { return path_; }
    void SetPath(const std::string& path) { path_ = path; }

    void Save();
    // Writes to path; the kept path stays.
    void Save(const std::string& path);
    // Replaces the content with the file's; false, and nothing changed,
    // when the file is missing, out of reach, larger than
    // host::kUserFileBound or does not parse.
    bool Load(const std::string& path);
    // Replaces the content with that of a "Data" element (one whose file
    // the caller has already read and checked).
    void LoadFromElement(const XMLDocument::XMLElement& data);
    // Appends the "Data" tree to element.
    void SaveToElement(XMLDocument::XMLElement& element) const;

private:
    // Takes the first "Data" element of a parsed document; a document
    // without one empties the store.
    bool TakeData(const XMLDocument& document);

    TagMap tags_;
    std::string path_;
    // The file this store was made from when it could not be read, or was
    // damaged and could not be set aside: never written over.
    std::string unreadablePath_;
};

}  // namespace Norvane
