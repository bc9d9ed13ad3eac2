// The mouse cursor as a script entity, on a started platform layer whose
// frames are driven one by one with queued input events.

#include "Norvane/Engine/MouseHolder.h"
#include "support/EngineFrame.h"
#include "support/EngineFrameFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Norvane::CMouseHolder;

class MouseHolderTest : public EngineFrameFixture
{
protected:
    void SetUp() override
    {
        EngineFrameFixture::SetUp();
        luabind::globals(scripts->GetState())["MouseHolder"] = CMouseHolder::Instance();
        RunFrame();  // admits the holder
    }

    void TearDown() override
    {
        luabind::globals(scripts->GetState())["MouseHolder"] = luabind::object();
        EngineFrameFixture::TearDown();
    }

    std::vector<float> EngineMouse() const { return {engine->GetMouseX(), engine->GetMouseY()}; }

    std::vector<float> HolderPosition()
    {
        CMouseHolder* holder = CMouseHolder::Instance();
        return {holder->GetX(), holder->GetY()};
    }

};

TEST_F(MouseHolderTest, UpdateCopiesTheCursorPosition)
{
    sdl_events::PushMotion(40, 25);
    RunFrame();
    EXPECT_EQ((std::vector<float>{40, 25}), HolderPosition());
    scripts->DoString("assert(MouseHolder:GetX() == 40 and MouseHolder:GetY() == 25)");
}

TEST_F(MouseHolderTest, ScriptMoveWhileActiveWarpsTheCursorAndHoldsForTheNextFrame)
{
    RunFrame([this] {
        ASSERT_TRUE(pal->System_IsActive());
        scripts->DoString("MouseHolder:SetXY(30, 20)");
        // What is updated later in this frame sees the new position at once.
        EXPECT_EQ((std::vector<float>{30, 20}), EngineMouse());
    });
    RunFrame();
    EXPECT_EQ((std::vector<float>{30, 20}), EngineMouse()) << "the cursor was not moved";
    EXPECT_EQ((std::vector<float>{30, 20}), HolderPosition());
    RunFrame();
    EXPECT_EQ((std::vector<float>{30, 20}), HolderPosition());
}

TEST_F(MouseHolderTest, ScriptMoveWhileInactiveChangesOnlyThisFramesPosition)
{
    sdl_events::PushMotion(40, 25);
    RunFrame();
    RunFrame([this] {
        SetActive(false);
        ASSERT_FALSE(pal->System_IsActive());
        scripts->DoString("MouseHolder:SetXY(5, 6)");
        EXPECT_EQ((std::vector<float>{5, 6}), EngineMouse());
    });
    RunFrame();
    EXPECT_EQ((std::vector<float>{40, 25}), EngineMouse()) << "the cursor moved while inactive";
    EXPECT_EQ((std::vector<float>{40, 25}), HolderPosition());
}

TEST_F(MouseHolderTest, EffectorOnTheHolderLeadsTheCursor)
{
    scripts->DoString("mover = CreateAnimationEffector() mover:AttachTo(MouseHolder)"
                      " mover:SetKey(1, 0, 10) mover:SetKey(1, 1, 50) mover:SetKey(2, 0, 10) mover:SetKey(2, 1, 30)"
                      " mover:Play()");
    testsupport::RunSteppedEngineFrame(pal, 0.0f);  // admits the effector
    const struct {
        float dt;
        float x, y;
    } steps[] = {{0.25f, 20, 15}, {0.25f, 30, 20}, {0.5f, 50, 30}, {0.25f, 50, 30}};
    for (const auto& step : steps) {
        testsupport::RunSteppedEngineFrame(pal, step.dt);
        // What the controls see in this frame, and the holder itself.
        EXPECT_EQ((std::vector<float>{step.x, step.y}), EngineMouse());
        EXPECT_EQ((std::vector<float>{step.x, step.y}), HolderPosition());
    }
    // The system cursor went there: the next frame reads it back.
    RunFrame();
    EXPECT_EQ((std::vector<float>{50, 30}), EngineMouse());
    float x = 0, y = 0;
    pal->Input_GetMousePos(&x, &y);
    EXPECT_EQ((std::vector<float>{50, 30}), (std::vector<float>{x, y}));
    scripts->DoString("mover:Destroy() mover = nil");
}

// Positions that no cursor can take (not numbers, infinite, beyond int)
// still move it, as far as it goes, and the frames go on.
TEST_F(MouseHolderTest, ScriptMovesBeyondAnyScreenLeaveTheCursorOnIt)
{
    const char* moves[] = {"0/0, 0/0", "1/0, -1/0", "-1/0, 1/0", "1e30, -1e30", "3e9, -3e9", "-2147483649, 2147483648"};
    for (const char* move : moves) {
        SCOPED_TRACE(move);
        RunFrame([&] { scripts->DoString(std::string("MouseHolder:SetXY(") + move + ")"); });
        RunFrame();
        float x = -1, y = -1;
        pal->Input_GetMousePos(&x, &y);
        EXPECT_TRUE(x >= 0 && x < pal->System_GetStateInt(PAL_SCREENWIDTH)) << x;
        EXPECT_TRUE(y >= 0 && y < pal->System_GetStateInt(PAL_SCREENHEIGHT)) << y;
    }
}

TEST_F(MouseHolderTest, InvisibleAndRemadeAfterItsManagerDeletedIt)
{
    CMouseHolder* holder = CMouseHolder::Instance();
    EXPECT_FALSE(holder->IsVisible());
    EXPECT_FALSE(holder->IsInDrawList());
    EXPECT_EQ(holder, CMouseHolder::Instance());
    EXPECT_EQ(std::vector<TIRQFramework::CEntity*>{holder}, engine->Manager().GetEntities());

    luabind::globals(scripts->GetState())["MouseHolder"] = luabind::object();
    engine = std::make_unique<testsupport::TestEngine>();  // the old manager deleted it
    CMouseHolder* remade = CMouseHolder::Instance();
    ASSERT_NE(nullptr, remade);
    RunFrame();
    EXPECT_EQ(std::vector<TIRQFramework::CEntity*>{remade}, engine->Manager().GetEntities());
}

}  // namespace
