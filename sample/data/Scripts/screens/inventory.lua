-- The level's inventory: a bag that the found tools gather around, and the
-- pause button. A tool clicked in its slot is taken in hand.

SampleInventory = SampleInventory or {}

function InventoryOnSceneLoad(inventory)
    SampleInventory.inventory = inventory
    local anchor = inventory:CreateObject("bag", Sample.AtlasPicture(20), 110, 630, 30, 0, 1, 1)
    inventory:SetToolsAnchor(anchor)
    inventory:SetToolsVisible(true, 0.3)
    local pause = CreateButton("PauseUp", "PauseOver", "PauseDown", "Pause", inventory)
    pause:AttachTo(inventory)
    pause:SetXY(958, 716)
    pause:SetZ(40)
end

function InventoryOnUpdate(dt)
end

function InventoryOnObjectMouseDown(object)
    local inventory = SampleInventory.inventory
    if play_field:GetTool() == "" and inventory:IsTool(object) and not inventory:IsToolLocked(object) then
        play_field:SetTool(inventory:GetToolName(object))
    end
end

function InventoryOnButtonPress(name)
    Log("inventory button: " .. name)
end
