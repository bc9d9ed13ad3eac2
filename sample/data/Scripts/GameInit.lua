-- Runs once the game manager exists, before the players are loaded; the
-- manager is the global GM.

-- The sample's screens (none yet) would be declared here.
