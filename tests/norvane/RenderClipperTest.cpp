// The clip rectangle mixed into entities: what reaches the real renderer,
// pixel by pixel, and what scripts see.

#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Engine/RenderClipper.h"
#include "platform/DrawingFixture.h"
#include "support/EntityTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Norvane::CRenderClipper;

const uint32_t kWhite = 0xFFFFFFFF;

class RenderClipperTest : public DrawingFixture
{
protected:
    void SetUp() override
    {
        DrawingFixture::SetUp();
        engine = std::make_unique<testsupport::TestEngine>();
    }

    void TearDown() override
    {
        engine.reset();
        DrawingFixture::TearDown();
    }

    // A frame with a white quad over the whole screen drawn through the
    // clipper as a user draws: only when BeginClipping allows it. A second
    // white quad after EndClipping shows whether clipping leaked.
    std::vector<uint32_t> ClippedFrame(const CRenderClipper& clipper, bool drawAfter = false)
    {
        return Frame([&] {
            const palQuad quad = Quad(0, 0, Width, Height, kWhite);
            if (clipper.BeginClipping())
                pal->Gfx_RenderQuad(&quad);
            clipper.EndClipping();
            if (drawAfter)
                pal->Gfx_RenderQuad(&quad);
        });
    }

    std::unique_ptr<testsupport::TestEngine> engine;
};

TEST_F(RenderClipperTest, DrawsInsideTheTruncatedRectangleOnly)
{
    struct Case {
        const char* name;
        float x, y, w, h;
        bool begins;  // BeginClipping lets the caller draw
        Bounds drawn;
    };
    const Case cases[] = {
        // x 10.7 -> 10; width 20.5 from the unrounded corners -> 20: columns 10..29.
        {"fractional", 10.7f, 5.2f, 20.5f, 30.9f, true, {10, 5, 29, 34}},
        {"whole pixels", 0.0f, 0.0f, 8.0f, 4.0f, true, {0, 0, 7, 3}},
        {"beyond the screen", 60.0f, 40.0f, 100.0f, 100.0f, true, {60, 40, Width - 1, Height - 1}},
        {"width under one pixel", 10.0f, 5.0f, 0.6f, 20.0f, false, Nothing},
        {"height under one pixel", 10.0f, 5.0f, 20.0f, 0.9f, false, Nothing},
        {"zero size", 0.0f, 0.0f, 0.0f, 0.0f, false, Nothing},
        {"negative width", 30.0f, 5.0f, -5.0f, 20.0f, false, Nothing},
        {"negative height", 10.0f, 30.0f, 20.0f, -8.0f, false, Nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRenderClipper clipper;
        clipper.SetClippingRect(c.x, c.y, c.w, c.h);
        EXPECT_EQ(c.begins, clipper.BeginClipping());
        clipper.EndClipping();
        // Even a caller that ignores the answer draws nothing outside.
        const std::vector<uint32_t> ignoring = Frame([&] {
            const palQuad quad = Quad(0, 0, Width, Height, kWhite);
            clipper.BeginClipping();
            pal->Gfx_RenderQuad(&quad);
            clipper.EndClipping();
        });
        EXPECT_EQ(c.drawn, Drawn(ignoring));
        EXPECT_EQ(c.drawn, Drawn(ClippedFrame(clipper)));
        const Bounds whole = {0, 0, Width - 1, Height - 1};
        EXPECT_EQ(whole, Drawn(ClippedFrame(clipper, true))) << "clipping leaked past EndClipping";
    }
}

TEST_F(RenderClipperTest, FractionalColumnsJustInsideAndOutside)
{
    CRenderClipper clipper;
    clipper.SetClippingRect(10.7f, 5.2f, 20.5f, 30.9f);
    const std::vector<uint32_t> frame = ClippedFrame(clipper);
    for (int y : {5, 20, 34}) {
        EXPECT_EQ(Black, Pixel(frame, 9, y)) << y;
        EXPECT_EQ(kWhite, Pixel(frame, 10, y)) << y;
        EXPECT_EQ(kWhite, Pixel(frame, 29, y)) << y;
        EXPECT_EQ(Black, Pixel(frame, 30, y)) << y;
    }
    EXPECT_EQ(Black, Pixel(frame, 20, 4));
    EXPECT_EQ(Black, Pixel(frame, 20, 35));
}

TEST_F(RenderClipperTest, OffClipperLeavesTheRendererAlone)
{
    CRenderClipper clipper;
    const Bounds whole = {0, 0, Width - 1, Height - 1};
    EXPECT_EQ(whole, Drawn(ClippedFrame(clipper)));

    // Clipping that other code left on is not ended by a clipper that is off.
    const std::vector<uint32_t> frame = Frame([&] {
        pal->Gfx_SetClipping(4, 4, 8, 8);
        clipper.EndClipping();
        const palQuad quad = Quad(0, 0, Width, Height, kWhite);
        pal->Gfx_RenderQuad(&quad);
        pal->Gfx_SetClipping(0, 0, 0, 0);
    });
    EXPECT_EQ((Bounds{4, 4, 11, 11}), Drawn(frame));
}

TEST_F(RenderClipperTest, StoredRectangleThroughSetResetAndAssign)
{
    CRenderClipper clipper;
    EXPECT_FALSE(clipper.IsClipping());
    EXPECT_TRUE(clipper.GetClippingRect().clean);

    clipper.SetClippingRect(100, 50, 200, 80);
    const palRect& rect = clipper.GetClippingRect();
    EXPECT_TRUE(clipper.IsClipping());
    EXPECT_EQ(100, rect.x1);
    EXPECT_EQ(50, rect.y1);
    EXPECT_EQ(300, rect.x2);
    EXPECT_EQ(130, rect.y2);
    EXPECT_FALSE(rect.clean);

    clipper.ResetClippingRect();
    EXPECT_FALSE(clipper.IsClipping());
    EXPECT_EQ(300, clipper.GetClippingRect().x2);

    CRenderClipper on;
    on.SetClippingRect(1, 2, 3, 4);
    on.AssignClippingRect(clipper);
    EXPECT_FALSE(on.IsClipping());
    EXPECT_EQ(100, on.GetClippingRect().x1);

    CRenderClipper fresh;
    clipper.AssignClippingRect(fresh);
    EXPECT_TRUE(clipper.GetClippingRect().clean);
}

// An entity with the clip rectangle mixed in, as scripts meet it.
class CClippedProbe : public TIRQFramework::CEntity, public CRenderClipper
{
};

// The probe class and "Rect" for scripts, bound once per process.
void BindClippedProbe(lua_State* L)
{
    static bool bound = false;
    if (!bound) {
        bound = true;
        luabind::module(L)[
            Norvane::EntityScriptClass<CClippedProbe, TIRQFramework::CEntity, CRenderClipper>("TestClippedProbe")
                .def(luabind::constructor<>())
        ];
        // The game's script interface declares "Rect" with more.
        if (!luabind::globals(L)["Rect"])
            luabind::module(L)[
                luabind::class_<palRect>("Rect")
                    .def_readwrite("x1", &palRect::x1)
                    .def_readwrite("y1", &palRect::y1)
                    .def_readwrite("x2", &palRect::x2)
                    .def_readwrite("y2", &palRect::y2)
            ];
    }
}

TEST_F(RenderClipperTest, ScriptNames)
{
    Norvane::CScriptManager* scripts = Norvane::CScriptManager::Instance();
    lua_State* L = scripts->GetState();
    BindClippedProbe(L);
    std::vector<std::string> errors;
    Norvane::CScriptManager::SetConsole([&](const std::string& line) { errors.push_back(line); }, [] {});
    scripts->DoString(
        "local a, b = TestClippedProbe(), TestClippedProbe()\n"
        "a:SetClippingRect(100, 50, 200, 80)\n"
        "local r = a:GetClippingRect()\n"
        "assert(r.x1 == 100 and r.y1 == 50 and r.x2 == 300 and r.y2 == 130, 'GetClippingRect')\n"
        "r.x1 = 0\n"
        "assert(a:GetClippingRect().x1 == 100, 'the answer is a copy')\n"
        "b:AssignClippingRect(a)\n"
        "assert(b:GetClippingRect().x2 == 300, 'AssignClippingRect')\n"
        "a:ResetClippingRect()\n"
        "assert(a:GetClippingRect().y2 == 130, 'ResetClippingRect keeps the rectangle')\n");
    // The probes belong to their script objects: collected here, they go with
    // this test and not in the middle of a later one that counts entities.
    scripts->DoString("collectgarbage('collect')");
    Norvane::CScriptManager::SetConsole(nullptr, nullptr);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// Script numbers of any size, infinite or not numbers at all, reach the
// renderer as a rectangle it can clip to: drawn where the rectangle meets
// the screen, nothing where it does not.
TEST_F(RenderClipperTest, ScriptRectanglesOfAnySizeClipWithinTheScreen)
{
    Norvane::CScriptManager* scripts = Norvane::CScriptManager::Instance();
    lua_State* L = scripts->GetState();
    BindClippedProbe(L);
    const Bounds whole = {0, 0, Width - 1, Height - 1};
    const struct {
        const char* arguments;  // of SetClippingRect, as script text
        Bounds drawn;
    } cases[] = {
        {"2e9, 0, 1e9, 100", Nothing},
        {"0, 2e9, 100, 1e9", Nothing},
        {"1/0, 1/0, 1/0, 1/0", Nothing},
        {"-1/0, -1/0, 1/0, 1/0", Nothing},
        {"0/0, 0/0, 10, 10", Nothing},
        {"10, 5, 0/0, 1/0", Nothing},
        {"-2e9, -2e9, 4e9, 4e9", whole},
        {"-1e30, -1e30, 3e30, 3e30", whole},
        {"-1e30, 4, 2e30, 6", {0, 4, Width - 1, 9}},
        {"10, -2e9, 20, -2e9", Nothing},
        {"-2147483648, -2147483648, 2147483647, 2147483647", Nothing},
    };
    std::vector<std::string> errors;
    Norvane::CScriptManager::SetConsole([&](const std::string& line) { errors.push_back(line); }, [] {});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        scripts->DoString(std::string("clipped_probe = TestClippedProbe()\n"
                                      "clipped_probe:SetClippingRect(") + c.arguments + ")");
        auto* probe = luabind::object_cast<CClippedProbe*>(luabind::globals(L)["clipped_probe"]);
        ASSERT_NE(nullptr, probe);
        EXPECT_EQ(c.drawn, Drawn(ClippedFrame(*probe)));
        EXPECT_EQ(whole, Drawn(ClippedFrame(*probe, true))) << "clipping leaked past EndClipping";
    }
    scripts->DoString("clipped_probe = nil collectgarbage('collect')");
    Norvane::CScriptManager::SetConsole(nullptr, nullptr);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
