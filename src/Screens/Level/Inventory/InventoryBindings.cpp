// The inventory's script classes: "ToolInfo" (its tool-and-icon record) and
// "CInventory".
#include <memory>
#include <string>

#include <luabind/luabind.hpp>
#include <luabind/std_shared_ptr_converter.hpp>

#include "src/Base/GameScriptRegistrations.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "src/Screens/Level/Inventory/Inventory.h"
#include "src/Screens/Level/PlayField/GameObject.h"

namespace Norvane {

namespace {

// The record is exposed to scripts as a shared pointer, so the object a script holds is the one
// the inventory keeps.
typedef CInventory::ToolInfo ToolInfo;

// The fields read as nil once their objects are gone.
CGameObject* ToolOf(const ToolInfo& info) { return info.GetTool(); }
CGameObject* IconOf(const ToolInfo& info) { return info.GetIcon(); }
// Writing through the setters moves the entity references along with the fields.
void SetToolOf(ToolInfo& info, CGameObject* tool) { info.SetTool(tool); }
void SetIconOf(ToolInfo& info, CGameObject* icon) { info.SetIcon(icon); }

// The record the inventory keeps (so that a script may change it), or nil
// for a name it does not hold.
luabind::object GetToolInfoForScript(const CInventory& inventory, const std::string& name)
{
    // The shared record is returned rather than a copy, so a script's changes to m_tool or m_icon
    // reach the inventory.
    const std::shared_ptr<ToolInfo> info = inventory.GetToolInfo(name);
    // An empty luabind object reads as nil in the script.
    if (!info)
        return luabind::object();
    return luabind::object(CScriptManager::Instance()->GetState(), info);
}

}  // namespace

// This must run before the inventory's constructor, whose script file is handed the screen.
void RegisterInventoryBindings()
{
    using namespace luabind;
    // IsTool is registered twice; luabind picks between a name and an object by the argument's
    // type.
    module(CScriptManager::Instance()->GetState())[
        class_<ToolInfo, std::shared_ptr<ToolInfo>>("ToolInfo")
            .def(constructor<CGameObject*, CGameObject*>())
            .property("m_tool", &ToolOf, &SetToolOf)
            .property("m_icon", &IconOf, &SetIconOf),
        EntityScriptClass<CInventory, CGameScreen>("CInventory")
            .def("HasTools", &CInventory::HasTools)
            .def("Update", &CInventory::Update)
            .def("Render", &CInventory::Render)
            .def("AddTool", &CInventory::AddTool)
            .def("RemoveTool", &CInventory::RemoveTool)
            .def("IsTool", static_cast<bool (CInventory::*)(const std::string&) const>(&CInventory::IsTool))
            .def("IsTool", static_cast<bool (CInventory::*)(const CGameObject*) const>(&CInventory::IsTool))
            .def("IsToolLocked", &CInventory::IsToolLocked)
            .def("UnlockTools", &CInventory::UnlockTools)
            .def("GetNTools", &CInventory::GetNTools)
            .def("GetToolInfo", &GetToolInfoForScript)
            .def("GetToolName", &CInventory::GetToolName)
            .def("MoveToolToFreeSlot", &CInventory::MoveToolToFreeSlot)
            .def("IsToolMoving", &CInventory::IsToolMoving)
            .def("SetToolsVisible", &CInventory::SetToolsVisible)
            .def("IsToolsVisible", &CInventory::IsToolsVisible)
            .def("SetToolsAnchor", &CInventory::SetToolsAnchor)
            .def("GetObjectUnderMouse", &CInventory::GetObjectUnderMouse)
    ];
}

}  // namespace Norvane
