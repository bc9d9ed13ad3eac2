-- The sample game: the functions the program calls during start-up and
-- every frame, and every other script global the program calls.

dofile("data/Scripts/DemoScene.lua")
dofile("data/Scripts/Game.lua")
-- The panel and the inventory run their files again when a level builds
-- them; running them here defines their functions from the start.
dofile("data/Scripts/screens/panel.lua")
dofile("data/Scripts/screens/inventory.lua")

function PreloadSounds()
    DemoScene.LoadSounds()
    Sample.LoadSounds()
end

-- The developer console (the key left of 1): "time" prints the seconds
-- since start, "exit" ends the game, anything else runs as script text.
function RegisterConsoleCommands()
    Console:RegisterCommand("time")
    Console:RegisterCommand("exit")
end

function ProcessConsoleCommand(console, line)
    if line == "time" then
        return string.format("%.1f s", APP:GetCurrentTime())
    elseif line == "exit" then
        APP:PerformExit()
        return "bye"
    end
    local chunk, problem = loadstring(line)
    if not chunk then
        return problem
    end
    local result = chunk()
    return result ~= nil and tostring(result) or ""
end

-- Ends the run after SAMPLE_AUTO_EXIT_SECONDS seconds. The program calls
-- the method Update of the global "inGameMenuTimer" every frame with the
-- frame time.
local function StartAutoExit(seconds)
    inGameMenuTimer = {
        elapsed = 0,
        Update = function(self, dt)
            self.elapsed = self.elapsed + dt
            if self.elapsed >= seconds then
                inGameMenuTimer = nil
                APP:PerformExit()
            end
        end,
    }
end

-- A run that ends itself after SAMPLE_AUTO_EXIT_SECONDS seconds (a quick
-- look without a person) shows the demo scene of the engine's entities;
-- every other run plays the game from its logo. SAMPLE_EXTRA_SCRIPT names a
-- script file that runs once the sample has started (the tests drive the
-- game with it).
function StartApplication()
    Console:Log("Sample game started.")
    local seconds = tonumber(os.getenv("SAMPLE_AUTO_EXIT_SECONDS") or "")
    if seconds then
        -- First, so that the run ends even when the scene fails.
        StartAutoExit(seconds)
        BuildDemoScene()
    else
        Sample.Start()
    end
    local extra = os.getenv("SAMPLE_EXTRA_SCRIPT")
    if extra then
        dofile(extra)
    end
end

-- The window lost or regained the focus; the program pauses the music and
-- the movies placed in a screen itself. A movie without a parent (the demo
-- scene's, which has no sound) is the script's to pause.
function AppFocusLost()
    Sample.hasFocus = false
end

function AppFocusGain()
    Sample.hasFocus = true
end

-- The window switched between full screen and a window.
function FullScreenChange()
    Log("window mode: " .. (APP:IsFullScreen() and "full screen" or "window"))
end

-- A message for the player once the game has started (code 57: the switch
-- to a window was refused).
function DisplayMessage(title, text, code)
    Sample.ShowMessage(title, text)
end

-- Every frame while "inputPlayerNameScreen" is set: the players screen's
-- name field changed or not.
function InputPlayerNameChanged()
    Sample.PlayersNameChanged()
end

-- A screen reported its end to the game manager.
function ScreenDidFinish(screen)
    Sample.ScreenDidFinish(screen)
end

function ScreenButtonMouseEnter(name)
    PlaySound("MouseOver")
end

function ScreenButtonMouseLeave(name)
end

-- A movie or logo screen ended; it destroys itself.
function OnMovieScreenFinish(name)
    Sample.MovieScreenFinished(name)
end

-- Escape during a level.
function StartIngameMenu()
    Sample.PauseLevel()
end

-- The hint's sparkles stand above the object they mark.
function GetHintZ(target)
    return target:GetScrZ() + 50
end

-- Objects the hint may point at besides the level's task objects.
function GetAdditionalHintObjects()
    local names = vector_string()
    if Sample.levelObject and Sample.levelObject.extraHints then
        for _, name in ipairs(Sample.levelObject.extraHints) do
            names:push_back(name)
        end
    end
    return names
end

-- The level loader asks for the previous level to go before it builds the
-- next one.
function DestroyCurrentLevel()
    Sample.DestroyLevel()
end
