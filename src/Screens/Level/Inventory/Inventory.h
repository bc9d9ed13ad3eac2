#pragma once
// The level's inventory of tools: a game screen whose objects and logic come
// from its script file; tools sit on a ring of slots around an anchor object.

#include <string>

#include "Norvane/AppKit/GameScreen.h"

class CGameObject;
class CLevelScreen;

class CInventory : public Norvane::CGameScreen
{
public:
    struct ToolInfo
    {
        ToolInfo(CGameObject* tool = nullptr, CGameObject* icon = nullptr) : m_tool(tool), m_icon(icon) {}
        CGameObject* m_tool;
        CGameObject* m_icon;
    };

    explicit CInventory(CLevelScreen* levelScreen);
    ~CInventory() override;

    void AddTool(const std::string& name, const ToolInfo& info);
    void MoveToolToFreeSlot(const std::string& name, float time);
    // The tool's record; null for a name the inventory does not hold.
    const ToolInfo* FindToolInfo(const std::string& name) const;
    CGameObject* GetObjectUnderMouse() const;
};
