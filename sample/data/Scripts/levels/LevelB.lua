-- Level B, the garden: thirteen things to find, one task each; the
-- thirteenth task's line goes above the bar.

dofile("data/Scripts/levels/Level.lua")

-- name, atlas cell, position, task key
local THINGS = {
    {"ring", 5, 160, 180, "TASK_RING"},  -- a band round a hole: clicks find it on the band
    {"cup", 6, 340, 290, "TASK_CUP"},
    {"star", 7, 520, 110, "TASK_STAR"},
    {"leaf", 8, 700, 250, "TASK_LEAF"},
    {"feather", 9, 880, 170, "TASK_FEATHER"},
    {"coin", 10, 240, 520, "TASK_COIN"},
    {"bell", 11, 430, 450, "TASK_BELL"},
    {"candle", 12, 610, 560, "TASK_CANDLE"},
    {"apple", 13, 790, 470, "TASK_APPLE"},
    {"book", 14, 950, 380, "TASK_BOOK"},
    {"clock", 15, 150, 360, "TASK_CLOCK"},
    {"boot", 16, 540, 330, "TASK_BOOT"},
    {"butterfly", 17, 860, 600, "TASK_BUTTERFLY"},
}

local GARDEN = {background = "data/Resource/level_b.png", objects = {}, tasks = {}}
for _, thing in ipairs(THINGS) do
    table.insert(GARDEN.objects, {thing[1], thing[2], thing[3], thing[4]})
    table.insert(GARDEN.tasks, {singular = thing[5], names = {thing[1]}})
end

function LevelB(name)
    return SampleLevel.New(GARDEN, name)
end

SampleLevel.Build(GARDEN)
