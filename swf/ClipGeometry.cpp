#include "swf/ClipGeometry.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "swf/Button.h"
#include "swf/Drawing.h"
#include "swf/Video.h"

namespace swf {

void Extent::Add(double x, double y)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    if (empty) {
        xMin = xMax = x;
        yMin = yMax = y;
        empty = false;
        return;
    }
    xMin = std::min(xMin, x);
    xMax = std::max(xMax, x);
    yMin = std::min(yMin, y);
    yMax = std::max(yMax, y);
}

void Extent::Add(const Extent& e)
{
    if (e.empty)
        return;
    Add(e.xMin, e.yMin);
    Add(e.xMax, e.yMax);
}

void Extent::AddBox(const Matrix& m, double x0, double y0, double x1, double y1)
{
    for (double x : {x0, x1})
        for (double y : {y0, y1})
            Add(m.a * x + m.c * y + m.tx, m.b * x + m.d * y + m.ty);
}

DisplayObject* ClipPlacement(TimelineState& clip, uint16_t* depth)
{
    if (!clip.parent)
        return nullptr;
    // By its name first; a clip without one is looked for along the list.
    auto& objects = clip.parent->MutableObjects();
    if (const std::set<uint16_t>* depths = clip.parent->DepthsNamed(clip.name))
        for (uint16_t at : *depths) {
            DisplayObject& o = objects.at(at);
            if (o.ScriptClip() == &clip) {
                if (depth)
                    *depth = at;
                return &o;
            }
        }
    for (auto& entry : objects)
        if (entry.second.ScriptClip() == &clip) {
            if (depth)
                *depth = entry.first;
            return &entry.second;
        }
    return nullptr;
}

Placement* ClipPlace(TimelineState& clip)
{
    if (!clip.parent)
        return &clip.stagePlace;
    DisplayObject* o = ClipPlacement(clip);
    return o ? &o->place : nullptr;
}

namespace {

// The clip's space to its parent's (the stage's for the main timeline);
// the identity for a clip off its parent's list.
Matrix ClipToParent(const TimelineState& clip)
{
    if (!clip.parent)
        return clip.stagePlace.matrix;
    for (const auto& entry : clip.parent->Objects())
        if (entry.second.ScriptClip() == &clip)
            return entry.second.place.matrix;
    return Matrix();
}

// The clip's space to that of `top`, one of the clips above it, or to the
// stage's when `top` is null or not above it.
Matrix ClipToAncestor(const TimelineState& clip, const TimelineState* top)
{
    Matrix m;
    int hops = 0;
    for (const TimelineState* t = &clip; t && t != top && hops <= kMaxNesting + 1; t = t->parent, ++hops)
        m = ClipToParent(*t) * m;
    return m;
}

} // namespace

Matrix ClipToStage(const TimelineState& clip) { return ClipToAncestor(clip, nullptr); }

Matrix ClipToClip(const TimelineState& from, const TimelineState& to)
{
    std::vector<const TimelineState*> above;
    for (const TimelineState* t = &from; t && above.size() <= kMaxNesting + 1; t = t->parent)
        above.push_back(t);
    const TimelineState* common = nullptr;
    int hops = 0;
    for (const TimelineState* t = &to; t && !common && hops <= kMaxNesting + 1; t = t->parent, ++hops)
        if (std::find(above.begin(), above.end(), t) != above.end())
            common = t;
    // Clips of no common tree meet on the stage.
    return Undo(ClipToAncestor(to, common)) * ClipToAncestor(from, common);
}

Matrix Undo(const Matrix& m)
{
    Matrix out;
    if (m.Invert(out) && std::isfinite(out.a) && std::isfinite(out.b) && std::isfinite(out.c) &&
        std::isfinite(out.d) && std::isfinite(out.tx) && std::isfinite(out.ty))
        return out;
    // Flat: its pseudo-inverse, the transpose over the sum of squares for a
    // matrix of rank one, nothing for one of rank zero.
    const double squares = m.a * m.a + m.b * m.b + m.c * m.c + m.d * m.d;
    if (!(squares > 0) || !std::isfinite(squares) || !std::isfinite(m.tx) || !std::isfinite(m.ty)) {
        out = Matrix::Scale(0, 0);
        return out;
    }
    out.a = m.a / squares;
    out.b = m.c / squares;
    out.c = m.b / squares;
    out.d = m.d / squares;
    out.tx = -(out.a * m.tx + out.c * m.ty);
    out.ty = -(out.b * m.tx + out.d * m.ty);
    return out;
}

const TimelineState* FindTimeline(const TimelineState& root, uint64_t id) { return root.Find(id); }


namespace {

void AddShape(Extent& e, const CompiledShape& shape, const Matrix& m)
{
    Extent local;
    for (const auto* list : {&shape.fills, &shape.lines})
        for (const StyledOutline& s : *list)
            for (const Point& p : s.outline.points)
                local.Add(p.x, p.y);
    if (!local.empty)
        e.AddBox(m, local.xMin, local.yMin, local.xMax, local.yMax);
}

Extent ListExtent(const Movie& movie, const TimelineState& clip, const Matrix& m, bool strokes, int nesting);

Extent ContentExtent(const Movie& movie, const DisplayObject& o, const Matrix& m, bool strokes, int nesting)
{
    Extent e;
    if (!o.character || nesting >= kMaxNesting)
        return e;
    switch (o.character->kind) {
    case Character::Kind::Shape: {
        const auto& shape = static_cast<const ShapeCharacter&>(*o.character);
        if (strokes)
            e.AddBox(m, shape.bounds.xMin, shape.bounds.yMin, shape.bounds.xMax, shape.bounds.yMax);
        else
            AddShape(e, shape.Shape(), m);
        break;
    }
    case Character::Kind::Morph:
        AddShape(e, CompileMorph(static_cast<const MorphCharacter&>(*o.character).source, o.place.ratio / 65535.0), m);
        break;
    case Character::Kind::Text: {
        const Rect& b = static_cast<const TextCharacter&>(*o.character).bounds;
        e.AddBox(m, b.xMin, b.yMin, b.xMax, b.yMax);
        break;
    }
    case Character::Kind::EditText: {
        const Rect& b = static_cast<const EditTextCharacter&>(*o.character).bounds;
        e.AddBox(m, b.xMin, b.yMin, b.xMax, b.yMax);
        break;
    }
    case Character::Kind::Video: {
        const auto& video = static_cast<const VideoCharacter&>(*o.character);
        e.AddBox(m, 0, 0, video.width * 20.0, video.height * 20.0);
        break;
    }
    case Character::Kind::Sprite:
        if (o.sprite)
            e = ListExtent(movie, *o.sprite, m, strokes, nesting + 1);
        break;
    case Character::Kind::Button: {
        const auto& button = static_cast<const ButtonCharacter&>(*o.character);
        ObjectBudget scratch;
        for (const ButtonRecord& r : button.records) {
            if (!(r.states & o.buttonState))
                continue;
            DisplayObject part(&scratch);
            part.character = movie.Find(r.characterId);
            if (part.character && part.character->kind != Character::Kind::Button)
                e.Add(ContentExtent(movie, part, m * r.matrix, strokes, nesting + 1));
        }
        break;
    }
    default:
        break;
    }
    return e;
}

Extent ListExtent(const Movie& movie, const TimelineState& clip, const Matrix& m, bool strokes, int nesting)
{
    Extent e;
    if (const Drawing* d = clip.drawing.get())
        if (!d->empty) {
            if (strokes)
                e.AddBox(m, d->sxMin, d->syMin, d->sxMax, d->syMax);
            else
                e.AddBox(m, d->xMin, d->yMin, d->xMax, d->yMax);
        }
    for (const auto& entry : clip.Objects())
        e.Add(ContentExtent(movie, entry.second, m * entry.second.place.matrix, strokes, nesting));
    return e;
}

bool ContentHit(const Movie& movie, const DisplayObject& o, double x, double y, int nesting);

bool ListHit(const Movie& movie, const TimelineState& clip, double x, double y, int nesting)
{
    if (const Drawing* d = clip.drawing.get())
        if (InsideFill(d->shape, x, y))
            return true;
    for (const auto& entry : clip.Objects()) {
        const DisplayObject& o = entry.second;
        double lx = 0, ly = 0;
        if (o.place.visible && o.place.clipDepth == 0 && ToLocal(o.place.matrix, x, y, lx, ly) &&
            ContentHit(movie, o, lx, ly, nesting))
            return true;
    }
    return false;
}

bool ContentHit(const Movie& movie, const DisplayObject& o, double x, double y, int nesting)
{
    if (!o.character || nesting >= kMaxNesting)
        return false;
    switch (o.character->kind) {
    case Character::Kind::Shape: {
        const auto& shape = static_cast<const ShapeCharacter&>(*o.character);
        const Rect& b = shape.bounds;
        return x >= b.xMin && x < b.xMax && y >= b.yMin && y < b.yMax && InsideFill(shape.Shape(), x, y);
    }
    case Character::Kind::Morph:
        return InsideFill(CompileMorph(static_cast<const MorphCharacter&>(*o.character).source, o.place.ratio / 65535.0),
                          x, y);
    case Character::Kind::Text:
    case Character::Kind::EditText: {
        const Rect& b = o.character->kind == Character::Kind::Text
                            ? static_cast<const TextCharacter&>(*o.character).bounds
                            : static_cast<const EditTextCharacter&>(*o.character).bounds;
        return x >= b.xMin && x < b.xMax && y >= b.yMin && y < b.yMax;
    }
    case Character::Kind::Video: {
        const auto& video = static_cast<const VideoCharacter&>(*o.character);
        return x >= 0 && x < video.width * 20.0 && y >= 0 && y < video.height * 20.0;
    }
    case Character::Kind::Sprite:
        return o.sprite && ListHit(movie, *o.sprite, x, y, nesting + 1);
    case Character::Kind::Button:
        return ButtonHit(movie, static_cast<const ButtonCharacter&>(*o.character), x, y);
    default:
        return false;
    }
}

} // namespace

Extent ClipExtent(const Movie& movie, const TimelineState& clip, const Matrix& m, bool strokes)
{
    return ListExtent(movie, clip, m, strokes, 0);
}

Extent ObjectExtent(const Movie& movie, const DisplayObject& o, const Matrix& m, bool strokes)
{
    return ContentExtent(movie, o, m, strokes, 0);
}

bool ClipHit(const Movie& movie, const TimelineState& clip, double x, double y)
{
    return ListHit(movie, clip, x, y, 0);
}

bool ObjectHit(const Movie& movie, const DisplayObject& o, double x, double y)
{
    return ContentHit(movie, o, x, y, 0);
}

} // namespace swf
