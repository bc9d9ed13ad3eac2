-- The sample's demo scene: one of each kind of scene entity, built by
-- BuildDemoScene when the application starts.

local FONT = "data/FontUnicode/main.fnt"
local SMALL_FONT = "data/FontUnicode/default.fnt"

-- Track numbers and modes of the key-frame effector.
local TRACK_X, TRACK_Y, TRACK_ANGLE, TRACK_OPACITY, TRACK_SCALE = 1, 2, 3, 4, 5
local MODE_LOOP, MODE_PINGPONG = 4, 8

DemoScene = {}

-- The sounds and music load only where the script interface offers
-- loading; without it the scene runs silently.
function DemoScene.LoadSounds()
    if LoadSound then
        LoadSound("demo_click", "data/Sounds/click.wav")
    end
    if LoadMusic then
        LoadMusic("demo_theme", "data/Music/theme.ogg")
    end
end

local function Label(font, text, x, y, colour)
    return Sample.Label(nil, font, text, x, y, colour)
end

local function Background()
    local sky = CreateSpriteEntity()
    sky:SetSprite("scene")
    sky:SetXY(512, 384)
    sky:SetScale(4)
    sky:SetZ(-10)
    return sky
end

-- A gem that flies a loop over the sky, turning, growing and fading.
local function FlyingGem()
    local gem = CreateAnimationEntity()
    gem:SetAnimRef("Gem")
    gem:SetXY(200, 300)
    gem:Play()
    local path = CreateAnimationEffector()
    path:AttachTo(gem)
    local keys = {
        {0, 200, 300, 0, 1.0, 1.0},
        {1.5, 420, 220, 3.14, 0.6, 1.6},
        {3, 640, 300, 6.28, 1.0, 1.0},
    }
    for _, key in ipairs(keys) do
        local t = key[1]
        path:SetKey(TRACK_X, t, key[2])
        path:SetKey(TRACK_Y, t, key[3])
        path:SetKey(TRACK_ANGLE, t, key[4])
        path:SetKey(TRACK_OPACITY, t, key[5])
        path:SetKey(TRACK_SCALE, t, key[6])
    end
    path:SetMode(MODE_PINGPONG + MODE_LOOP)
    path:Play()
    return gem, path
end

-- A second gem, still, turning its frames in place.
local function SpinningGem()
    local gem = CreateAnimationEntity()
    gem:SetAnimRef("Gem")
    gem:SetXY(880, 300)
    gem:SetScaleXY(1.5, 1.5)
    gem:Play()
    return gem
end

function BuildDemoScene()
    local scene = DemoScene
    scene.background = Background()
    scene.title = Label(FONT, "Norvane Sample Scene", 512, 60, "0xFFFFE080")
    scene.title:SetScale(2)
    scene.subtitle = Label(SMALL_FONT, "sprites, effectors, controls, particles and a movie", 512, 110,
        "0xFFC0D8FF")

    scene.flyingGem, scene.path = FlyingGem()
    scene.spinningGem = SpinningGem()

    scene.clicks = 0
    scene.status = Label(SMALL_FONT, "Press the button", 512, 540, "0xFFFFFFFF")
    scene.button = CreateButton("DemoButtonUp", "DemoButtonOver", "DemoButtonDown", "demo_button", nil)
    scene.button:SetXY(512, 480)
    scene.button:SetZ(4)
    local caption = scene.button:GetCaption()
    caption:SetFont(FONT)
    caption:SetTextAlignment(2)
    scene.button:SetTitle("Click me")
    scene.button:SetAction("OnDemoButton")

    scene.volumeLabel = Label(SMALL_FONT, "Volume", 200, 600, "0xFFFFFFFF")
    scene.slider = CreateSlider()
    scene.slider:SetBackgroundTexture("data/Resource/slider_track.png")
    scene.slider:SetFillTexture("data/Resource/slider_fill.png")
    scene.slider:SetKnobTexture("data/Resource/slider_knob.png")
    scene.slider:SetKnobSize(28)
    scene.slider:SetRect(260, 590, 240, 16)
    scene.slider:SetValue(0.7)
    scene.slider:SetZ(4)
    scene.slider:SetAction("OnDemoSlider")

    scene.checkBox = CreateCheckBox()
    scene.checkBox:SetOnTexture("data/Resource/check_on.png")
    scene.checkBox:SetOffTexture("data/Resource/check_off.png")
    scene.checkBox:SetRect(600, 584, 32, 32)
    scene.checkBox:SetState(1)
    scene.checkBox:SetZ(4)
    scene.checkLabel = Label(SMALL_FONT, "Sparks", 690, 600, "0xFFFFFFFF")
    scene.checkBox:SetAction("OnDemoCheckBox")

    scene.sparks = CreateParticleSystemEntity("data/Particles/sparks.psi", "Spark")
    scene.sparks:SetXY(160, 700)
    scene.sparks:SetZ(3)

    scene.movie = CreateMovieEntity()
    scene.movie:SetXY(940, 700)
    scene.movie:SetZ(6)
    scene.movie:SetRepeat(true)
    scene.movie:PlayMovie("data/Movies/clip.ogv", "")

    scene.click = CreateSoundEntity("demo_click")
    scene.music = CreateMusicEntity("demo_theme")
    scene.music:SetVolume(scene.slider:GetValue())
    scene.music:PlayMusic(false)
end

function OnDemoButton()
    local scene = DemoScene
    scene.clicks = scene.clicks + 1
    scene.status:SetText(string.format("Pressed %d time%s", scene.clicks, scene.clicks == 1 and "" or "s"))
    scene.click:PlaySound(false)
end

function OnDemoSlider()
    local scene = DemoScene
    scene.music:SetVolume(scene.slider:GetValue())
end

function OnDemoCheckBox()
    local scene = DemoScene
    scene.sparks:SetGeneration(scene.checkBox:GetState() ~= 0)
end
