-- Start-up constants of the sample game. This is the first script the
-- program runs.

-- nil or false: the standard edition.
IS_COLLECTORS_EDITION = nil

-- The sample's own functions, called by the program during start-up.
dofile("data/Scripts/sample.lua")
