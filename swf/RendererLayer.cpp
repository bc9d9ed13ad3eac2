// Where a layer's pixels can be coloured: the bounds it is drawn in.
#include "swf/Renderer.h"

#include <algorithm>
#include <cmath>

#include "swf/Button.h"
#include "swf/Drawing.h"
#include "swf/Filters.h"
#include "swf/Video.h"

namespace swf {

namespace {

// Edges are smoothed over the pixel beside them, and a pen thinner than a
// pixel is drawn one pixel wide.
constexpr double kEdgePixels = 2;

// How far past its outlines' points a shape drawn through `m` may colour
// pixels: half its widest pen, and a miter's point reaching the limit's
// widths from its corner.
double PenReach(const CompiledShape& shape, const Matrix& m, double pixelScale)
{
    const double scale = std::sqrt(std::fabs(m.Determinant())), stageTwip = pixelScale / 20;
    const double stretch = stageTwip > 0 ? std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d)) / stageTwip : 1;
    double reach = 0;
    for (const StyleSet& set : shape.styles)
        for (const LineStyle& line : set.lines) {
            double pen = line.width * scale;
            if (line.noHScale || line.noVScale)
                pen = std::max(pen, line.width * stageTwip * std::max(1.0, stretch));
            reach = std::max(reach, pen * (std::max(1.0, line.miterLimit) + 0.5));
        }
    return std::isfinite(reach) ? reach : HUGE_VAL;
}

void AddOutlines(Extent& e, const CompiledShape& shape, const Matrix& m, double pixelScale)
{
    Extent local;
    for (const auto* list : {&shape.fills, &shape.lines})
        for (const StyledOutline& s : *list)
            for (const Point& p : s.outline.points)
                local.Add(p.x, p.y);
    if (local.empty)
        return;
    Extent device;
    device.AddBox(m, local.xMin, local.yMin, local.xMax, local.yMax);
    const double pad = kEdgePixels + PenReach(shape, m, pixelScale);
    e.Add(device.xMin - pad, device.yMin - pad);
    e.Add(device.xMax + pad, device.yMax + pad);
}

void AddBox(Extent& e, const Matrix& m, const Rect& r)
{
    Extent device;
    device.AddBox(m, r.xMin, r.yMin, r.xMax, r.yMax);
    if (device.empty)
        return;
    e.Add(device.xMin - kEdgePixels, device.yMin - kEdgePixels);
    e.Add(device.xMax + kEdgePixels, device.yMax + kEdgePixels);
}

} // namespace

void Renderer::AddDrawn(const Movie& movie, const DisplayObject& o, const Matrix& m, double pixelScale, int nesting,
                        Extent& drawn, bool& everywhere)
{
    if (!o.place.visible || !o.character || nesting >= kMaxNesting || everywhere)
        return;
    Extent own;
    switch (o.character->kind) {
    case Character::Kind::Shape:
        AddOutlines(own, static_cast<const ShapeCharacter&>(*o.character).Shape(), m, pixelScale);
        break;
    case Character::Kind::Morph:
        AddOutlines(own, MorphShape(static_cast<const MorphCharacter&>(*o.character), o.place.ratio), m, pixelScale);
        break;
    case Character::Kind::Text:
        AddBox(own, m, static_cast<const TextCharacter&>(*o.character).bounds);
        break;
    case Character::Kind::EditText:
        AddBox(own, m, static_cast<const EditTextCharacter&>(*o.character).bounds);
        break;
    case Character::Kind::Video: {
        const auto& video = static_cast<const VideoCharacter&>(*o.character);
        AddBox(own, m, Rect{0, static_cast<int32_t>(video.width * 20), 0, static_cast<int32_t>(video.height * 20)});
        break;
    }
    case Character::Kind::Sprite:
        if (o.sprite) {
            if (o.sprite->drawing)
                AddOutlines(own, o.sprite->drawing->shape, m, pixelScale);
            for (const auto& entry : o.sprite->Objects())
                AddDrawn(movie, entry.second, m * entry.second.place.matrix, pixelScale, nesting + 1, own,
                         everywhere);
        }
        break;
    case Character::Kind::Button: {
        const auto& button = static_cast<const ButtonCharacter&>(*o.character);
        ObjectBudget scratch;
        for (size_t i = 0; i < button.records.size(); ++i) {
            const ButtonRecord& r = button.records[i];
            if (!(r.states & o.buttonState))
                continue;
            auto clip = o.stateClips.find(i);
            if (clip != o.stateClips.end()) {
                AddDrawn(movie, *clip->second, m * clip->second->place.matrix, pixelScale, nesting + 1, own,
                         everywhere);
                continue;
            }
            DisplayObject part(&scratch);
            part.character = movie.Find(r.characterId);
            part.place.matrix = r.matrix;
            if (part.character && part.character->kind != Character::Kind::Button)
                AddDrawn(movie, part, m * r.matrix, pixelScale, nesting + 1, own, everywhere);
        }
        break;
    }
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
