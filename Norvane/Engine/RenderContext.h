#pragma once

#include <deque>

namespace Norvane {

// Drawing state that outlives a single draw call: a frame counter that lets
// drawables drawn several times a frame do their per-frame work once, and a
// stack of saved rectangles.
class CRenderContext
{
public:
    class CRenderState
    {
    public:
        CRenderState();
        CRenderState(float left, float top, float right, float bottom);
        virtual ~CRenderState() = default;

        float left, top, right, bottom;
    };

    CRenderContext();
    virtual ~CRenderContext();

    // The process's default context (owned by the application) and the one
    // in force: the override when set, else the default. Null when neither
    // exists.
    static CRenderContext* GetDefault();
    static CRenderContext* GetCurrent();
    static void SetDefault(CRenderContext* context);
    static void SetOverride(CRenderContext* context);

    // The once-a-frame test of drawables that may be drawn several times in a
    // frame: true when the current context's frame differs from seenFrame,
    // which then takes it; false while no context exists.
    static bool IsNewFrame(int& seenFrame);

    // Counts rendered frames 1 to 1000, then starts again at 1.
    bool AdvanceFrame();
    int GetFrame() const { return m_frame; }

    void PushState();
    void PopState();
    // Copies the rectangle into the top state and returns that state's
    // rectangle.
    CRenderState& SetStateRect(const CRenderState& rect);

private:
    CRenderContext(const CRenderContext&) = delete;
    CRenderContext& operator=(const CRenderContext&) = delete;

    int m_frame = 0;
    std::deque<CRenderState*> m_states;  // owned; top at the back
    CRenderState m_unbound;
};

}  // namespace Norvane
