-- What the sample's levels share: building the scene and the tasks from a
-- table, and the level object's answers to the play field and the level
-- screen. A level file describes itself with SampleLevel.Build and defines
-- the global function named after the level, which returns its object.

SampleLevel = {}
SampleLevel.__index = SampleLevel

-- spec: background (file, drawn twice as large), objects
-- ({name, atlas cell, x, y, scale}), tasks ({singular, plural, active,
-- names}), tools ({tool = icon}), needsTool ({object = tool}).
function SampleLevel.Build(spec)
    local field = play_field
    local screen = field:GetLevelScreen()
    field:CreateObject("scene", Sample.Picture(spec.background, 512, 384), 512, 384, 0, 0, 2, 2)
    field:IgnoreOnTestPoint("scene")
    -- Objects of one atlas cell share one picture (the three shells of the
    -- study): each object shows its own copy of it.
    local pictures = {}
    for _, object in ipairs(spec.objects) do
        local scale = object[5] or 1
        pictures[object[2]] = pictures[object[2]] or Sample.AtlasPicture(object[2])
        local created = field:CreateObject(object[1], pictures[object[2]], object[3], object[4], 5, 0,
            scale, scale)
        if object.hidden then
            created:SetVisible(false)
            field:IgnoreOnTestPoint(object[1])
        end
    end
    for _, spec in ipairs(spec.tasks) do
        local task
        if spec.plural or spec.active then
            task = CTask(spec.singular, spec.plural or "", spec.active or false)
        else
            task = CTask(spec.singular)
        end
        for _, name in ipairs(spec.names) do
            task:AddObject(name)
        end
        screen:AddTask(task)
    end
end

function SampleLevel.New(spec, name)
    local level = setmetatable({}, SampleLevel)
    level.name = name
    level.tools = spec.tools or {}
    level.needsTool = spec.needsTool or {}
    level.extraHints = {}
    return level
end

local function Screen()
    return play_field:GetLevelScreen()
end

function SampleLevel:OnLoaded()
    Sample.levelScreen = Screen()
    Sample.levelObject = self
    Screen():GetPanel():SetMode(1)
    Sample.Enter(self.name)
end

function SampleLevel:OnMouseMove(from, to)
end

-- The cursor shows what answers a click.
function SampleLevel:OnObjectMouseEnter(object)
    local name = object:GetName()
    if Screen():IsTaskObject(name) or self.tools[name] then
        APP:SetCustomCursor("CursorActive")
    end
end

function SampleLevel:OnObjectMouseLeave(object)
    APP:SetCustomCursor("CursorDefault")
end

-- A tool in hand follows the mouse, beside it so that it does not cover
-- what it points at.
function SampleLevel:OnUpdate(dt)
    local tool = play_field:GetTool()
    if tool ~= "" then
        local info = Screen():GetInventory():GetToolInfo(tool)
        local mouse = GetMousePos()
        info.m_tool:SetScrXY(mouse.x + 30, mouse.y + 30)
    end
end

function SampleLevel:OnObjectMouseDown(object, button)
    if button ~= 1 then
        return
    end
    local name = object:GetName()
    if self.tools[name] then
        play_field:OnToolFound(name, object, play_field:GetObject(self.tools[name]))
    elseif Screen():IsTaskObject(name) and not self.needsTool[name] then
        play_field:OnObjectFound(object)
    elseif self.OnOtherObject then
        self:OnOtherObject(object)
    end
end

-- The right tool on its object finds the object and is used up; any other
-- use puts the tool back into its slot.
function SampleLevel:OnToolApply(tool, object)
    local inventory = Screen():GetInventory()
    -- The record goes with RemoveTool: its objects are taken first.
    local info = inventory:GetToolInfo(tool)
    local toolObject, icon = info.m_tool, info.m_icon
    play_field:SetTool("")
    if self.needsTool[object:GetName()] == tool then
        inventory:RemoveTool(tool)
        toolObject:Destroy()
        if icon then
            icon:Destroy()
        end
        play_field:OnObjectFound(object)
    else
        inventory:MoveToolToFreeSlot(tool, 0.3)
    end
end

function SampleLevel:OnObjectMouseUp(object, button)
end

function SampleLevel:OnObjectFound(object)
    PlaySound("found")
    Log("found: " .. object:GetName())
end

function SampleLevel:OnToolFound(tool)
    Log("tool found: " .. tool:GetName())
end

-- The tool in hand shows itself, not its slot's icon.
function SampleLevel:OnSetTool(name)
    local info = Screen():GetInventory():GetToolInfo(name)
    info.m_tool:SetVisible(true)
    if info.m_icon then
        info.m_icon:SetVisible(false)
    end
    Log("tool in hand: " .. name)
end

function SampleLevel:OnLastItemFound(name)
    Log("last item: " .. name)
end

function SampleLevel:OnObjectReachPanel(object)
end

function SampleLevel:OnAllItemsFound()
    Sample.LevelDone(self.name)
end

function SampleLevel:OnButtonPress(name)
    Log("level button: " .. name)
end

function SampleLevel:OnClose()
end

function SampleLevel:OnDestroy()
    Log("level ends: " .. self.name)
end
