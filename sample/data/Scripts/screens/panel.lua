-- The level's panel: the bar with the task list, the hint and skip buttons
-- and their countdown, cut from the panel's atlas (data/Resource/panel.png,
-- laid out by tools/sampledata). The panel drives these objects by name.

SamplePanel = SamplePanel or {}

local ATLAS = "data/Resource/panel.png"

-- name, atlas rectangle (x, y, w, h), screen position, z
local PARTS = {
    {"background", 0, 0, 1024, 96, 512, 720, 10},
    {"background_comics", 0, 96, 1024, 96, 512, 720, 10},
    {"Shadow", 0, 192, 1024, 12, 512, 666, 9},
    {"drop_curtain", 0, 204, 1024, 16, 512, 676, 11},
    {"cornice", 0, 220, 1024, 14, 512, 668, 12},
    {"left", 0, 240, 200, 112, 100, 712, 19.9},
    {"right", 200, 240, 200, 112, 924, 712, 19.9},
    {"button_l_inventory", 400, 240, 80, 80, 70, 712, 20},
    {"button_l_hint", 480, 240, 80, 80, 70, 712, 20},
    {"button_l_skip", 560, 240, 80, 80, 70, 712, 20},
    {"button_r", 640, 240, 80, 80, 954, 712, 20},
    {"button_help", 720, 240, 40, 40, 150, 680, 21},
    {"button_down_l", 760, 240, 120, 28, 100, 756, 21},
    {"button_down_r", 760, 270, 120, 28, 924, 756, 21},
    {"timer_back1", 880, 240, 20, 56, 16, 712, 21},
    {"timer_filled", 0, 360, 20, 56, 16, 712, 24},
}

-- The countdown's fill is a picture of its own: the panel cuts it by its
-- whole image, rising from the bottom as the wait runs out.
local FILL = "data/Resource/timer_fill.png"
local FILL_W, FILL_H = 20, 56
-- The gauge stands left of the guarded button, clear of its looks.
local GAUGE_X = -54

-- The hint's and the skip's looks sit on their buttons.
local LOOKS = {
    {"hint", 72, "button_l_hint"},
    {"hint_mouse_over", 136, "button_l_hint"},
    {"hint_mouse_pressed", 200, "button_l_hint"},
    {"skip", 264, "button_l_skip"},
    {"skip_mouse_over", 328, "button_l_skip"},
    {"skip_mouse_pressed", 392, "button_l_skip"},
}

local function Part(panel, name, x, y, w, h, px, py, z)
    local picture = CreateAnimation(ATLAS, x, y, w, h, 1, 0)
    picture:SetHotSpot(w / 2, h / 2)
    return panel:CreateObject(name, picture, px, py, z, 0, 1, 1)
end

-- Puts a panel object on another at the given offset.
local function Carry(panel, carrier, name, x, y)
    local object = panel:GetObject(name)
    object:AttachTo(panel:GetObject(carrier))
    object:SetXY(x, y)
    return object
end

function PanelOnSceneLoad(panel)
    SamplePanel.panel = panel
    for _, part in ipairs(PARTS) do
        Part(panel, unpack(part))
    end
    for _, look in ipairs(LOOKS) do
        Part(panel, look[1], look[2], 364, 64, 64, 0, 0, 2)
        Carry(panel, look[3], look[1], 0, 0)
    end
    panel:GetObject("background_comics"):SetOpacity(0)
    panel:GetObject("background_comics"):SetVisible(false)
    -- The countdown's images: the fill stays on the left plate, the others
    -- follow the guarded button; all three make one gauge beside it.
    local fill = CreateAnimation(FILL, 0, 0, FILL_W, FILL_H, 1, 0)
    fill:SetHotSpot(FILL_W / 2, FILL_H / 2)
    panel:CreateObject("timer_back2", fill, 0, 0, 21.5, 0, 1, 1)
    Carry(panel, "left", "timer_back2", GAUGE_X - 30, 0)
    Carry(panel, "button_l_hint", "timer_back1", GAUGE_X, 0)
    Carry(panel, "button_l_hint", "timer_filled", GAUGE_X, 0)
    for _, name in ipairs({"timer_back1", "timer_back2", "timer_filled", "button_l_skip", "button_help",
                           "hint_mouse_over", "hint_mouse_pressed", "skip_mouse_over", "skip_mouse_pressed"}) do
        panel:GetObject(name):Hide()
    end
    -- The hint button reports to the panel.
    local hint = CreateButton("PanelHintUp", "PanelHintOver", "PanelHintDown", "Hint", panel)
    hint:AttachTo(panel:GetObject("button_l_hint"))
    hint:SetXY(0, 0)
    hint:SetZ(3)
    SamplePanel.hintButton = hint
end

function PanelOnUpdate(dt)
end

local function Look(name, visible)
    local panel = SamplePanel.panel
    if panel and panel:HasObject(name) then
        panel:GetObject(name):SetVisible(visible)
        if visible then
            panel:GetObject(name):Show()
        end
    end
end

-- Whether the object is the named panel object or carried by it (the
-- looks and the countdown's images lie over the buttons).
local function IsOn(object, name)
    while object do
        if object:GetName() == name then
            return true
        end
        object = object:GetParent()
    end
    return false
end

-- The skip button's looks follow the mouse; the hint button's own pictures
-- do that for the hint.
function PanelOnObjectMouseEnter(object)
    if IsOn(object, "button_l_skip") then
        Look("skip_mouse_over", true)
        PlaySound("MouseOver")
    end
end

function PanelOnObjectMouseLeave(object)
    if IsOn(object, "button_l_skip") then
        Look("skip_mouse_over", false)
        Look("skip_mouse_pressed", false)
    end
end

-- In a mini-game the countdown's images lie on the skip button too.
local function IsSkip(object)
    return IsOn(object, "button_l_skip") or
        (SamplePanel.panel:IsInMiniGame() and object:GetName():find("^timer_") ~= nil)
end

function PanelOnObjectMouseDown(object)
    local panel = SamplePanel.panel
    if IsSkip(object) and panel:IsInMiniGame() and panel:IsHintEnabled() then
        Look("skip_mouse_pressed", true)
        if Sample.levelObject and Sample.levelObject.Skip then
            Sample.levelObject:Skip()
        end
    end
end

function PanelOnObjectMouseUp(object)
    if IsOn(object, "button_l_skip") then
        Look("skip_mouse_pressed", false)
    end
end

function PanelOnModeChanged(panel)
    Log("panel mode: " .. panel:GetMode())
end
