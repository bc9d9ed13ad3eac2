-- The "CEntity" script interface, case by case. Run by EntityScriptTest.cpp
-- through the real script host, with an entity manager whose frame pass the
-- test binds as TestRunFrame and whose lookup it binds as TestFindEntity.
-- RunEntityCases() answers the failures, one line each; empty when all pass.

local function near(a, b)
    return math.abs(a - b) < 1e-4
end

local function check(condition, what)
    if not condition then
        error(what, 2)
    end
end

local function checkNear(actual, expected, what)
    if not near(actual, expected) then
        error(string.format("%s: %g, expected %g", what, actual, expected), 2)
    end
end

local function entity(name, parent)
    local e = CreateAutoRegisterEntity()
    e:SetName(name)
    if parent then
        e:AttachTo(parent)
    end
    return e
end

local cases = {
    {"local and screen position under a scaled, rotated parent", function()
        local parent = entity("parent")
        parent:SetXY(100, 50)
        parent:SetScale(2)
        parent:SetAngle(math.pi / 2)
        local child = entity("child", parent)
        child:SetXY(3, 4)
        checkNear(child:GetX(), 3, "GetX")
        checkNear(child:GetY(), 4, "GetY")
        checkNear(child:GetScrX(), 92, "GetScrX")
        checkNear(child:GetScrY(), 56, "GetScrY")
        child:SetScrXY(100, 60)
        checkNear(child:GetX(), 5, "GetX after SetScrXY")
        checkNear(child:GetY(), 0, "GetY after SetScrXY")
        child:SetScrX(92)
        checkNear(child:GetScrX(), 92, "GetScrX after SetScrX")
        checkNear(child:GetScrY(), 60, "GetScrY kept by SetScrX")
        child:SetScrY(56)
        checkNear(child:GetScrY(), 56, "GetScrY after SetScrY")
        checkNear(child:GetScrAngle(), math.pi / 2, "GetScrAngle")
        child:SetScrAngle(math.pi)
        checkNear(child:GetAngle(), math.pi / 2, "GetAngle after SetScrAngle")
    end},
    {"GetPosition and GetPos answer the local position", function()
        local parent = entity("parent")
        parent:SetXY(100, 50)
        local child = entity("child", parent)
        child:SetXY(3, 4)
        for _, name in ipairs({"GetPosition", "GetPos"}) do
            local v = child[name](child)
            checkNear(v.x, 3, name .. " x")
            checkNear(v.y, 4, name .. " y")
        end
        checkNear(child:GetScrX(), 103, "GetScrX")
        checkNear(child:GetScrY(), 54, "GetScrY")
    end},
    {"SetScrXY under a scaled parent", function()
        local parent = entity("parent")
        parent:SetXY(100, 50)
        parent:SetScale(2)
        local child = entity("child", parent)
        child:SetScrXY(200, 100)
        checkNear(child:GetX(), 50, "GetX")
        checkNear(child:GetY(), 25, "GetY")
    end},
    {"screen z and layer", function()
        local parent = entity("parent")
        parent:SetZ(4)
        local child = entity("child", parent)
        child:SetScrZ(10)
        checkNear(child:GetZ(), 6, "GetZ")
        checkNear(child:GetScrZ(), 10, "GetScrZ")
        checkNear(child:GetLayer(), 0, "GetLayer without layers")
        parent:SetLayer(7)
        checkNear(child:GetLayer(), 7, "GetLayer from the parent")
        child:SetLayer(3)
        checkNear(child:GetLayer(), 3, "own GetLayer")
    end},
    {"opacity is clamped and multiplied down the tree", function()
        local parent = entity("parent")
        local child = entity("child", parent)
        for _, c in ipairs({{1.5, 1}, {-1, 0}, {0.25, 0.25}}) do
            child:SetOpacity(c[1])
            checkNear(child:GetOpacity(), c[2], "GetOpacity after SetOpacity " .. c[1])
        end
        child:SetOpacity(0.5)
        parent:SetOpacity(0.5)
        checkNear(child:GetScrOpacity(), 0.25, "GetScrOpacity")
    end},
    {"scales", function()
        local parent = entity("parent")
        parent:SetScale(2)
        local child = entity("child", parent)
        child:SetScaleX(0.5)
        child:SetScaleY(2)
        checkNear(child:GetScale(), 2, "GetScale")
        checkNear(child:GetScaleX(), 0.5, "GetScaleX")
        checkNear(child:GetScrScaleX(), 1, "GetScrScaleX")
        checkNear(child:GetScrScaleY(), 4, "GetScrScaleY")
        child:SetScrScaleX(3)
        checkNear(child:GetScaleX(), 1.5, "GetScaleX after SetScrScaleX")
        child:SetScrScaleY(1)
        checkNear(child:GetScaleY(), 0.5, "GetScaleY after SetScrScaleY")
        child:SetScale(1)
        checkNear(child:GetScale(), 1, "GetScale after SetScale")
    end},
    {"hidden, visible, paused and active through the parent", function()
        local parent = entity("parent")
        local child = entity("child", parent)
        check(child:IsVisible() and not child:IsHidden(), "visible at first")
        parent:Hide()
        check(child:IsHidden() and not child:IsVisible(), "hidden with its parent")
        parent:Show()
        child:SetVisible(false)
        check(not child:IsVisible() and not child:IsHidden(), "not visible, not hidden")
        parent:Stop()
        check(child:IsPaused() and not child:IsActive(), "paused with its parent")
        parent:Go()
        check(not child:IsPaused() and child:IsActive(), "running again")
        child:SetActive(false)
        check(not child:IsActive(), "inactive")
    end},
    {"tree: parent, children, detach", function()
        local parent = entity("parent")
        local child = entity("child", parent)
        check(parent:HasChilds(), "HasChilds")
        check(child:GetParent():GetName() == "parent", "GetParent")
        check(parent:GetParent() == nil, "GetParent of a root is nil")
        child:Detach()
        check(not parent:HasChilds() and child:GetParent() == nil, "Detach")
    end},
    {"Destroy cascades to the descendants", function()
        local parent = entity("parent")
        local child = entity("child", parent)
        local grandchild = entity("grandchild", child)
        parent:Destroy()
        for _, e in ipairs({parent, child, grandchild}) do
            check(not e:IsVisible(), e:GetName() .. " is not visible once destroyed")
            check(not e:IsActive(), e:GetName() .. " is not active once destroyed")
        end
    end},
    {"DestroyChildren keeps the parent", function()
        local parent = entity("parent")
        local child = entity("child", parent)
        parent:DestroyChildren()
        check(parent:IsVisible() and not parent:HasChilds(), "the parent stays")
        check(not child:IsVisible(), "the child is destroyed")
        parent:DestroyEffectors()
    end},
    {"an auto-registered entity is found after one frame pass", function()
        local e = entity("casesAutoRegistered")
        check(TestFindEntity("casesAutoRegistered") == nil, "found before the pass")
        TestRunFrame()
        local found = TestFindEntity("casesAutoRegistered")
        check(found ~= nil and found:GetName() == "casesAutoRegistered", "not found after the pass")
        check(found == e, "two references to one entity compare equal")
        e:Destroy()
    end},
}

-- The stale-reference case: a reference kept across the sweep of its
-- entity must raise a script error naming the class, and nothing else.
local function staleReferenceCase()
    local kept = entity("casesStale")
    local other = entity("casesOther")
    TestRunFrame()
    kept:Destroy()
    TestRunFrame()
    local expected = "attempt to use a deleted entity (CAutoRegisterEntity)"
    for _, call in ipairs({
        function() return kept:GetX() end,
        function() kept:SetXY(1, 2) end,
        function() other:AttachTo(kept) end,
    }) do
        local ok, message = pcall(call)
        check(not ok, "a call through a stale reference succeeded")
        check(string.find(message, expected, 1, true), "message: " .. tostring(message))
    end
    check(other:GetParent() == nil, "attached to a deleted entity")
    -- Comparing and printing a stale reference is no call on the entity.
    check(kept ~= other and other ~= kept, "a stale reference equals a live entity")
    check(type(tostring(kept)) == "string", "tostring")
    other:Destroy()
end

function RunEntityCases()
    local failures = {}
    local all = {}
    for _, c in ipairs(cases) do
        table.insert(all, c)
    end
    table.insert(all, {"a stale reference raises a script error", staleReferenceCase})
    for _, c in ipairs(all) do
        local ok, message = pcall(c[2])
        if not ok then
            table.insert(failures, c[1] .. ": " .. tostring(message))
        end
    end
    return table.concat(failures, "\n")
end
