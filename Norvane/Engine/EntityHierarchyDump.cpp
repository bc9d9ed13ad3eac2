// The entity manager's diagnostic dump of the entity tree into the game log.

#include "Norvane/Engine/EntityManager.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <typeinfo>

#include "Norvane/Core/Log/Log.h"

namespace Norvane {

namespace {

// The readable name of the entity's dynamic class.
std::string ClassName(const TIRQFramework::CEntity& entity)
{
    const char* mangled = typeid(entity).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : mangled;
    std::free(demangled);
    const std::string classPrefix = "class ";
    if (name.compare(0, classPrefix.size(), classPrefix) == 0)
        name.erase(0, classPrefix.size());
    return name;
}

// Marks the first occurrence of a word with a background colour.
void HighlightFirst(std::string& row, const std::string& word, const std::string& colour)
{
    const std::string::size_type at = row.find(word);
    if (at != std::string::npos)
        row.replace(at, word.size(), "<em style=\"background-color:" + colour + "\">" + word + "</em>");
}

std::string HierarchyRow(const TIRQFramework::CEntity& entity, int depth)
{
    std::ostringstream row;
    for (int i = 0; i < depth; ++i)
        row << ". .  ";
    const std::string name = entity.GetName().empty() ? "[anonimous]" : entity.GetName();
    row << "<FONT color=\"RoyalBlue\">" << HtmlEscape(name) << " [" << HtmlEscape(ClassName(entity)) << "]"
        << "</FONT>"
        << "<FONT color=\"DarkCyan\">" << " Layer: " << entity.GetLayer() << " ;" << " scrZ: "
        << entity.GetScrZ() << "</FONT>" << "\n";
    std::string text = row.str();
    HighlightFirst(text, "area", "#ffff88");
    HighlightFirst(text, "layer", "#aaffff");
    HighlightFirst(text, "zoom", "#ffaaff");
    return text;
}

}  // namespace

void CEntityManager::DumpHierarchy() const
{
    CLog::Instance().Info("<STRONG>Entity Hierarchy:</STRONG>\n\n");
    for (const CEntity* entity : m_entities)
        if (!entity->GetParent())
            DumpSubtree(entity, 0);
}

void CEntityManager::DumpSubtree(const CEntity* entity, int depth) const
{
    CLog::Instance().Info(HierarchyRow(*entity, depth));
    std::vector<const CEntity*> children(entity->GetChilds().begin(), entity->GetChilds().end());
    std::stable_sort(children.begin(), children.end(), DrawsBefore);
    for (const CEntity* child : children)
        DumpSubtree(child, depth + 1);
}

}  // namespace Norvane
