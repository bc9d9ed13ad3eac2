-- The sample game: what the program calls during start-up and every frame.

function PreloadSounds()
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

function StartApplication()
    StartAutoExit()
end
