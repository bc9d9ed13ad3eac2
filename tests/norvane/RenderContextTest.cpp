#include <gtest/gtest.h>

#include "Norvane/Engine/RenderContext.h"

using Norvane::CRenderContext;

namespace {

TEST(RenderContext, FrameCounterRunsOneToThousandThenRestartsAtOne)
{
    CRenderContext context;
    EXPECT_EQ(0, context.GetFrame());
    for (int i = 0; i < 1000; ++i)
        EXPECT_TRUE(context.AdvanceFrame());
    EXPECT_EQ(1000, context.GetFrame());
    context.AdvanceFrame();
    EXPECT_EQ(1, context.GetFrame());
}

TEST(RenderContext, CurrentIsOverrideElseDefaultElseNone)
{
    EXPECT_EQ(nullptr, CRenderContext::GetCurrent());
    CRenderContext defaultContext, overrideContext;
    CRenderContext::SetDefault(&defaultContext);
    EXPECT_EQ(&defaultContext, CRenderContext::GetCurrent());
    CRenderContext::SetOverride(&overrideContext);
    EXPECT_EQ(&overrideContext, CRenderContext::GetCurrent());
    EXPECT_EQ(&defaultContext, CRenderContext::GetDefault());
    CRenderContext::SetOverride(nullptr);
    CRenderContext::SetDefault(nullptr);
    EXPECT_EQ(nullptr, CRenderContext::GetCurrent());
}

TEST(RenderContext, DrawablesDoTheirFrameWorkOncePerRenderedFrame)
{
    int seen = 0;
    EXPECT_FALSE(CRenderContext::IsNewFrame(seen)) << "no context before start-up";
    {
        CRenderContext context;
        CRenderContext::SetDefault(&context);
        context.AdvanceFrame();
        EXPECT_TRUE(CRenderContext::IsNewFrame(seen));
        EXPECT_FALSE(CRenderContext::IsNewFrame(seen)) << "drawn twice in one frame";
        context.AdvanceFrame();
        EXPECT_TRUE(CRenderContext::IsNewFrame(seen));
        CRenderContext::SetDefault(nullptr);
    }
    EXPECT_FALSE(CRenderContext::IsNewFrame(seen)) << "no context after shutdown";
    EXPECT_EQ(2, seen);
}

TEST(RenderContext, StatesStartEmptyAndTakeRectanglesOnTop)
{
    CRenderContext context;
    context.PopState();  // nothing pushed: no effect
    context.PushState();
    context.PushState();
    const CRenderContext::CRenderState rect(1, 2, 3, 4);
    CRenderContext::CRenderState& top = context.SetStateRect(rect);
    EXPECT_EQ(4, top.bottom);
    context.PopState();
    CRenderContext::CRenderState& below = context.SetStateRect(CRenderContext::CRenderState());
    EXPECT_NE(&top, &below);
    EXPECT_EQ(0, below.left);
    context.PopState();
    // Without a state the rectangle goes nowhere harmful.
    EXPECT_EQ(2, context.SetStateRect(rect).top);
    context.PushState();  // a state still pushed is freed with its context
}

}  // namespace
