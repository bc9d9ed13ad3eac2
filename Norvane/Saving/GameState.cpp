/*
 * Holds the game-state store as a map of tags to maps of state names to records, and moves it to
 * and from one XML file through LoadSavedXml. The constructor reads the file once. It takes the
 * file's Data element, or sets aside a file that is damaged or too large. Save, which the
 * destructor runs, writes the whole tree back unless the path is the one marked unreadable. A
 * state is written once per value, and loading appends, so the order of values comes back as it
 * was saved.
 */
#include "Norvane/Saving/GameState.h"

#include <algorithm>

#include "Norvane/Core/FileAside.h"
#include "Norvane/Core/Log/Log.h"
#include "Norvane/Core/Log/LogPath.h"
#include "Norvane/Saving/SavedFile.h"
#include "host/DamageReport.h"

namespace Norvane {

namespace {

typedef XMLDocument::XMLElement XMLElement;

const char* const kRootName = "GameState";
const char* const kDataName = "Data";
const char* const kTagsName = "Tags";
const char* const kTagName = "Tag";
const char* const kStateName = "State";
const char* const kNameAttribute = "Name";
const char* const kValueAttribute = "Value";

// Reads a store's file, bounded, with a row for one that is there but
// cannot be read or is too large; Read leaves the parse in document.
host::UserFileState ReadReported(const std::string& path, XMLDocument& document)
{
    // problem is consulted only for an Unreadable result, where it words the Error row. Missing
    // and Read results pass back with no row.
    host::ReadProblem problem = host::ReadProblem::None;
    const host::UserFileState state = LoadSavedXml(path, document, host::kUserFileBound, &problem);
    if (state == host::UserFileState::Unreadable)
        CLog::Instance().Error("Game state file " + LogPath(path) + " " +
                               host::DescribeReadProblem(problem, host::kUserFileBound) +
                               "; it is left as it is and not written");
    else if (state == host::UserFileState::TooLarge)
        CLog::Instance().Warning("Game state file cannot be read: " + TooLargeRow(path));
    return state;
}

}  // namespace

void CGameState::CGameStateRecord::AddValue(const std::string& value)
{
    values_.push_back(value);
}

bool CGameState::CGameStateRecord::HasValue(const std::string& value) const
{
    return std::find(values_.begin(), values_.end(), value) != values_.end();
}

unsigned CGameState::CGameStateRecord::GetSize() const
{
    return static_cast<unsigned>(values_.size());
}

std::string CGameState::CGameStateRecord::Get(unsigned index) const
{
    // With two values, Get(2) gives an empty string, the same as a stored empty value; check
    // GetSize to tell the two apart.
    return index < values_.size() ? values_[index] : std::string();
}

void CGameState::CGameStateRecord::RemoveValue(const std::string& value)
{
    // Erase-remove drops every equal value and keeps the order of the rest: {a, b, a} without a
    // becomes {b}.
    values_.erase(std::remove(values_.begin(), values_.end(), value), values_.end());
}

std::weak_ptr<const void> CGameState::CGameStateRecord::Lifetime() const
{
    // The token is made on the first request. The weak_ptr handed out expires when this record is
    // destroyed or assigned over, because operator= resets the token.
    if (!lifetime_)
        lifetime_ = std::make_shared<char>(0);
    return lifetime_;
}

void CGameState::CGameStateRecord::SetOnlyValue(const std::string& value)
{
    // Only the first value changes: a record {a, b} set to c becomes {c, b}.
    if (values_.empty())
        values_.push_back(value);
    else
        values_.front() = value;
}

CGameState::CGameState(const std::string& path) : path_(path)
{
    // This store saves itself over its file when it goes: a damaged file is
    // kept aside first, and one that is there but out of reach (no
    // permission, a folder, a link that leads nowhere) is never replaced.
    if (path.empty())
        return;
    XMLDocument document("");
    // The read's outcome chooses between three results. Missing gives an empty store. Unreadable
    // gives a store that never writes its file. TooLarge, or a Read that fails to parse, gives a
    // set-aside attempt.
    switch (ReadReported(path, document)) {
    case host::UserFileState::Missing:
        return;
    case host::UserFileState::Unreadable:
        unreadablePath_ = path;
        return;
    case host::UserFileState::TooLarge:
        break;
    case host::UserFileState::Read:
        // A parse error goes on to the set-aside step without calling TakeData, so no part of a
        // damaged tree reaches the store.
        if (document.GetErrorId() == 0 && TakeData(document))
            return;
        CLog::Instance().Warning("Game state file cannot be read: " + LogPath(path));
        break;
    }
    // A damaged file that stays where it is (every aside name taken, say)
    // is held as an unreadable one is: the save at the end must not replace it.
    if (SetFileAside(path, "corrupt").empty())
        unreadablePath_ = path;
}

CGameState::~CGameState()
{
    // An owner that blanks the path with SetPath, as SPlayer does, stops this save.
    if (!path_.empty())
        Save();
}

void CGameState::AddState(const std::string& name, const std::string& value, const std::string& tag)
{
    // operator[] creates the tag and the record as needed, so adding the same value twice stores
    // it twice.
    tags_[tag][name].AddValue(value);
}

void CGameState::SetState(const std::string& name, const std::string& value, const std::string& tag)
{
    if (!HasState(name, tag)) {
        AddState(name, value, tag);
        return;
    }
    CGameStateRecord& rec = GetState(name, tag);
    if (rec.GetSize() != 1) {
        // A state set this way must hold one value; report the caller's
        // fault and carry on.
        CLog::Instance().Error(std::string("Norvane/Saving/GameState(86) ") + __PRETTY_FUNCTION__ +
                               ": Assertion failed: (rec.GetSize() == 1)<br>");
    }
    rec.SetOnlyValue(value);
}

bool CGameState::HasState(const std::string& name, const std::string& tag) const
{
    const auto states = tags_.find(tag);
    // find is used rather than operator[], so asking about a state never creates its tag.
    return states != tags_.end() && states->second.count(name) != 0;
}

CGameState::CGameStateRecord& CGameState::GetState(const std::string& name, const std::string& tag)
{
    return tags_[tag][name];
}

void CGameState::RemoveState(const std::string& name, const std::string& tag)
{
    tags_[tag].erase(name);
}

void CGameState::RemoveStateValue(const std::string& name, const std::string& value,
                                  const std::string& tag)
{
    // Checked first, so removing a value from a missing state creates neither its tag nor its
    // record.
    if (!HasState(name, tag))
        return;
    CGameStateRecord& rec = GetState(name, tag);
    rec.RemoveValue(value);
    // An empty record would write no State element and so would not come back on reload; it is
    // dropped here instead.
    if (rec.GetSize() == 0)
        RemoveState(name, tag);
}

void CGameState::Clear(const std::string& tag)
{
    if (tag.empty())
        tags_.clear();
    else
        tags_[tag].clear();
}

void CGameState::Save()
{
    if (!unreadablePath_.empty() && path_ == unreadablePath_)
        return;  // reported when the store was made
    XMLDocument document(kRootName);
    SaveToElement(*document.GetRootElement());
    document.Save(path_);
}

void CGameState::Save(const std::string& path)
{
    // path_ is swapped in and then restored around the common Save, so the unreadable-path check
    // applies to the target path as well.
    const std::string kept = path_;
    path_ = path;
    Save();
    path_ = kept;
}

bool CGameState::Load(const std::string& path)
{
    XMLDocument document("");
    // The checks short-circuit: TakeData runs only on a clean parse. Any failure returns false and
    // leaves the content, the path and the unreadable mark untouched.
    return ReadReported(path, document) == host::UserFileState::Read && document.GetErrorId() == 0 &&
           TakeData(document);
}

bool CGameState::TakeData(const XMLDocument& document)
{
    for (const auto& child : document.GetRootElement()->GetElementList()) {
        if (child->GetName() == kDataName) {
            LoadFromElement(*child);
            return true;
        }
    }
    Clear("");
    return true;
}

void CGameState::LoadFromElement(const XMLElement& data)
{
    // The store is cleared first, so a load replaces the content rather than merging into it.
    // Every Tags element is read, not only the first.
    Clear("");
    for (const auto& tags : data.GetElementList()) {
        if (tags->GetName() != kTagsName)
            continue;
        // Any child with a Name attribute counts as a tag, and any grandchild with Name and Value
        // counts as a state. Element names at these two levels are not checked.
        for (const auto& tag : tags->GetElementList()) {
            // Elements without their names are skipped.
            const auto* tagName = tag->GetAttribute(kNameAttribute);
            if (!tagName)
                continue;
            for (const auto& state : tag->GetElementList()) {
                const auto* name = state->GetAttribute(kNameAttribute);
                const auto* value = state->GetAttribute(kValueAttribute);
                if (name && value)
                    AddState(name->value, value->value, tagName->value);
            }
        }
    }
}

void CGameState::SaveToElement(XMLElement& element) const
{
    auto data = std::make_shared<XMLElement>(kDataName);
    auto tags = std::make_shared<XMLElement>(kTagsName);
    data->AddElement(tags);
    element.AddElement(data);

    // std::map iteration gives byte order of the names. An empty tag is written as a bare Tag
    // element, which loading does not recreate.
    for (const auto& tag : tags_) {
        auto tagElement = std::make_shared<XMLElement>(kTagName);
        tagElement->AddAttribute(kNameAttribute, tag.first);
        for (const auto& state : tag.second) {
            // A state holding {open, locked} gives two State elements with the same Name, and
            // AddState reads them back in this order.
            for (unsigned i = 0; i < state.second.GetSize(); ++i) {
                auto stateElement = std::make_shared<XMLElement>(kStateName);
                stateElement->AddAttribute(kNameAttribute, state.first);
                stateElement->AddAttribute(kValueAttribute, state.second.Get(i));
                tagElement->AddElement(stateElement);
            }
        }
        tags->AddElement(tagElement);
    }
}

}  // namespace Norvane
