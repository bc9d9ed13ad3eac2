-- The lanterns: a mini-game on a scripted screen. Three lanterns are lit
-- from left to right; a wrong one puts them all out again.

local LANTERNS = 3

local Lanterns = {}
Lanterns.__index = Lanterns

-- The screen asks for the object of this class when it is made.
function MiniGame(className, screen)
    local self = setmetatable({screen = screen, nextLantern = 1}, Lanterns)
    screen:CreateObject("courtyard", Sample.Picture("data/Resource/courtyard.png", 512, 384), 512, 384, 0, 0, 2, 2)
    screen:IgnoreOnTestPoint("courtyard")
    for i = 1, LANTERNS do
        local x = 312 + (i - 1) * 200
        screen:CreateObject("lantern_" .. i, Sample.AtlasPicture(18), x, 420, 5, 0, 2, 2)
        local lit = screen:CreateObject("lit_" .. i, Sample.AtlasPicture(19), x, 420, 6, 0, 2, 2)
        lit:SetVisible(false)
        screen:IgnoreOnTestPoint("lit_" .. i)
    end
    Sample.Label(screen, "data/FontUnicode/main.fnt", GetString("MINIGAME_TITLE"), 512, 160, "0xFFFFE080")
    return self
end

function Lanterns:Light(i, on)
    self.screen:GetObject("lit_" .. i):SetVisible(on)
end

function Lanterns:OnUpdate(dt)
end

function Lanterns:OnObjectMouseEnter(object)
    APP:SetCustomCursor("CursorActive")
end

function Lanterns:OnObjectMouseLeave(object)
    APP:SetCustomCursor("CursorDefault")
end

function Lanterns:OnObjectMouseDown(object)
    if self.solved then
        return
    end
    if object:GetName() == "lantern_" .. self.nextLantern then
        self:Light(self.nextLantern, true)
        PlaySound("found")
        self.nextLantern = self.nextLantern + 1
        if self.nextLantern > LANTERNS then
            self.solved = true
            Log("lanterns lit")
            Sample.Enter("minigame solved")
            GTimerDoString("Sample.MiniGameSolved()", 1.0)
        end
    else
        for i = 1, LANTERNS do
            self:Light(i, false)
        end
        self.nextLantern = 1
    end
end

function Lanterns:OnObjectMouseUp(object)
end

function Lanterns:OnGainFocus()
end

function Lanterns:OnLostFocus()
end

function Lanterns:OnButtonPress(name)
end

function Lanterns:OnButtonDepress(name)
end

function Lanterns:OnButtonMouseEnter(name)
end

function Lanterns:OnButtonMouseLeave(name)
end

function Lanterns:OnListboxClicked(name, value)
end

function Lanterns:OnBeforeDestroy()
end
