#pragma once
// The level's inventory of tools: a game screen whose objects and logic come
// from its script file; tools sit on a ring of slots around an anchor object.

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Norvane/AppKit/GameScreen.h"
#include "Norvane/Core/Timer/Timer.h"
#include "Norvane/Engine/EntityRef.h"
#include "platform/Vector.h"

namespace Norvane {
class CAutoRegisterAnimationEffector;
}
class CGameObject;
class CLevelScreen;

class CInventory : public Norvane::CGameScreen
{
public:
    // A tool as a pair of objects: the one that moves into its slot and is
    // taken in hand, and an optional icon shown in the slot once it arrived.
    // Any script may destroy either object at any time: read them through
    // GetTool and GetIcon, which answer null once an object is gone. A
    // pointer written straight into a field is taken as live when the record
    // is next read.
    struct ToolInfo
    {
        ToolInfo(CGameObject* tool = nullptr, CGameObject* icon = nullptr);
        CGameObject* m_tool;
        CGameObject* m_icon;

        CGameObject* GetTool() const;
        CGameObject* GetIcon() const;
        void SetTool(CGameObject* tool);
        void SetIcon(CGameObject* icon);
        // Clears the fields whose objects are gone.
        void Refresh();

    private:
        mutable Norvane::CEntityRef<CGameObject> m_toolRef;
        mutable Norvane::CEntityRef<CGameObject> m_iconRef;
    };

    // Runs "data/Scripts/screens/inventory.lua" and hands the inventory to
    // its "InventoryOnSceneLoad".
    explicit CInventory(CLevelScreen* levelScreen);
    ~CInventory() override;

    // The screen's fade and timer, the object under the mouse, the script's
    // "InventoryOnUpdate" and, for a left press over an object,
    // "InventoryOnObjectMouseDown".
    void Update(float dt) override;
    void Render() override;
    void OnFocusGain() override;
    void OnFocusLost() override;
    // "InventoryOnButtonPress"; "Pause" also reaches the level screen.
    void ButtonPress(const std::string& name) override;
    void OnButtonPress(const std::string& name) override;
    void OnButtonDepress(const std::string& name) override;
    void OnButtonMouseEnter(const std::string& name) override;
    void OnButtonMouseLeave(const std::string& name) override;

    void AddTool(const std::string& name, const ToolInfo& info);
    void MoveToolToFreeSlot(const std::string& name, float time);
    // The tool's record; null for a name the inventory does not hold.
    const ToolInfo* FindToolInfo(const std::string& name) const;
    CGameObject* GetObjectUnderMouse() const;

    // Frees the tool's slot (the later tools close the gap at once), ends a
    // move under way, unlocks it and forgets it. Its objects stay as they are.
    void RemoveTool(const std::string& name);
    // True when the inventory holds no tool.
    bool HasTools() const;
    bool IsTool(const std::string& name) const;
    // The object is the tool object or the icon of some tool.
    bool IsTool(const CGameObject* object) const;
    bool IsToolLocked(const CGameObject* object) const;
    void UnlockTools();
    int GetNTools() const;
    // The record itself, shared with the caller; null for a name not held.
    std::shared_ptr<ToolInfo> GetToolInfo(const std::string& name) const;
    // The first tool in name order whose tool object or icon it is; "" when
    // none.
    std::string GetToolName(const CGameObject* object) const;
    bool IsToolMoving(const std::string& name) const;
    void SetToolsVisible(bool visible, float time);
    bool IsToolsVisible() const { return m_toolsVisible; }
    // Appends twelve slots around the anchor, placed by where it stands now.
    void SetToolsAnchor(CGameObject* anchor);
    CGameObject* GetAnchor() const;

    // Offset of every slot from the anchor, in slot order.
    std::vector<palVector> GetSlotOffsets() const;
    // The tool name in every slot ("" for a free one), in slot order.
    std::vector<std::string> GetSlotTools() const;

private:
    typedef Norvane::CEntityRef<Norvane::CAutoRegisterAnimationEffector> EffectorRef;

    struct SSlot
    {
        palVector offset;
        std::string tool;
    };

    // A move under way: its finish on the timer, the effectors that carry
    // the objects, and where they end (in the anchor's parent's space).
    struct SMove
    {
        std::shared_ptr<Norvane::Action> finish;
        std::vector<EffectorRef> effectors;
        palVector target;
    };

    // The record of a tool whose tool object exists; null otherwise.
    ToolInfo* LiveTool(const std::string& name) const;
    void OnToolMoveToInventoryFinish(const std::string& name);
    // Stops the move's effectors and takes its finish off the timer.
    static void CancelMove(SMove& move);
    void Lock(CGameObject* object);
    void Unlock(const CGameObject* object);

    struct STween
    {
        int track;
        float from;
        float to;
    };

    // A played effector of the target that takes each track from its first
    // value to its second over the time, and destroys itself at the end.
    static EffectorRef Animate(CGameObject* target, float time, std::initializer_list<STween> tweens);
    static EffectorRef AnimatePosition(CGameObject* target, const palVector& from, const palVector& to, float time);
    void IgnoreInPlayField(const CGameObject* object);

    Norvane::CEntityRef<CLevelScreen> m_levelScreen;
    std::map<std::string, std::shared_ptr<ToolInfo>> m_tools;
    std::map<std::string, SMove> m_moving;
    std::vector<SSlot> m_slots;
    Norvane::CEntityRef<CGameObject> m_objectUnderMouse;
    Norvane::CEntityRef<CGameObject> m_anchor;
    bool m_toolsVisible = false;
    std::vector<Norvane::CEntityRef<CGameObject>> m_locked;
    // The fades of the last SetToolsVisible; a new one replaces them.
    std::vector<EffectorRef> m_fades;
};
