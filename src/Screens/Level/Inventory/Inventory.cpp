#include "src/Screens/Level/Inventory/Inventory.h"

// Placeholder bodies; the inventory is filled in next.

CInventory::CInventory(CLevelScreen*) : Norvane::CGameScreen("") {}
CInventory::~CInventory() = default;
void CInventory::AddTool(const std::string&, const ToolInfo&) {}
void CInventory::MoveToolToFreeSlot(const std::string&, float) {}
const CInventory::ToolInfo* CInventory::FindToolInfo(const std::string&) const { return nullptr; }
CGameObject* CInventory::GetObjectUnderMouse() const { return nullptr; }
