// Compositions on the real device through the script host: a parent and a
// child element on a sequence's timeline, sought forwards and backwards,
// played between two times, ended; and the faults of element links and
// sequence walks.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Engine/Composition/CompositionSequence.h"
#include "Norvane/Engine/GameObject/GameObjectBase.h"
#include "Norvane/Graphics/Animation.h"
#include "Norvane/Engine/RenderContext.h"
#include "support/PictureFixture.h"

namespace {

using namespace Norvane;
using TIRQFramework::CEntity;

const uint32_t Red = 0xFFFF0000;
const uint32_t Green = 0xFF00FF00;
// Steps of 1/64 s add up exactly.
const float kStep = 1.0f / 64.0f;

class CompositionTest : public testsupport::PictureFixture
{
protected:
    void SetUp() override
    {
        PictureFixture::SetUp();
        CRenderContext::SetDefault(&context);
        CScriptManager::ForgetReportedErrors();
        CScriptManager::SetConsole([this](const std::string& line) { console.push_back(line); }, [] {});
        red = PutPng("red.png", 8, 8, [](int, int) { return Red; });
        green = PutPng("green.png", 4, 4, [](int, int) { return Green; });
        root = new CEntity;
        engine.Manager().RegisterEntity(root);
        luabind::globals(L())["root"] = root;
        Run("red, green = '" + red + "', '" + green + "' ends = 0 function CountEnd() ends = ends + 1 end");
    }

    void TearDown() override
    {
        Run("root, seq, outer, inner, parent, child, a, b, listener = nil"
            " CountEnd = nil collectgarbage('collect')");
        CScriptManager::SetConsole(nullptr, nullptr);
        CRenderContext::SetDefault(nullptr);
        PictureFixture::TearDown();
    }

    lua_State* L() { return CScriptManager::Instance()->GetState(); }
    void Run(const std::string& text) { CScriptManager::Instance()->DoString(text); }

    template <class T>
    T Global(const char* name)
    {
        return luabind::object_cast<T>(luabind::globals(L())[name]);
    }

    void Step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
            engine.Manager().Update(kStep);
    }

    std::vector<uint32_t> Draw()
    {
        context.AdvanceFrame();
        return Frame([this] { engine.Manager().Render(); });
    }

    // The parent square's x (its left edge) and the child's left edge and
    // top in the frame, -1 when not found.
    struct Placement {
        int parentX, childX, childY;
    };
    Placement Find()
    {
        const std::vector<uint32_t> pixels = Draw();
        Placement at{-1, -1, -1};
        for (int y = Height - 1; y >= 0; --y)
            for (int x = Width - 1; x >= 0; --x) {
                if (Pixel(pixels, x, y) == Red)
                    at.parentX = x;
                if (Pixel(pixels, x, y) == Green) {
                    at.childX = x;
                    at.childY = y;
                }
            }
        return at;
    }

    // A sequence of 2 s, attached under root, holding a red parent that
    // moves 20 px a second to the right and a green child 10 px right of it
    // that moves 10 px a second down.
    void BuildParentAndChild()
    {
        Run("seq = CreateCompositionSequence() seq:SetDuration(2) seq:SetDestroysOnEnd(false)"
            " seq:SetEndAction('CountEnd') seq:AttachTo(root)"
            " parent = CreateCompositionElement(red) parent:SetName('parent')"
            " child = CreateCompositionElement(green) child:SetName('child') child:SetXY(10, 0)"
            " parent:GetEffector():SetKey(1, 0, 0) parent:GetEffector():SetKey(1, 2, 40)"
            " child:GetEffector():SetKey(2, 0, 0) child:GetEffector():SetKey(2, 2, 20)"
            " seq:AddElement(parent) seq:AddElement(child) seq:RegisterParentInfo('child', 'parent')");
        ASSERT_TRUE(console.empty()) << console.front();
    }

    CRenderContext context;
    std::vector<std::string> console;
    std::string red, green;
    CEntity* root = nullptr;
};

TEST_F(CompositionTest, ParentAndChildSoughtForwardsAndBackwardsLandOnTheirExactPlaces)
{
    BuildParentAndChild();
    struct Seek {
        float time;
        Placement at;
    };
    const Seek seeks[] = {{1.5f, {30, 40, 15}}, {0.5f, {10, 20, 5}}, {2.0f, {40, 50, 20}}, {0.0f, {0, 10, 0}},
                          {1.0f, {20, 30, 10}}};
    for (const Seek& seek : seeks) {
        Run("seq:Rewind(" + std::to_string(seek.time) + ")");
        const Placement at = Find();
        EXPECT_EQ(seek.at.parentX, at.parentX) << "at " << seek.time;
        EXPECT_EQ(seek.at.childX, at.childX) << "at " << seek.time;
        EXPECT_EQ(seek.at.childY, at.childY) << "at " << seek.time;
    }
    Run("seq:Rewind(true)");
    EXPECT_EQ(40, Find().parentX);
    Run("seq:Rewind(false)");
    EXPECT_EQ(0, Find().parentX);
    EXPECT_TRUE(console.empty()) << console.front();
}

TEST_F(CompositionTest, PlayFromHoldsAtTheUntilTimeAndTheEndActionRunsOnce)
{
    BuildParentAndChild();
    CCompositionSequence* seq = Global<CCompositionSequence*>("seq");
    Step();  // the sequence is admitted
    Run("seq:PlayFrom(0.5, 1.0)");
    EXPECT_EQ(10, Find().parentX);
    Step(31);
    EXPECT_FALSE(seq->IsHeld());
    Step();
    EXPECT_TRUE(seq->IsHeld());
    EXPECT_EQ(1.0f, seq->GetCurrentTime());
    Step(20);
    EXPECT_EQ(1.0f, seq->GetCurrentTime());
    const Placement held = Find();
    EXPECT_EQ(20, held.parentX);
    EXPECT_EQ(10, held.childY);

    Run("seq:Resume()");
    Step(64);  // exactly 2 s: not over yet
    EXPECT_EQ(0, Global<int>("ends"));
    Step();
    EXPECT_EQ(1, Global<int>("ends"));
    Step(10);
    EXPECT_EQ(1, Global<int>("ends"));
    EXPECT_TRUE(seq->GetPausedFlag());
    EXPECT_EQ(40, Find().parentX);  // stays on its last state

    // A seek after the end does not end the play again.
    Run("seq:Rewind(1.25)");
    Step(3);
    EXPECT_EQ(1, Global<int>("ends"));
    EXPECT_EQ(25, Find().parentX);
    EXPECT_TRUE(console.empty()) << console.front();
}

TEST_F(CompositionTest, FailingEndActionIsReportedAndTheSequenceGoesOn)
{
    Run("seq = CreateCompositionSequence() seq:SetDuration(0.25) seq:SetEndAction('NoSuchFunction')"
        " seq:AttachTo(root) a = CreateCompositionElement(red) seq:AddElement(a)"
        " listener = {} function listener:Done() ends = ends + 1 error('done failed') end"
        " outer = CreateCompositionSequence() outer:SetDuration(0.25) outer:SetDestroysOnEnd(false)"
        " outer:SetEndAction('Done', listener) outer:AttachTo(root)");
    Step();
    Run("seq:Play() outer:Play()");
    Step(20);
    ASSERT_EQ(2u, console.size());
    EXPECT_EQ(1, Global<int>("ends"));
    const int failed = console[0].find("done failed") != std::string::npos ? 0 : 1;
    EXPECT_NE(std::string::npos, console[failed].find("done failed"));
    EXPECT_NE(std::string::npos, console[1 - failed].find("attempt to call a nil value")) << console[1 - failed];
    console.clear();
    // Both went on to their end states: one destroyed and deleted, the
    // other paused and still there.
    CCompositionSequence* outer = Global<CCompositionSequence*>("outer");
    EXPECT_TRUE(outer->GetPausedFlag());
    Run("assert(not pcall(function() return seq:GetDuration() end))");
    Step(5);
    EXPECT_EQ(1, Global<int>("ends"));
    EXPECT_TRUE(console.empty()) << console.front();
}

TEST_F(CompositionTest, NestedSequenceRemovedByItsOwnEndActionLeavesTheWalkWhole)
{
    Run("outer = CreateCompositionSequence() outer:SetDuration(4) outer:AttachTo(root)"
        " inner = CreateCompositionSequence() inner:SetDuration(0.25)"
        " inner:SetEndAction('RemoveInner')"
        " function RemoveInner() outer:RemoveElement(inner) ends = ends + 1 end"
        " a = CreateCompositionElement(red) a:GetEffector():SetKey(1, 0, 0) a:GetEffector():SetKey(1, 4, 40)"
        " inner:AddElement(CreateCompositionElement(green))"
        " outer:AddElement(inner) outer:AddElement(a)");
    CCompositionSequence* outer = Global<CCompositionSequence*>("outer");
    Step();
    Run("outer:Play() inner:Play()");
    const int live = TIRQFramework::CCountBase::GetCount();
    Step(32);
    EXPECT_EQ(1, Global<int>("ends"));
    EXPECT_EQ(1u, outer->GetElements().size());
    // The inner sequence, its element and their effectors are gone.
    EXPECT_EQ(live - 4, TIRQFramework::CCountBase::GetCount());
    Run("assert(not pcall(function() return inner:GetDuration() end))");
    EXPECT_EQ(0.5f, outer->GetCurrentTime());
    EXPECT_EQ(5, Find().parentX);
    EXPECT_TRUE(console.empty()) << console.front();
}

TEST_F(CompositionTest, NestedSequenceWithALifeWindowIsDrawnByItsOuterSequenceOnlyInsideTheWindow)
{
    const std::string white = PutPng("white.png", 8, 8, [](int, int) { return 0xFFFFFFFFu; });
    Run("outer = CreateCompositionSequence() outer:SetDuration(4) outer:AttachTo(root)"
        " inner = CreateCompositionSequence() inner:SetDuration(4) inner:GetEffector():SetLifeTime(1, 2)"
        " a = CreateCompositionElement('" + white + "') a:SetXY(4, 4)"
        " a:GetEffector():SetKey(4, 0, 0.5) a:GetEffector():SetKey(4, 4, 0.5)"
        " inner:AddElement(a) outer:AddElement(inner)");
    Step();
    Run("outer:Play() inner:Play()");
    struct Moment {
        int frames;  // stepped since the one before
        int grey;    // the element's red channel
    };
    const Moment moments[] = {{32, 0}, {64, 0x80}, {64, 0}};  // 0.5 s, 1.5 s, 2.5 s
    for (const Moment& m : moments) {
        Step(m.frames);
        const uint32_t pixel = Pixel(Draw(), 4, 4);
        EXPECT_NEAR(m.grey, static_cast<int>((pixel >> 16) & 0xFF), 1) << std::hex << pixel;
    }
    EXPECT_TRUE(console.empty()) << console.front();
}

// A 2 s sequence under root with the settings given, holding a red element
// that moves 20 px a second to the right, played once admitted; then frames
// are stepped and the element's left edge read at each checkpoint (-1: not
// drawn, the sequence gone).
TEST_F(CompositionTest, SpeedDelayCyclicPlayAndTheDefaultEndOverTime)
{
    struct Checkpoint {
        int frames;  // stepped since the one before
        int x;
        int ends;
    };
    struct Case {
        const char* name;
        const char* settings;
        const char* play;
        std::vector<Checkpoint> checkpoints;
    };
    const Case cases[] = {
        {"defaults: destroyed after the duration, the end action once", "", "seq:Play()",
         {{64, 20, 0}, {64, 40, 0}, {1, -1, 1}, {10, -1, 1}}},
        {"speed 2: twice as fast, over after one second", "seq:SetSpeed(2)", "seq:Play()",
         {{32, 20, 0}, {32, 40, 0}, {1, -1, 1}}},
        {"delayed start: nothing moves for a second, then it plays from the start", "", "seq:PlayWithDelay(1)",
         {{63, 0, 0}, {33, 10, 0}, {95, 40, 0}, {1, -1, 1}}},
        {"cyclic: starts over and never ends", "seq:SetCyclic(true)", "seq:Play()",
         {{128, 40, 0}, {1, 0, 0}, {32, 10, 0}, {2 * 129, 10, 0}}},  // a cycle is 129 frames
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run(std::string("seq = CreateCompositionSequence() seq:SetDuration(2) seq:SetEndAction('CountEnd')"
                        " seq:AttachTo(root) a = CreateCompositionElement(red)"
                        " a:GetEffector():SetKey(1, 0, 0) a:GetEffector():SetKey(1, 2, 40) seq:AddElement(a) ") +
            c.settings + " ends = 0");
        Step();
        Run(c.play);
        int stepped = 0;
        for (const Checkpoint& point : c.checkpoints) {
            Step(point.frames);
            stepped += point.frames;
            EXPECT_EQ(point.x, Find().parentX) << "after " << stepped << " frames";
            EXPECT_EQ(point.ends, Global<int>("ends")) << "after " << stepped << " frames";
        }
        Run("pcall(function() seq:Destroy() end) seq, a = nil collectgarbage('collect')");
        Step();
    }
    EXPECT_TRUE(console.empty()) << console.front();
}

TEST_F(CompositionTest, ElementsTakeTheSequencesOpacityUnlessToldNotToAndItsBlendColour)
{
    const std::string white = PutPng("white.png", 8, 8, [](int, int) { return 0xFFFFFFFFu; });
    struct Case {
        const char* name;
        const char* settings;
        uint32_t pixel;  // the element's colour on black
    };
    const Case cases[] = {
        {"half opaque sequence", "seq:SetOpacity(0.5)", 0xFF808080},
        {"its opacity not considered", "seq:SetOpacity(0.5) seq:SetConsiderParentOpacity(false)", 0xFFFFFFFF},
        {"clear sequence", "seq:SetOpacity(0)", 0xFF000000},
        {"clear sequence, its opacity not considered", "seq:SetOpacity(0) seq:SetConsiderParentOpacity(false)",
         0xFFFFFFFF},
        {"blend colour", "seq:SetBlendColor(0xFF00FF00)", 0xFF00FF00},
        {"half clear blend colour", "seq:SetBlendColor(0x8000FF00)", 0xFF008000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run("seq = CreateCompositionSequence() seq:AttachTo(root) a = CreateCompositionElement('" + white +
            "') seq:AddElement(a) " + c.settings);
        Step();
        const uint32_t pixel = Pixel(Draw(), 4, 4);
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(int((c.pixel >> shift) & 0xFF), int((pixel >> shift) & 0xFF), 1) << std::hex << pixel;
        Run("pcall(function() seq:Destroy() end) seq, a = nil collectgarbage('collect')");
        Step();
    }
    EXPECT_TRUE(console.empty()) << console.front();
}

TEST_F(CompositionTest, SequenceSpeedsThatAreNoNumberOrNegativeAreRefusedWithAWarning)
{
    CCompositionSequence sequence;
    sequence.SetSpeed(3);
    for (float speed : {std::nanf(""), INFINITY, -INFINITY, -1.0f})
        sequence.SetSpeed(speed);
    EXPECT_EQ(3.0f, sequence.GetSpeed());
    EXPECT_EQ(4, CountOf(log.Text(), "CCompositionSequence::SetSpeed(float): the speed")) << log.Text();
}

TEST_F(CompositionTest, ElementLinksRefuseCyclesAndForgetDeletedParents)
{
    auto a = std::make_shared<CCompositionElement>(nullptr);
    auto b = std::make_shared<CCompositionElement>(nullptr);
    CCompositionElement c(nullptr);
    b->SetParentElement(a.get());
    c.SetParentElement(b.get());
    a->SetParentElement(&c);  // a -> c -> b -> a
    EXPECT_EQ(nullptr, a->GetParentElement());
    a->SetParentElement(a.get());
    EXPECT_EQ(nullptr, a->GetParentElement());
    EXPECT_NE(std::string::npos, log.Text().find("its own ancestor"));

    b.reset();  // c's parent is deleted
    EXPECT_EQ(nullptr, c.GetParentElement());
    context.AdvanceFrame();
    c.SetXY(5, 6);
    c.Render();  // no parent to reach any more
    EXPECT_EQ(5.0f, c.GetWorldMatrix().tx);

    // A sequence never holds itself, directly or through another.
    auto outer = std::make_shared<CCompositionSequence>();
    auto inner = std::make_shared<CCompositionSequence>();
    outer->AddElement(inner.get());
    inner->AddElement(outer.get());
    outer->AddElement(outer.get());
    EXPECT_TRUE(inner->GetElements().empty());
    EXPECT_EQ(1u, outer->GetElements().size());
}

// An element held by a sequence is drawn by the sequence alone, also when a
// script makes it an entity child of something the manager draws, in either
// order and after the draw registrations are refreshed; drawn twice at half
// opacity it would read 0xBF instead of 0x80.
TEST_F(CompositionTest, HeldElementAttachedToADrawnEntityIsDrawnOnce)
{
    const std::string white = PutPng("white.png", 8, 8, [](int, int) { return 0xFFFFFFFFu; });
    struct Case {
        const char* name;
        const char* build;
    };
    const Case cases[] = {
        {"nested sequence attached after it was added", "outer:AddElement(inner) inner:AttachTo(root)"},
        {"nested sequence attached before it was added, the tree shown again",
         "inner:AttachTo(root) outer:AddElement(inner) root:Hide() root:Show()"},
        {"element attached after it was added", "outer:AddElement(inner) a:AttachTo(root)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run("outer = CreateCompositionSequence() outer:AttachTo(root) outer:SetOpacity(0.5)"
            " inner = CreateCompositionSequence() a = CreateCompositionElement('" + white +
            "') a:SetXY(4, 4) inner:AddElement(a) " + c.build);
        Step(2);
        const uint32_t pixel = Pixel(Draw(), 4, 4);
        EXPECT_NEAR(0x80, static_cast<int>((pixel >> 16) & 0xFF), 1) << std::hex << pixel;
        Run("outer:Destroy() outer, inner, a = nil collectgarbage('collect')");
        Step(2);
    }
    EXPECT_TRUE(console.empty()) << console.front();
}

// An element given a picture that a game object owns shows a copy of its
// own: neither deletes what the other shows.
TEST_F(CompositionTest, ElementGivenAPictureWithAnOwnerShowsItsOwnCopy)
{
    // The manager owns the object.
    CGameObjectBase* object =
        new CGameObjectBase("object", CreateAnimationByTextureName(red), 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    auto element = std::make_unique<CCompositionElement>(object->GetAnimation());
    ASSERT_NE(nullptr, element->GetTexture());
    EXPECT_NE(object->GetAnimation(), element->GetTexture());
    element->SetXY(4, 4);
    object->Destroy();
    Step(2);
    context.AdvanceFrame();
    EXPECT_EQ(Red, Pixel(Frame([&] { element->Render(); }), 4, 4));
    element.reset();
}

TEST_F(CompositionTest, SynchronisedFrameFollowsTheLifeWindow)
{
    const std::string strip = PutPng("strip.png", 40, 4, [](int x, int) { return 0xFF000000u | uint32_t(x); });
    struct Case {
        bool reverse;
        float time;
        int frame;
    };
    const Case cases[] = {{false, 1.5f, 5}, {false, 1.25f, 2}, {false, 1.0f, 0}, {false, 2.0f, 9},
                          {true, 1.5f, 5},  {true, 1.25f, 7},  {true, 1.0f, 9},  {true, 2.0f, 0}};
    for (const Case& c : cases) {
        CAnimation* animation = CreateAnimationByTextureName(strip);
        animation->SetTextureRect(0, 0, 4, 4);
        animation->SetFrames(10);
        animation->SetMode(c.reverse ? PALANIM_REVERSE : PALANIM_FORWARD);
        CCompositionElement element(animation);
        element.SetFrameSynchronizationActive(true);
        element.GetEffector()->SetLifeTime(1.0f, 2.0f);
        element.SetTime(c.time);
        EXPECT_TRUE(element.IsTimelineVisible());
        EXPECT_EQ(c.frame, animation->GetFrame()) << (c.reverse ? "reverse " : "") << "at " << c.time;
    }
}

TEST_F(CompositionTest, VisibleRectangleClipsTheElements)
{
    const std::string big = PutPng("big.png", Width, Height, [](int, int) { return Red; });
    Run("seq = CreateCompositionSequence() seq:SetXY(32, 24) seq:SetVisibleRect(8, 4) seq:AttachTo(root)"
        " a = CreateCompositionElement('" + big + "') seq:AddElement(a)");
    Step();
    const std::vector<uint32_t> pixels = Draw();
    EXPECT_EQ(16 * 8, Count(pixels, Red));
    EXPECT_EQ(Red, Pixel(pixels, 24, 20));
    EXPECT_EQ(Black, Pixel(pixels, 23, 20));
    EXPECT_EQ(Black, Pixel(pixels, 40, 27));
    Run("seq:SetVisibleRect(0, 0)");
    EXPECT_EQ(Width * Height, Count(Draw(), Red));
    EXPECT_TRUE(console.empty()) << console.front();
}

TEST_F(CompositionTest, ElementEffectorStoppedByTheScriptStandsStill)
{
    Run("a = CreateCompositionElement(red) a:GetEffector():SetKey(1, 0, 0) a:GetEffector():SetKey(1, 1, 64)"
        " a:GetEffector():Play()");
    CCompositionElement* a = Global<CCompositionElement*>("a");
    a->Update(0.25f);
    EXPECT_EQ(16.0f, a->GetX());
    Run("a:GetEffector():Stop()");
    a->Update(0.25f);
    EXPECT_EQ(16.0f, a->GetX());
    Run("a:GetEffector():Go()");
    a->Update(0.25f);
    EXPECT_EQ(32.0f, a->GetX());
    EXPECT_TRUE(console.empty()) << console.front();
}

TEST_F(CompositionTest, ManagerGivesBackAnElementInEveryStateOfItsPass)
{
    // Pending, admitted, and admitted while the manager's update walks.
    Run("a = CreateCompositionElement(red) seq = CreateCompositionSequence() seq:AddElement(a)");
    CCompositionElement* a = Global<CCompositionElement*>("a");
    EXPECT_FALSE(a->IsRegistered());
    Run("b = CreateCompositionElement(green)");
    CCompositionElement* b = Global<CCompositionElement*>("b");
    Step();
    EXPECT_TRUE(b->IsRegistered());
    const size_t admitted = engine.Manager().GetEntities().size();

    struct Taker : CEntity {
        CCompositionSequence* seq;
        CCompositionElement* element;
        void Update(float) override
        {
            if (element)
                seq->AddElement(element);
            element = nullptr;
        }
    };
    CCompositionSequence* seq = Global<CCompositionSequence*>("seq");
    Taker* taker = new Taker;
    taker->seq = seq;
    taker->element = b;
    engine.Manager().RegisterEntity(taker);
    Step();  // admitted
    Step();  // takes b from the manager while it walks
    EXPECT_FALSE(b->IsRegistered());
    EXPECT_EQ(admitted, engine.Manager().GetEntities().size());
    EXPECT_EQ(2u, seq->GetElements().size());
    Step();
    Run("seq:AttachTo(root)");
    Step();
    EXPECT_TRUE(console.empty()) << console.front();
}

TEST_F(CompositionTest, SequenceNeverAttachedIsDeletedWithItsElementsWhenDestroyed)
{
    // A cut-scene built and then given up before it was shown.
    Run("seq = CreateCompositionSequence() seq:AddElement(CreateCompositionElement(red))");
    Step();
    const int live = TIRQFramework::CCountBase::GetCount();
    Run("seq:Destroy() seq = nil collectgarbage('collect')");
    Step(2);
    // The sequence, its element and their effectors are gone.
    EXPECT_EQ(live - 4, TIRQFramework::CCountBase::GetCount());
    EXPECT_TRUE(console.empty()) << console.front();
}

TEST_F(CompositionTest, SequenceWaitsUndrawnUntilAttachedAndKeepsItsVisibilityWish)
{
    Run("seq = CreateCompositionSequence() a = CreateCompositionElement(red) a:SetXY(20, 20) seq:AddElement(a)");
    Step();
    EXPECT_EQ(-1, Find().parentX) << "not drawn before it is attached";
    Run("seq:AttachTo(root)");
    Step();
    EXPECT_EQ(20, Find().parentX);

    Run("hidden = CreateCompositionSequence() b = CreateCompositionElement(green) hidden:AddElement(b)"
        " hidden:SetVisible(false) hidden:AttachTo(root) seq:Destroy()");
    Step(2);
    const std::vector<uint32_t> pixels = Draw();
    EXPECT_EQ(0, std::count(pixels.begin(), pixels.end(), Green)) << "hidden before it was attached";
    Run("hidden, b = nil");
    EXPECT_TRUE(console.empty()) << console.front();
}

}  // namespace

TEST_F(CompositionTest, SequenceKeepsItsActivityWishUntilAttachedAndRunsOnlyThen)
{
    Run("stopped = CreateCompositionSequence() stopped:SetDuration(4) stopped:SetDestroysOnEnd(false)"
        " stopped:SetActive(false) stopped:Play()"
        " started = CreateCompositionSequence() started:SetDuration(4) started:SetDestroysOnEnd(false)"
        " started:SetActive(true) started:Play()");
    Step(3);
    Run("early = started:GetCurrentTime()");
    EXPECT_EQ(0.0f, Global<float>("early")) << "runs before it is attached";

    Run("stopped:AttachTo(root) started:AttachTo(root)");
    Step(3);
    Run("stoppedTime, startedTime = stopped:GetCurrentTime(), started:GetCurrentTime()"
        " stoppedActive = stopped:IsActive()");
    EXPECT_EQ(0.0f, Global<float>("stoppedTime")) << "set going by its attachment";
    EXPECT_FALSE(Global<bool>("stoppedActive"));
    EXPECT_GT(Global<float>("startedTime"), 0.0f);
    Run("stopped:SetActive(true)");
    Step();
    Run("stoppedTime = stopped:GetCurrentTime()");
    EXPECT_GT(Global<float>("stoppedTime"), 0.0f);
    Run("stopped:Destroy() started:Destroy() stopped, started = nil");
    EXPECT_TRUE(console.empty()) << console.front();
}
