// Where a layer's pixels can be coloured: the bounds it is drawn in.
#include "swf/Renderer.h"

#include <algorithm>
#include <cmath>

#include "swf/Button.h"
#include "swf/Drawing.h"
#include "swf/Filters.h"
#include "swf/TextField.h"
#include "swf/Video.h"

namespace swf {

namespace {

// Edges are smoothed over the pixel beside them, and a pen thinner than a
// pixel is drawn one pixel wide.
constexpr double kEdgePixels = 2;

// How far past its outlines' points a shape drawn through `m` may colour
// pixels: half its widest pen, and a miter's point reaching the limit's
// widths from its corner.
double PenReach(const Renderer::OutlineSpan& span, const Matrix& m, double pixelScale)
{
    const double scale = std::sqrt(std::fabs(m.Determinant())), stageTwip = pixelScale / 20;
    const double stretch = stageTwip > 0 ? std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d)) / stageTwip : 1;
    const double reach = std::max(span.pen * scale, span.fixedPen * stageTwip * std::max(1.0, stretch));
    return std::isfinite(reach) ? reach : HUGE_VAL;
}

void AddOutlines(Extent& e, const Renderer::OutlineSpan& span, const Matrix& m, double pixelScale)
{
    if (span.points.empty)
        return;
    Extent device;
    device.AddBox(m, span.points.xMin, span.points.yMin, span.points.xMax, span.points.yMax);
    const double pad = kEdgePixels + PenReach(span, m, pixelScale);
    e.Add(device.xMin - pad, device.yMin - pad);
    e.Add(device.xMax + pad, device.yMax + pad);
}

void AddBox(Extent& e, const Matrix& m, double x0, double y0, double x1, double y1)
{
    Extent device;
    device.AddBox(m, x0, y0, x1, y1);
    if (device.empty)
        return;
    e.Add(device.xMin - kEdgePixels, device.yMin - kEdgePixels);
    e.Add(device.xMax + kEdgePixels, device.yMax + kEdgePixels);
}

} // namespace

const Renderer::OutlineSpan& Renderer::SpanOf(const CompiledShape& shape)
{
    auto found = spans_.find(&shape);
    if (found != spans_.end())
        return found->second;
    OutlineSpan span;
    for (const auto* list : {&shape.fills, &shape.lines})
        for (const StyledOutline& s : *list) {
            for (const Point& p : s.outline.points)
                span.points.Add(p.x, p.y);
            pointsSpanned_ += s.outline.points.size();
        }
    for (const StyleSet& set : shape.styles)
        for (const LineStyle& line : set.lines) {
            const double pen = line.width * (std::max(1.0, line.miterLimit) + 0.5);
            span.pen = std::max(span.pen, pen);
            if (line.noHScale || line.noVScale)
                span.fixedPen = std::max(span.fixedPen, pen);
        }
    return spans_.emplace(&shape, span).first->second;
}

// A system face's glyph is taken to stay within an em of its advance and
// baseline.
const Extent& Renderer::GlyphSpanOf(const Movie& movie, const TextCharacter& text)
{
    auto found = textSpans_.find(&text);
    if (found != textSpans_.end())
        return found->second;
    Extent local;
    for (const TextRun& run : text.runs) {
        const Character* c = movie.Find(run.fontId);
        if (!c || c->kind != Character::Kind::Font)
            continue;
        const auto& font = static_cast<const FontCharacter&>(*c);
        const double scale = run.height / font.emSize;
        double x = run.x;
        for (const GlyphEntry& g : run.glyphs) {
            if (!font.HasOutlines())
                local.AddBox(Matrix(), std::min(x, x + g.advance) - run.height, run.y - 2 * run.height,
                             std::max(x, x + g.advance) + run.height, run.y + run.height);
            else if (g.index < font.glyphs.size()) {
                const Extent& glyph = SpanOf(font.glyphs[g.index]).points;
                if (!glyph.empty)
                    local.AddBox(Matrix::Translate(x, run.y) * Matrix::Scale(scale, scale), glyph.xMin, glyph.yMin,
                                 glyph.xMax, glyph.yMax);
            }
            x += g.advance;
        }
    }
    return textSpans_.emplace(&text, local).first->second;
}

void Renderer::AddDrawn(const Movie& movie, const DisplayObject& o, const Matrix& m, double pixelScale, int nesting,
                        Extent& drawn, bool& everywhere)
{
    if (!o.place.visible || !o.character || nesting >= kMaxNesting || everywhere)
        return;
    Extent own;
    switch (o.character->kind) {
    case Character::Kind::Shape:
        AddOutlines(own, SpanOf(static_cast<const ShapeCharacter&>(*o.character).Shape()), m, pixelScale);
        break;
    case Character::Kind::Morph:
        AddOutlines(own, SpanOf(MorphShape(static_cast<const MorphCharacter&>(*o.character), o.place.ratio)), m,
                    pixelScale);
        break;
    case Character::Kind::Text: {
        const auto& text = static_cast<const TextCharacter&>(*o.character);
        // Its declared bounds need not hold its glyphs.
        AddBox(own, m, text.bounds.xMin, text.bounds.yMin, text.bounds.xMax, text.bounds.yMax);
        const Extent& glyphs = GlyphSpanOf(movie, text);
        if (!glyphs.empty)
            AddBox(own, m * text.matrix, glyphs.xMin, glyphs.yMin, glyphs.xMax, glyphs.yMax);
        break;
    }
    case Character::Kind::EditText: {
        // The field's own bounds, as its text sizes them or its script sets them.
        TextFieldState& field = FieldOf(o, movie);
        field.Layout(movie);
        const Rect& b = field.def.bounds;
        AddBox(own, m, b.xMin, b.yMin, b.xMax, b.yMax);
        break;
    }
    case Character::Kind::Video: {
        const auto& video = static_cast<const VideoCharacter&>(*o.character);
        AddBox(own, m, 0, 0, video.width * 20.0, video.height * 20.0);
        break;
    }
    case Character::Kind::Sprite:
        if (o.sprite) {
            if (o.sprite->drawing)
                AddOutlines(own, SpanOf(o.sprite->drawing->shape), m, pixelScale);
            for (const auto& entry : o.sprite->Objects())
                AddDrawn(movie, entry.second, m * entry.second.place.matrix, pixelScale, nesting + 1, own,
                         everywhere);
        }
        break;
    case Character::Kind::Button:
        ForEachShownRecord(movie, o, [&](const DisplayObject& part, size_t) {
            AddDrawn(movie, part, m * part.place.matrix, pixelScale, nesting + 1, own, everywhere);
        });
        break;
    default:
        break;
    }
    const double reach = o.place.filters ? FilterReach(*o.place.filters, pixelScale) : 0;
    if (!std::isfinite(reach)) {
        everywhere = true;
        return;
    }
    if (own.empty)
        return;
    drawn.Add(own.xMin - reach, own.yMin - reach);
    drawn.Add(own.xMax + reach, own.yMax + reach);
}

} // namespace swf
