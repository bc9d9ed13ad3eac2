-- The sample game: what the program calls during start-up and every frame.

dofile("data/Scripts/DemoScene.lua")

function PreloadSounds()
    DemoScene.LoadSounds()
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

-- Ends the run after SAMPLE_AUTO_EXIT_SECONDS seconds when that is set (the
-- run command sets it when there is no display). The program calls the
-- method Update of the global "inGameMenuTimer" every frame with the frame
-- time.
local function StartAutoExit()
    local seconds = tonumber(os.getenv("SAMPLE_AUTO_EXIT_SECONDS") or "")
    if not seconds then
        return
    end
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

-- SAMPLE_EXTRA_SCRIPT names a script file that runs once the sample has
-- started (the tests drive the game with it).
function StartApplication()
    Console:Log("Sample game started.")
    -- First, so that a run without a display ends even when the scene fails.
    StartAutoExit()
    BuildDemoScene()
    local extra = os.getenv("SAMPLE_EXTRA_SCRIPT")
    if extra then
        dofile(extra)
    end
end
