-- Level A, the study: a key, three shells and a chest that only the
-- crowbar opens; then a lock to open or skip.

dofile("data/Scripts/levels/Level.lua")

local STUDY = {
    background = "data/Resource/level_a.png",
    objects = {
        {"key", 0, 300, 560},
        {"shell_1", 1, 180, 420},
        {"shell_2", 1, 640, 330},
        {"shell_3", 1, 860, 560},
        {"chest", 2, 760, 460, 1.5},
        {"crowbar", 3, 470, 610},
        {"crowbar_icon", 4, 470, 610, hidden = true},
    },
    tasks = {
        {singular = "TASK_KEY", names = {"key"}},
        {singular = "TASK_SHELL", plural = "TASK_SHELLS", names = {"shell_1", "shell_2", "shell_3"}},
        {singular = "TASK_CHEST", active = true, names = {"chest"}},
    },
    tools = {crowbar = "crowbar_icon"},
    needsTool = {chest = "crowbar"},
}

local LOCK_CLICKS = 3

-- Once everything is found a lock remains: three clicks open it, or the
-- panel's skip button passes it once its short wait is over.
function LevelA(name)
    local level = SampleLevel.New(STUDY, name)

    function level:OnAllItemsFound()
        local panel = play_field:GetLevelScreen():GetPanel()
        panel:SetMode(3)
        panel:SetDelayTimer(2)
        self.lock = play_field:CreateObject("lock", Sample.AtlasPicture(21), 512, 380, 6, 0, 2, 2)
        self.lockClicks = 0
        self.lockTitle = Sample.Label(play_field, "data/FontUnicode/main.fnt", GetString("LOCK_TITLE"), 512, 260,
            "0xFFFFE080")
        Sample.Enter("lock")
    end

    function level:OnOtherObject(object)
        if object:GetName() == "lock" then
            self.lockClicks = self.lockClicks + 1
            if self.lockClicks >= LOCK_CLICKS then
                self:Complete()
            end
        end
    end

    function level:Skip()
        if self.lock then
            Log("lock skipped")
            self:Complete()
        end
    end

    function level:Complete()
        if not self.done then
            self.done = true
            Sample.LevelDone(self.name)
        end
    end

    return level
end

SampleLevel.Build(STUDY)
