-- The sample game's flow from screen to screen, and the player's progress:
-- logo, movie, players, menu (with its Flash emblem), loading, the study
-- (level A), the lanterns (a mini-game on a scripted screen), the garden
-- (level B), credits. A screen class that this build lacks is passed over.

Sample = {
    screenName = "",   -- the screen on show; the tour waits on it
    hasFocus = true,
    emblemPresses = 0,
}

local FONT = "data/FontUnicode/main.fnt"
local SMALL_FONT = "data/FontUnicode/default.fnt"
-- The game sets this one up for typed names (larger, spaced out).
local NAME_FONT = "data/FontUnicode/player_name.fnt"
local OBJECTS = "data/Resource/objects.png"

-- The steps of the game in the order they are played; each is marked done
-- in the player's progress when finished.
local ROUTE = {"LevelA", "MiniGame", "LevelB"}
local NEXT_TEXT = {LevelA = "MENU_NEXT_LEVEL_A", MiniGame = "MENU_NEXT_MINIGAME", LevelB = "MENU_NEXT_LEVEL_B",
                   Credits = "MENU_ALL_DONE"}

function Sample.Enter(name)
    Sample.screenName = name
    Log("screen: " .. name)
end

function Sample.LoadSounds()
    LoadSound("MouseOver", "data/Sounds/mouse_over.wav")
    LoadSound("BtnOver", "data/Sounds/mouse_over.wav")
    LoadSound("BtnPress", "data/Sounds/button_press.wav")
    LoadSound("hint", "data/Sounds/hint.wav")
    LoadSound("found", "data/Sounds/found.wav")
    LoadMusic("theme", "data/Music/theme.ogg")
end

-- A cell of the objects' atlas (64 x 64, eight to a row) as a picture whose
-- hot spot is its centre.
function Sample.AtlasPicture(index)
    local picture = CreateAnimation(OBJECTS, (index % 8) * 64, math.floor(index / 8) * 64, 64, 64, 1, 0)
    picture:SetHotSpot(32, 32)
    return picture
end

-- A whole picture file, hot spot in the middle.
function Sample.Picture(file, width, height)
    local picture = CreateAnimation(file, 0, 0, width, height, 1, 0)
    picture:SetHotSpot(width / 2, height / 2)
    return picture
end

-- The entity on layer z at (x, y), on the parent when there is one.
local function Place(entity, parent, z, x, y)
    entity:SetZ(z)
    if parent then
        entity:AttachTo(parent)
    end
    entity:SetXY(x, y)
    return entity
end

function Sample.Label(parent, font, text, x, y, colour, scale)
    local label = CreateTextEntityWOLocalization(font, text)
    label:SetTextAlignment(2)
    label:SetColor(colour or "0xFFFFFFFF")
    if scale then
        label:SetScale(scale)
    end
    return Place(label, parent, 5, x, y)
end

-- Room left either side of a button's title on its plate.
local CAPTION_MARGIN = 10

-- A push button with the demo's plates and a title, reporting the press to
-- the global function named action. A title too wide for the plate is
-- drawn smaller, so that it stays on the button.
function Sample.Button(parent, name, titleKey, x, y, action, listener)
    local button = CreateButton("DemoButtonUp", "DemoButtonOver", "DemoButtonDown", name, listener)
    local caption = button:GetCaption()
    caption:SetFont(FONT)
    caption:SetTextAlignment(2)
    button:SetTitle(GetString(titleKey))
    local room = button:GetSpriteUp():GetWidth() - 2 * CAPTION_MARGIN
    local width = caption:GetWidth()
    if width > room then
        caption:SetScale(room / width)
    end
    if action then
        button:SetAction(action)
    end
    return Place(button, parent, 4, x, y)
end

-- A full-screen picture drawn scale times as large as its file.
local function Backdrop(screen, file, scale)
    local picture = screen:CreateAnimation(file)
    picture:SetXY(512, 384)
    picture:SetScale(scale)
    picture:SetZ(-10)
    return picture
end

-- ---- Progress ----

local function Progress()
    local player = GM:GetCurrPlayer()
    return player and player.gameState
end

function Sample.IsDone(step)
    local state = Progress()
    return state ~= nil and state:HasState(step)
end

function Sample.MarkDone(step)
    local state = Progress()
    if state then
        state:SetState(step, "done")
        GM:SavePlayers()
    end
    Log("done: " .. step)
end

function Sample.NextStep()
    for _, step in ipairs(ROUTE) do
        if not Sample.IsDone(step) then
            return step
        end
    end
    return "Credits"
end

-- ---- Logo and movie ----

function Sample.Start()
    PlayMusic("theme", true)
    Sample.ShowLogo()
end

function Sample.ShowLogo()
    if not CreateLogoScreen then
        return Sample.ShowIntro()
    end
    local logo = CreateLogoScreen("logo")
    logo:SetDuration(2.0)
    logo:SetLogo("data/Resource/logo.png")
    logo:Show()
    GM:SetCurrentScreen(logo)
    Sample.Enter("logo")
end

function Sample.ShowIntro()
    if not CreateMovieScreen then
        return Sample.ShowPlayers()
    end
    local intro = CreateMovieScreen("intro", false)
    intro:SetDuration(3.0)
    local movie = CreateMovieEntity()
    intro:AttachElement(movie)
    movie:SetXY(512, 384)
    movie:SetScale(4)
    movie:PlayMovie("data/Movies/clip.ogv", "")
    intro:Show()
    GM:SetCurrentScreen(intro)
    Sample.Enter("intro")
end

function Sample.MovieScreenFinished(name)
    if name == "logo" then
        Sample.ShowIntro()
    elseif name == "intro" then
        Sample.ShowPlayers()
    end
end

-- ---- Players ----

local function EnsurePlayer(name)
    if GM:GetCurrPlayer() then
        return
    end
    if GM:GetProfilesCount() == 0 then
        GM:AddPlayer(name)
    end
    -- A player that could not be written is not made: play goes on unsaved.
    local last = GM:GetLastPlayer()
    if last then
        GM:SetCurrPlayer(last.name, true)
    end
end

function Sample.ShowPlayers()
    if not CreatePlayersScreen then
        EnsurePlayer("Player")
        return Sample.ShowMenu()
    end
    local screen = CreatePlayersScreen()
    local players = {screen = screen}
    Sample.players = players
    Backdrop(screen, "data/Resource/courtyard.png", 2)
    Sample.Label(screen, FONT, GetString("PLAYERS_TITLE"), 512, 90, "0xFFFFE080", 1.5)
    players.field = CreateTextField()
    players.field:SetName("name")
    players.field:SetAttribute("Font name", NAME_FONT)
    players.field:AttachTo(screen)
    players.field:SetRect(387, 140, 250, 36)
    players.field:SetMaxLength(16)
    players.field:SetEditable(true)
    players.field:SetZ(5)
    players.problem = Sample.Label(screen, SMALL_FONT, "", 512, 590, "0xFFFF9080")
    players.new = Sample.Button(screen, "New", "PLAYERS_NEW", 412, 640, "SamplePlayersNew", screen)
    players.ok = Sample.Button(screen, "OK", "PLAYERS_OK", 612, 640, "SamplePlayersOK", screen)
    inputPlayerNameScreen = screen
    GM:SetCurrentScreen(screen)
    Sample.Enter("players")
end

-- "New player" takes the typed name only while it names nobody yet.
function Sample.PlayersNameChanged()
    local players = Sample.players
    if players then
        local name = players.field:GetText()
        players.new:SetEnabled(name ~= "" and GM:GetPlayer(name) == nil)
    end
end

function SamplePlayersNew()
    local players = Sample.players
    local name = players.field:GetText()
    if name == "" then
        return
    end
    if not GM:AddPlayer(name) then
        players.problem:SetText(GetString("PLAYERS_NOT_SAVED"))
        return
    end
    players.problem:SetText("")
    GM:SetCurrPlayer(name, true)
    players.field:SetText("")
    players.screen:ReloadData()
    Log("new player: " .. name)
end

function SamplePlayersOK()
    local players = Sample.players
    if players.screen:GetSelectedPlayer() == "" then
        return
    end
    players.screen:PerformOK()
    inputPlayerNameScreen = nil
    Sample.players = nil
    players.screen:ScreenDestroy()
    Log("player: " .. GM:GetCurrPlayer().name)
    Sample.ShowMenu()
end

-- ---- Menu ----

function Sample.ShowMenu()
    EnsurePlayer("Player")
    local menu = CreateMenuScreen and CreateMenuScreen("MenuScreen") or CreateScreen()
    Sample.menu = {screen = menu}
    Backdrop(menu, "data/Resource/scene.png", 4)
    Sample.Label(menu, FONT, GetString("MENU_TITLE"), 512, 60, "0xFFFFE080", 2)
    local next = Sample.NextStep()
    local player = GM:GetCurrPlayer()
    local who = player and player.name .. ": " or ""
    Sample.Label(menu, SMALL_FONT, who .. GetString(NEXT_TEXT[next]), 512, 120, "0xFFC0D8FF")
    Sample.Button(menu, "Play", "MENU_PLAY", 512, 300, "SampleMenuPlay", menu)
    Sample.Button(menu, "Credits", "MENU_CREDITS", 512, 370, "SampleMenuCredits", menu)
    Sample.Button(menu, "Players", "MENU_PLAYERS", 512, 440, "SampleMenuPlayers", menu)
    Sample.Button(menu, "Exit", "MENU_EXIT", 512, 510, "SampleMenuExit", menu)
    Sample.ShowEmblem(menu)
    GM:SetCurrentScreen(menu)
    Sample.Enter("menu")
end

-- Rows the emblem's commands write while one menu shows it; the others are
-- counted in one row when the menu goes, so that no movie floods the log.
local EMBLEM_ROWS = 500

-- The Flash emblem: a turning star behind a button that answers through
-- FSCommand.
function Sample.ShowEmblem(menu)
    local status = Sample.Label(menu, SMALL_FONT, GetString("MENU_EMBLEM"), 175, 380, "0xFFFFE080")
    status:SetVisible(false)
    Sample.emblemListener = {
        commands = 0,
        FSCommand = function(self, command, value)
            self.commands = self.commands + 1
            if self.commands <= EMBLEM_ROWS then
                Log("emblem: " .. command .. " " .. value)
            end
            if command == "emblem" then
                Sample.emblemPresses = Sample.emblemPresses + 1
                status:SetVisible(true)
                PlaySound("BtnPress")
            end
        end,
    }
    local emblem = CFlashEntity()
    if emblem:Start("data/Flash/emblem.swf", 140, 280, 160, 160, Sample.emblemListener) then
        menu:AttachElement(emblem)
        emblem:SetZ(3)
    end
end

local function LeaveMenu()
    local unlogged = Sample.emblemListener and Sample.emblemListener.commands - EMBLEM_ROWS or 0
    if unlogged > 0 then
        Log("emblem: " .. unlogged .. " more commands were not logged (a menu logs " .. EMBLEM_ROWS .. ")")
    end
    Sample.menu.screen:ScreenDestroy()
    Sample.menu = nil
end

-- A level needs the level screen and its three parts.
function Sample.LevelsAvailable()
    return StartLevelLoading ~= nil and CPlayField ~= nil and CPanel ~= nil and CInventory ~= nil
end

function SampleMenuPlay()
    local step = Sample.NextStep()
    if step == "MiniGame" then
        LeaveMenu()
        Sample.ShowMiniGame()
    elseif step == "Credits" then
        LeaveMenu()
        Sample.ShowCredits()
    elseif Sample.LevelsAvailable() then
        LeaveMenu()
        Sample.ShowLoading(step)
    else
        Log("this build has no level screens")
    end
end

function SampleMenuCredits()
    if CreateCreditsScreen then
        LeaveMenu()
        Sample.ShowCredits()
    end
end

function SampleMenuPlayers()
    if CreatePlayersScreen then
        LeaveMenu()
        Sample.ShowPlayers()
    end
end

function SampleMenuExit()
    Log("exit")
    APP:PerformExit()
end

-- ---- Loading and levels ----

function Sample.ShowLoading(level)
    Sample.pendingLevel = level
    if not CreateLoadScreen then
        return Sample.StartLevel(level)
    end
    local screen = CreateLoadScreen("loading")
    Backdrop(screen, "data/Resource/courtyard.png", 2)
    local bar = CreateProgressBar()
    bar:SetBackgroundTexture("data/Resource/slider_track.png")
    bar:SetProgressTexture("data/Resource/slider_fill.png")
    bar:SetRect(392, 640, 240, 16)
    screen:SetProgressBar(bar)
    screen:Show()
    GM:SetCurrentScreen(screen)
    Sample.Enter("loading")
end

function Sample.StartLevel(level)
    Sample.levelName = level
    StartLevelLoading(level, "data/Scripts/levels/" .. level .. ".lua", true, "", 0.3, 1.0)
    Sample.Enter("level loading")
end

function Sample.DestroyLevel()
    local screen = Sample.levelScreen
    Sample.levelScreen = nil
    Sample.levelObject = nil
    if screen then
        screen:DestroySelf()
    end
end

-- The level's last step is done: its progress is kept and the next screen
-- follows.
function Sample.LevelDone(level)
    Sample.MarkDone(level)
    Sample.DestroyLevel()
    if level == "LevelA" then
        Sample.ShowMiniGame()
    else
        Sample.ShowCredits()
    end
end

function Sample.PauseLevel()
    if Sample.levelScreen then
        Sample.levelScreen:ButtonPress("Pause")
    end
end

-- ---- Mini-game, credits, messages ----

function Sample.ShowMiniGame()
    if not CreateScriptedScreen then
        Sample.MarkDone("MiniGame")
        return Sample.ShowMenu()
    end
    local screen = CreateScriptedScreen("data/Scripts/screens/MiniGame.lua", "MiniGame")
    Sample.miniGameScreen = screen
    GM:SetCurrentScreen(screen)
    Sample.Enter("minigame")
end

function Sample.MiniGameSolved()
    Sample.MarkDone("MiniGame")
    local screen = Sample.miniGameScreen
    Sample.miniGameScreen = nil
    screen:ScreenDestroy()
    Sample.ShowMenu()
end

function Sample.ShowCredits()
    if not CreateCreditsScreen then
        return Sample.ShowMenu()
    end
    local credits = CreateCreditsScreen()
    credits:SetSpeed(150)
    Sample.Button(credits, "Back", "CREDITS_BACK", 900, 720, nil, credits)
    GM:SetCurrentScreen(credits)
    Sample.Enter("credits")
end

function Sample.ScreenDidFinish(screen)
    local name = screen:GetName()
    if name == "loading" and Sample.pendingLevel then
        local level = Sample.pendingLevel
        Sample.pendingLevel = nil
        Sample.StartLevel(level)
    elseif name == "credits" then
        -- The credits end while they are being deleted: the menu follows
        -- at the next timer update.
        GTimerDoString("Sample.ShowMenu()", 0)
    end
end

-- A message on top of everything for four seconds.
function Sample.ShowMessage(title, text)
    Log("message: " .. title .. ": " .. text)
    if Sample.messageLabel then
        Sample.messageLabel:Destroy()
    end
    local label = Sample.Label(nil, SMALL_FONT, title .. ": " .. text, 512, 20, "0xFFFFFFFF")
    label:SetLayer(60000)
    Sample.messageLabel = label
    GTimerDoString("if Sample.messageLabel then Sample.messageLabel:Destroy() Sample.messageLabel = nil end", 4)
end
