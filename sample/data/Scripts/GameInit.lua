-- Runs once the game manager exists, before the players are loaded; the
-- manager is the global GM.

-- The stack of pop-up screens: a pop-up movie screen pushes itself when it
-- is made and pops itself when it goes, if it is still on top.
PopUpScreensMgr = {
    screens = {},
    Push = function(self, screen)
        table.insert(self.screens, screen)
    end,
    GetTop = function(self)
        return self.screens[#self.screens]
    end,
    Pop = function(self)
        table.remove(self.screens)
    end,
}
