// The panel's modes: which parts slide, fade, rise, sink, show and hide
// when the level moves between searching, adventure scenes, comics and
// mini-games.
//
// Every slide aims at a fixed place: the object's home (where it stood when
// a mode first moved it) plus the offset of the new mode. Slides that start
// while earlier ones still run therefore end where a single change ends,
// however many changes come in between, and each object property has at
// most one effector writing it.

#include "src/Screens/Level/Panel/Panel.h"

#include <iterator>

#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Engine/Effectors/AnimationEffectorEx.h"
#include "Norvane/Engine/GameObject/GameObjectBase.h"
#include "Norvane/Graphics/Animation.h"
#include "src/Screens/Level/Panel/PanelSupport.h"

using Norvane::CAutoRegisterAnimationEffector;
using Norvane::CGameObjectBase;
using TIRQFramework::CAnimationEffector;

namespace {

// Every slide and fade made by Animate runs from its key at 0 to its key at this time, so each one
// lasts 0.3 seconds.
const float kSlideTime = 0.3f;
const float kSideSlide = 200.0f;
// Added to a lower part's base y while the panel is retracted and dropped again when it leaves
// that mode.
const float kSinkDepth = 50.0f;
// Added to the cornice hot spot y recorded on the first raise, so repeated raises do not add up.
const float kCorniceRise = 6.0f;

// These parts move left together by kSideSlide, while each part of the right group moves right by
// its own distance.
const char* const kLeftGroup[] = {"left", "button_l_inventory", "button_l_hint", "button_down_l"};
// The right group slides out by a little less than the left one.
const std::pair<const char*, float> kRightGroup[] = {{"button_r", 199.0f}, {"right", 198.0f}, {"button_down_r", 197.0f}};
// Whichever of these is the bar sinks from the y last given to MoveBarTo rather than from its
// home.
const char* const kLowerParts[] = {"background_comics", "Shadow", "drop_curtain", "background"};
// While the side groups are out, the hit test passes over these buttons; they are taken back in
// when the sides return.
const char* const kExcludedButtons[] = {"button_l_hint", "button_l_inventory", "button_l_skip", "button_r"};

// True only for comics and retracted, so a change between those two slides the groups out again
// toward the same home-based targets, and nothing visible moves.
bool SidesOut(EPanelMode mode)
{
    return mode == PANEL_MODE_COMICS || mode == PANEL_MODE_RETRACTED;
}

// Reads the property's current value, so a slide started mid-slide continues from where the object
// is now; any track but X or Y is read as opacity.
float ValueOnTrack(const CGameObjectBase& object, int track)
{
    switch (track) {
    case CAnimationEffector::TRACK_X: return object.GetX();
    case CAnimationEffector::TRACK_Y: return object.GetY();
    default: return object.GetOpacity();
    }
}

}  // namespace

// m_mode is set before the mode branches run, so SetDelayTimer called from them sees the new mode
// and writes no hint timer. The script hook at the end also sees the final state.
void CPanel::SetMode(EPanelMode newMode)
{
    const EPanelMode old = m_mode;
    // Setting the current mode again does nothing, and the script is not called either.
    if (newMode == old)
        return;

    // Leaving comics fades the comics background from 1 to 0; entering comics fades it back in
    // below.
    if (old == PANEL_MODE_COMICS)
        if (CGameObjectBase* comics = Part("background_comics"))
            Animate(comics, CAnimationEffector::TRACK_OPACITY, 1.0f, 0.0f);
    if (SidesOut(old) || SidesOut(newMode))
        SlideSideGroups(SidesOut(newMode));
    // The first change away from PANEL_MODE_NONE places the lower parts at once instead of sliding
    // them.
    if (newMode == PANEL_MODE_RETRACTED || old == PANEL_MODE_RETRACTED)
        SinkLowerParts(newMode == PANEL_MODE_RETRACTED, old == PANEL_MODE_NONE);
    if (newMode == PANEL_MODE_COMICS) {
        SetTaskTextsVisible(false);
        if (CGameObjectBase* comics = Part("background_comics"))
            Animate(comics, CAnimationEffector::TRACK_OPACITY, 0.0f, 1.0f);
        SetPartVisible("background", false);
        SetPartVisible("background_comics", true);
        for (const char* name : {"button_down_l", "button_down_r", "drop_curtain", "cornice"})
            ShowPart(name, false);
    }

    // The hit test passes over these buttons while the side groups are out.
    if (SidesOut(old))
        for (const char* name : kExcludedButtons)
            DoNotIgnoreOnTestPoint(name);
    if (SidesOut(newMode))
        for (const char* name : kExcludedButtons)
            IgnoreOnTestPoint(name);

    if (newMode == PANEL_MODE_RAISED) {
        MoveBarTo(PANEL_BACK_SHOWN_Y, false);
        ShowPart("cornice", true);
    }

    m_mode = newMode;

    // With m_inMiniGame cleared, SetDelayTimer(0) ends any countdown on the hint button and lets
    // the buttons work again.
    if (newMode == PANEL_MODE_INVENTORY) {
        m_inMiniGame = false;
        SetDelayTimer(0.0f);
        SetTaskTextsVisible(false);
        MoveBarTo(PANEL_BACK_HIDDEN_Y, false);
        SetPartVisible("background", false);
        ShowPart("button_l_hint", false);
        ShowPart("button_l_inventory", true);
        for (const char* name : {"button_l_skip", "button_down_l", "button_down_r", "drop_curtain"})
            ShowPart(name, false);
        ShowPart("cornice", true);
    } else if (newMode == PANEL_MODE_TASKS) {
        m_inMiniGame = false;
        SetTaskTextsVisible(true);
        MoveBarTo(PANEL_BACK_SHOWN_Y, false);
        SetPartVisible("background", true);
        ShowPart("button_l_inventory", false);
        ShowPart("button_l_hint", true);
        ShowPart("button_l_skip", false);
        ShowPart("button_down_r", false);
        ShowPart("drop_curtain", true);
        RaiseCornice();
    }
    // This is a separate chain from the one above, so its else hides the help button in every mode
    // but mini-game.
    if (newMode == PANEL_MODE_MINIGAME) {
        const bool wasInMiniGame = m_inMiniGame;
        m_inMiniGame = true;
        // A hint countdown still running becomes the skip wait.
        if (m_delayTimer <= 0.0f && !wasInMiniGame)
            SetDelayTimer(GetStartMiniGameTimer());
        SetTaskTextsVisible(false);
        // The bar jumps straight to its hidden y in a mini-game instead of sliding there.
        MoveBarTo(PANEL_BACK_HIDDEN_Y, true);
        SetPartVisible("background", false);
        SetPartVisible("background_comics", false);
        ShowPart("button_l_hint", false);
        ShowPart("button_l_inventory", false);
        ShowPart("button_l_skip", true);
        for (const char* name : {"button_down_l", "button_down_r", "drop_curtain"})
            ShowPart(name, false);
        ShowPart("button_help", true);
    } else {
        ShowPart("button_help", false);
    }

    // Buttons paused by a countdown would leave their slides running; these are rewound to the end
    // so the buttons still land at their targets.
    FinishSlidesOfStoppedParts();
    Norvane::CallScriptFunction<void>(Norvane::CScriptManager::Instance(), "PanelOnModeChanged", this);
}

// Only effectors whose object is paused while the effector itself runs are jumped to their end.
void CPanel::FinishSlidesOfStoppedParts()
{
    for (const auto& entry : m_effectors) {
        CAutoRegisterAnimationEffector* effector = entry.second.Get();
        const TIRQFramework::CEntity* object = effector ? effector->GetParent() : nullptr;
        if (object && object->GetPausedFlag() && !effector->GetPausedFlag())
            effector->RewindToEnd();
    }
}

// The first call records the object's current x and y as its home, and later calls return that
// record, so every target is measured from where the object stood before any mode moved it.
const CPanel::Home& CPanel::HomeOf(CGameObjectBase* object)
{
    auto found = m_homes.find(object->GetLiveId());
    if (found == m_homes.end())
        found = m_homes.emplace(object->GetLiveId(), Home{object->GetX(), object->GetY()}).first;
    return found->second;
}

// Destroys and detaches the effector on this object and track, so at most one effector writes each
// property.
void CPanel::DropEffector(CGameObjectBase* object, int track)
{
    const auto found = m_effectors.find({object->GetLiveId(), track});
    if (found == m_effectors.end())
        return;
    if (CAutoRegisterAnimationEffector* effector = found->second.Get()) {
        effector->Destroy();
        effector->Detach();
    }
    m_effectors.erase(found);
}

void CPanel::Animate(CGameObjectBase* object, int track, float from, float to)
{
    DropEffector(object, track);
    // Entries of objects that are gone are dropped on the way.
    for (auto it = m_effectors.begin(); it != m_effectors.end();)
        it = it->second ? std::next(it) : m_effectors.erase(it);

    // The new effector holds two keys, from and to, on one track, and is stored under the object's
    // live id and the track so a later change can find and replace it.
    CAutoRegisterAnimationEffector* effector = new CAutoRegisterAnimationEffector;
    effector->SetKey(track, 0.0f, from);
    effector->SetKey(track, kSlideTime, to);
    effector->AttachTo(object);
    effector->Play();
    m_effectors[{object->GetLiveId(), track}] = effector;
}

void CPanel::SlideTo(CGameObjectBase* object, int track, float target)
{
    Animate(object, track, ValueOnTrack(*object, track), target);
}

// The effector is dropped first so that a running slide cannot overwrite the value set here; any
// track but X sets y.
void CPanel::PlaceAt(CGameObjectBase* object, int track, float value)
{
    DropEffector(object, track);
    if (track == CAnimationEffector::TRACK_X)
        object->SetX(value);
    else
        object->SetY(value);
}

// Example: a left part with home x 100 goes to -100 when out and back to 100 when in; the part
// "right" with home 900 goes to 1098.
void CPanel::SlideSideGroups(bool out)
{
    for (const char* name : kLeftGroup)
        if (CGameObjectBase* object = Part(name))
            SlideTo(object, CAnimationEffector::TRACK_X, HomeOf(object).x - (out ? kSideSlide : 0.0f));
    for (const auto& entry : kRightGroup)
        if (CGameObjectBase* object = Part(entry.first))
            SlideTo(object, CAnimationEffector::TRACK_X, HomeOf(object).x + (out ? entry.second : 0.0f));
}

// Example: after MoveBarTo(PANEL_BACK_HIDDEN_Y), retracting sinks the bar to PANEL_BACK_HIDDEN_Y +
// 50 rather than to its home + 50.
void CPanel::SinkLowerParts(bool sunk, bool atOnce)
{
    // The bar is one of the lower parts: a missing one is reported once,
    // whoever asks.
    CGameObjectBase* bar = Bar();
    for (const char* name : kLowerParts) {
        CGameObjectBase* object = Part(name);
        if (!object)
            continue;
        const float base = object == bar && m_barBaseY ? *m_barBaseY : HomeOf(object).y;
        const float target = base + (sunk ? kSinkDepth : 0.0f);
        if (atOnce)
            PlaceAt(object, CAnimationEffector::TRACK_Y, target);
        else
            SlideTo(object, CAnimationEffector::TRACK_Y, target);
    }
}

// Stores y as the bar's base, so later sinking and rising are measured from it. With no bar,
// nothing is stored.
void CPanel::MoveBarTo(float y, bool atOnce)
{
    CGameObjectBase* bar = Bar();
    if (!bar)
        return;
    m_barBaseY = y;
    if (atOnce)
        PlaceAt(bar, CAnimationEffector::TRACK_Y, y);
    else
        SlideTo(bar, CAnimationEffector::TRACK_Y, y);
}

// The hot spot y is recorded again only when the cornice object or its animation changes. Example:
// recorded 20 gives 26 on this raise and on every later one.
void CPanel::RaiseCornice()
{
    CGameObjectBase* cornice = Part("cornice");
    Norvane::CAnimation* animation = cornice ? cornice->GetAnimation() : nullptr;
    if (!animation)
        return;
    float x = 0.0f, y = 0.0f;
    animation->GetHotSpot(&x, &y);
    if (m_corniceId != cornice->GetLiveId() || m_corniceAnimation != animation) {
        m_corniceId = cornice->GetLiveId();
        m_corniceAnimation = animation;
        m_corniceHotSpotY = y;
    }
    animation->SetHotSpot(x, m_corniceHotSpotY + kCorniceRise);
}

// Uses the entity's Show and Hide. SetPartVisible below sets its visible flag instead, and the two
// are used as separate switches. A missing part is skipped.
void CPanel::ShowPart(const std::string& name, bool shown)
{
    if (CGameObjectBase* object = Part(name))
        panel_support::SetShown(*object, shown);
}

void CPanel::SetPartVisible(const std::string& name, bool visible)
{
    if (CGameObjectBase* object = Part(name))
        object->SetVisible(visible);
}
