// The panel's task list: one line per task on the bar, in columns ordered
// by the measured width of the texts, brought up to date as objects are
// found and struck through once a task is done.

#include "src/Screens/Level/Panel/Panel.h"

#include <algorithm>
#include <vector>

#include "Norvane/Core/Localization/Localization.h"
#include "Norvane/Core/Log/Log.h"
#include "Norvane/Core/Resources/ResourceManager.h"
#include "Norvane/Engine/EntityManager.h"
#include "Norvane/Engine/GameObject/GameObjectBase.h"
#include "framework/SpriteEntity.h"
#include "src/Screens/Level/LevelScreen.h"
#include "src/Screens/Level/Panel/PanelSupport.h"
#include "src/Screens/Level/Task.h"

using Norvane::CEntityRef;
using Norvane::CGameObjectBase;
using Norvane::CTextEntity;

namespace {

// Used to measure every task line and set on each line at creation, and set again for
// active-object tasks.
const char* const kTaskFont = "data/FontUnicode/items.fnt";
const float kTextScale = 0.9f;
const std::uint32_t kTaskColour = 0xFF440600;
const std::uint32_t kActiveTaskColour = 0xFF000066;
const std::uint32_t kStrikeColour = 0xFF000000;
// Replaces a finished line's alpha with 0xAA and keeps its colour: 0xFF440600 becomes 0xAA440600.
const std::uint32_t kFinishedAlpha = 0xAA000000;

// Layout on the bar, relative to its position.
const float kFirstX = -300.0f;
const float kFirstY = -10.0f;
const float kLineStep = 20.0f;
const float kRightPairX = 10.0f;
const float kPairWidth = 295.0f;
const float kOverflowX = -500.0f;
const float kOverflowY = -680.0f;
const float kOverflowLastY = -130.0f;
const float kOverflowColumnStep = 120.0f;
const float kColumnGap = 20.0f;
// Twelve tasks or more are laid out in four measured columns of three lines each; fewer are left
// in ascending width order with no column widths.
const size_t kColumnLines = 3;
const size_t kSortedTasks = 12;

}  // namespace

Norvane::CResourceManager::FontPointer CPanel::TextFont()
{
    return Norvane::CResourceManager::Instance()->GetFont(kTaskFont, true, false);
}

// The count is objects plus flying objects. Below 2 (including 0) the singular text is shown with
// no number; 3 gives "3 " followed by the plural text.
std::string CPanel::TaskLineText(const CTask& task) const
{
    const int left = task.GetNumberOfObjects() + task.GetNumberOfFlyingObjects();
    const CLocalization& texts = CLocalization::Instance();
    if (left < 2)
        return texts.GetString(task.GetTextSingular());
    return std::to_string(left) + " " + texts.GetString(task.GetTextPlural());
}

// A null line is ignored. A task with no objects and no flying objects left also gets the finished
// look.
void CPanel::UpdateTaskText(const CTask& task, CTextEntity* line)
{
    if (!line)
        return;
    const std::string text = TaskLineText(task);
    line->SetText(text);
    line->SetScale(kTextScale);
    if (task.IsActiveObjectTask()) {
        line->SetFontHolder(TextFont());
        line->SetColorARGB(kActiveTaskColour);
    } else {
        line->SetColorARGB(kTaskColour);
    }
    if (task.GetNumberOfObjects() + task.GetNumberOfFlyingObjects() == 0)
        ApplyFinishedLook(line);
    if (text.empty())
        CLog::Instance().Warning(HtmlEscape("Task text is empty for " + task.GetTextSingular()));
}

// The last child sprite that is not destroyed serves as the stroke. Its x scale is set to the
// line's current width, and the alpha is replaced rather than added, so applying this twice gives
// the same look.
void CPanel::ApplyFinishedLook(CTextEntity* line)
{
    // A line struck through already keeps its one stroke, stretched to the
    // text as it is now.
    TIRQFramework::CSpriteEntity* stroke = nullptr;
    for (TIRQFramework::CEntity* child : line->GetChilds())
        if (auto* sprite = dynamic_cast<TIRQFramework::CSpriteEntity*>(child))
            if (!sprite->IsDestroyed())
                stroke = sprite;
    if (!stroke) {
        stroke = new TIRQFramework::CSpriteEntity;
        stroke->SetSprite("");
        stroke->AttachTo(line);
        stroke->SetXY(0.0f, 0.0f);
        stroke->SetZ(2.0f);
        stroke->SetColor(kStrikeColour);
        Norvane::EngineEntityManager()->RegisterEntity(stroke);
    }
    stroke->SetScaleX(line->GetWidth());
    line->SetColorARGB(kFinishedAlpha + (line->GetColor() & 0x00FFFFFF));
}

// The probe lives on the stack and is gone at return; the width is scaled by kTextScale.
float CPanel::MeasureTask(const CTask& task) const
{
    // Measured on a text of its own, without the finished look: nothing is
    // attached to it or registered.
    CTextEntity probe(task.GetTextSingular());
    probe.SetFontHolder(TextFont());
    probe.SetText(TaskLineText(task));
    probe.SetScale(kTextScale);
    return kTextScale * probe.GetWidth();
}

// Example with 14 tasks of ascending widths w1..w14: columns take w14 w13 w12, w1 w2 w3, w11 w10
// w9, w4 w5 w6, and w7 w8 follow. Each column's widest width is kept.
void CPanel::ComputeTaskOrder()
{
    CLevelScreen* level = GetLevelScreen();
    if (!level)
        return;
    // Sorted by width; equal widths keep the order of measuring.
    std::vector<std::pair<float, CTask*>> measured;
    for (CTask& task : level->GetTasks())
        measured.emplace_back(MeasureTask(task), &task);
    std::stable_sort(measured.begin(), measured.end(),
                     [](const std::pair<float, CTask*>& a, const std::pair<float, CTask*>& b) { return a.first < b.first; });

    std::deque<std::pair<float, CTask*>> left(measured.begin(), measured.end());
    if (left.size() >= kSortedTasks) {
        // Four columns of three: widest, narrowest, next widest, next narrowest.
        for (int column = 0; column < 4; ++column) {
            const bool widest = column % 2 == 0;
            float columnWidth = 0.0f;
            for (size_t line = 0; line < kColumnLines; ++line) {
                const std::pair<float, CTask*> taken = widest ? left.back() : left.front();
                if (widest)
                    left.pop_back();
                else
                    left.pop_front();
                m_taskOrder.push_back(taken.second);
                columnWidth = std::max(columnWidth, taken.first);
            }
            m_columnWidths.push_back(columnWidth);
        }
    }
    for (const auto& rest : left)
        m_taskOrder.push_back(rest.second);
}

// All old lines are destroyed first. The order is computed only while m_taskOrder is empty, so
// lines keep their places across calls.
void CPanel::FillTaskList()
{
    for (auto& entry : m_taskTexts)
        if (CTextEntity* line = entry.second.Get())
            line->Destroy();
    m_taskTexts.clear();

    CLevelScreen* level = GetLevelScreen();
    if (!level || level->GetTasks().empty())
        return;
    if (m_taskOrder.empty()) {
        ComputeTaskOrder();
    } else {
        // Tasks the level gained since the order was fixed go at the end.
        for (CTask& task : level->GetTasks())
            if (std::find(m_taskOrder.begin(), m_taskOrder.end(), &task) == m_taskOrder.end())
                m_taskOrder.push_back(&task);
    }

    CGameObjectBase* bar = Bar();
    if (!bar)
        return;

    float x = kFirstX;
    float y = kFirstY;
    size_t column = 0;
    float columnWidest = 0.0f;
    for (CTask* task : m_taskOrder) {
        const std::string& key = task->GetTextSingular();
        CTextEntity* line = new CTextEntity(key);
        panel_support::SetShown(*line, m_taskTextsVisible);
        line->SetZ(1.0f);
        line->SetFontHolder(TextFont());
        line->SetTextAlignment(0);
        line->AttachTo(bar);
        Norvane::EngineEntityManager()->RegisterEntity(line);
        // Two tasks with the same singular key share one map slot: the earlier line is destroyed
        // and the newest is kept.
        if (CTextEntity* previous = m_taskTexts[key].Get())
            previous->Destroy();
        m_taskTexts[key] = line;

        // Every line made so far gets its text and colour refreshed, so the width read below
        // includes the current text.
        for (const CTask& each : level->GetTasks())
            if (CTextEntity* existing = GetTaskText(each.GetTextSingular()))
                UpdateTaskText(each, existing);

        line->SetXY(x, y);
        y += kLineStep;
        if (m_columnWidths.empty())
            columnWidest = std::max(columnWidest, kTextScale * line->GetWidth());

        // From the fifth column on, y wraps back to kOverflowY once it passes kOverflowLastY, and
        // each wrap moves x right by 120.
        if (column > 3 && y > kOverflowLastY) {
            y = kOverflowY;
            x += kOverflowColumnStep;
        }
        const float limit = bar->GetY() + 40.0f - bar->GetScrY();
        if (y > limit) {
            ++column;
            if (m_columnWidths.empty()) {
                // Without measured columns each column starts after the
                // widest line of the one before.
                x += columnWidest + kColumnGap;
                columnWidest = 0.0f;
                y = kFirstY;
            } else if (column > 3) {
                x = kOverflowX;
                y = kOverflowY;
            } else {
                // Columns 1 and 3 share 295 with the column before, centred. Widths 120 and 100
                // leave a gap of 37.5, so x grows by 157.5. Column 2 restarts at x 10.
                if (column == 1 || column == 3) {
                    const float before = m_columnWidths[column - 1];
                    const float now = m_columnWidths[column];
                    x += before + (kPairWidth - before - now) / 2.0f;
                } else {
                    x = kRightPairX;
                }
                y = kFirstY;
            }
        }

        // Here only the objects count is checked for the finished look.
        if (task->GetNumberOfObjects() == 0)
            ApplyFinishedLook(line);
    }
}

CTextEntity* CPanel::GetTaskText(const std::string& taskKey) const
{
    const auto found = m_taskTexts.find(taskKey);
    return found == m_taskTexts.end() ? nullptr : found->second.Get();
}

// A missing line logs a warning and gives (0, 0); otherwise the line's screen position is
// returned.
palVector CPanel::GetTaskTextPos(const std::string& taskKey)
{
    const CTextEntity* line = GetTaskText(taskKey);
    if (!line) {
        LOG_CHECK_WARNING(HtmlEscape("no task line for \"" + taskKey + "\""));
        return palVector(0.0f, 0.0f);
    }
    return palVector(line->GetScrX(), line->GetScrY());
}

void CPanel::UpdateTaskTextByTask(const CTask& task)
{
    CTextEntity* line = GetTaskText(task.GetTextSingular());
    if (!line) {
        LOG_CHECK_WARNING(HtmlEscape("no task line for \"" + task.GetTextSingular() + "\""));
        return;
    }
    UpdateTaskText(task, line);
}

// The flag is kept so that lines made later by FillTaskList start shown or hidden to match.
void CPanel::SetTaskTextsVisible(bool visible)
{
    m_taskTextsVisible = visible;
    for (auto& entry : m_taskTexts)
        if (CTextEntity* line = entry.second.Get())
            panel_support::SetShown(*line, visible);
}
