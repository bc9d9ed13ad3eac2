/*
 * Renders a movie's display list into the caller's 32-bit pixel buffer with cairo. Render fits the
 * stage to the output, clears an off-screen target and walks the timeline tree. DrawRange handles
 * clip layers, DrawObject chooses script masks, effect layers or plain content, and DrawContent
 * dispatches by character kind down to DrawShape, text and video. Every fill, group and layer is
 * charged to a per-frame FrameBudget before it is drawn; a frame that gives up keeps the previous
 * picture. Outline paths, tinted bitmaps, morph steps, button field states and kept shape images
 * or coverage masks persist across frames until Reset.
 */
#include "swf/Renderer.h"

#include "swf/Blend.h"
#include "swf/Button.h"
#include "swf/ClipGeometry.h"
#include "swf/Drawing.h"
#include "swf/Gradient.h"
#include "swf/Pixels.h"
#include "swf/RendererBudget.h"
#include "swf/StrokeCaps.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "swf/DeviceFont.h"
#include "swf/TextField.h"
#include "swf/Video.h"

namespace swf {

namespace {

// Once this many (character, ratio) morph steps are cached, MorphShape empties the whole cache,
// and spans_ with it, before adding the next one.
constexpr size_t kMaxMorphCache = 512;

// Tinted copies kept per bitmap, one per colour transform; when another is needed, BitmapSurface
// destroys the oldest first.
constexpr size_t kMaxBitmapVariants = 4;

// A shape whose rasterising is charged more than this many pixels (a
// sixteenth of a default frame's budget) keeps its coverage the first time
// it is drawn.
constexpr double kCostlyShapePixels = double(uint64_t(1) << 24);

// Paints what `content` draws where what `shape` draws is opaque; in an
// alpha-only group when the result is itself a mask.
template <typename Content, typename Shape>
void PaintMasked(cairo_t* cr, bool alphaOnly, Content content, Shape shape)
{
    // Both branches push a group, so the content is drawn apart from the target and only reaches
    // it through the mask below.
    if (alphaOnly)
        cairo_push_group_with_content(cr, CAIRO_CONTENT_ALPHA);
    else
        cairo_push_group(cr);
    content();
    cairo_pattern_t* drawn = cairo_pop_group(cr);
    // Only the shape's alpha matters, so it is always rendered into an alpha-only group.
    cairo_push_group_with_content(cr, CAIRO_CONTENT_ALPHA);
    shape();
    cairo_pattern_t* where = cairo_pop_group(cr);
    // cairo_mask paints `drawn`, scaling each pixel by the alpha of `where`; both popped patterns
    // are owned here and released after.
    cairo_set_source(cr, drawn);
    cairo_mask(cr, where);
    cairo_pattern_destroy(drawn);
    cairo_pattern_destroy(where);
}

// The clip layer of `parent`'s list whose range holds `depth`, if any.
const DisplayObject* ClipLayerOver(const TimelineState& parent, uint16_t depth)
{
    const auto& objects = parent.Objects();
    // The map is ordered by depth, so the scan stops at the first entry at or past `depth`. A
    // layer at depth 3 with clip depth 10 covers depths 4 to 10, so depth 7 returns it. The
    // shallowest such layer is the one found.
    for (auto it = objects.begin(); it != objects.end() && it->first < depth; ++it)
        if (it->second.place.clipDepth >= depth)
            return &it->second;
    return nullptr;
}

// Where `clip` stands in its parent's list: its depth and placement.
const std::pair<const uint16_t, DisplayObject>* EntryInParent(const TimelineState& clip)
{
    // The root timeline has no parent and so no entry.
    if (!clip.parent)
        return nullptr;
    // A linear search, matching the entry by the clip it runs.
    for (const auto& entry : clip.parent->Objects())
        if (entry.second.ScriptClip() == &clip)
            return &entry;
    return nullptr;
}

// The fields go to cairo's xx, yx, xy, yy, x0 and y0 in that order.
cairo_matrix_t ToCairo(const Matrix& m)
{
    cairo_matrix_t c;
    cairo_matrix_init(&c, m.a, m.b, m.c, m.d, m.tx, m.ty);
    return c;
}

bool Inverse(const Matrix& m, Matrix& out)
{
    // The source matrix, the inversion and its result must all succeed; otherwise no inverse is
    // given.
    return m.Usable() && m.Invert(out) && out.Usable();
}

// A group is cleared, drawn into and put down: it counts as filling its
// area twice.
constexpr double kGroupFills = 2;

// Counts a layer or mask group over the current clip; false once the
// frame is past its budget.
bool GroupFits(FrameBudget& budget, cairo_t* cr) { return budget.Fill(kGroupFills * ClipPixels(cr)); }

void SetColor(cairo_t* cr, Rgba c)
{
    // Channels of 0 to 255 are scaled to cairo's 0 to 1.
    cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
}

} // namespace

// Per-draw state handed down the recursion by reference; DrawUnbudgeted copies it to draw into
// another target under another budget.
struct Renderer::Context {
    cairo_t* cr = nullptr;
    const Movie* movie = nullptr;
    Quality quality = Quality::High;
    double pixelScale = 1; // device pixels per stage pixel
    // Kept shape images are used only inside this device rectangle: the
    // stage clip's edge pixels would be covered differently.
    bool shapeImages = false;
    // Device-pixel bounds of the stage clip shrunk to whole pixels, or minus and plus infinity
    // when the clip edges already lie on pixel boundaries.
    double imageLeft = 0, imageTop = 0, imageRight = 0, imageBottom = 0;
    // Lets script masks find timelines by id from the top of the tree.
    const TimelineState* root = nullptr;
    // DrawMaskRegion places masks from this, not from the transform of the object being masked.
    Matrix base; // stage twips to device pixels
    FrameBudget* budget = nullptr;
    bool coverage = false; // drawing a shape's coverage layer by layer

    // Whether a kept picture r, placed at (x, y), lies inside the rectangle
    // where kept pictures are used.
    bool InImageArea(const ShapeImage& r, double x, double y) const
    {
        // The picture's rectangle is relative to the whole-pixel position (x, y), so both are
        // added before comparing.
        return x + r.left >= imageLeft && y + r.top >= imageTop && x + r.left + r.width <= imageRight &&
               y + r.top + r.height <= imageBottom;
    }
};

Renderer::Renderer()
{
    // A 1x1 context used only to build paths for the cache; its matrix stays identity, so copied
    // paths hold the outline's own coordinates and can be appended under any transform.
    builderSurface_ = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    builder_ = cairo_create(builderSurface_);
}

Renderer::~Renderer()
{
    // Cached paths and bitmap surfaces are freed first, then the two frame surfaces and the
    // builder.
    Reset();
    for (cairo_surface_t* surface : {target_, shown_})
        if (surface)
            cairo_surface_destroy(surface);
    cairo_destroy(builder_);
    cairo_surface_destroy(builderSurface_);
}

void Renderer::Reset()
{
    // Releases every cache tied to the movie: paths, bitmap variants and their surfaces, morph
    // steps, field states and kept shape images.
    for (auto& entry : paths_)
        cairo_path_destroy(entry.second);
    paths_.clear();
    for (auto& entry : bitmaps_)
        for (BitmapVariant& v : entry.second)
            cairo_surface_destroy(v.surface);
    bitmaps_.clear();
    morphs_.clear();
    fields_.clear();
    shapeImages_.Clear();
    // A fresh FilterScratch gives back the filter buffers.
    filterScratch_ = FilterScratch();
    videoReported_.clear();
    // The next movie starts with a picture of its own, and its own rows.
    shownValid_ = false;
    givenUpReported_ = blurReported_ = false;
}

bool Renderer::Render(const Movie& movie, const TimelineState& root, Quality quality, uint32_t* pixels, int width,
                      int height, int pitch)
{
    // Refuses a null buffer, an empty or over-16384 side, and a pitch shorter than one row of
    // 4-byte pixels.
    if (!pixels || width <= 0 || height <= 0 || width > 16384 || height > 16384 || pitch < width * 4)
        return false;
    // target_ is drawn into and shown_ holds the picture last handed out; both are remade together
    // whenever the size changes.
    if (!target_ || width_ != width || height_ != height) {
        for (cairo_surface_t** surface : {&target_, &shown_}) {
            if (*surface)
                cairo_surface_destroy(*surface);
            *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        }
        width_ = width;
        height_ = height;
        // New surfaces hold no finished picture yet.
        shownValid_ = false;
    }
    if (cairo_surface_status(target_) != CAIRO_STATUS_SUCCESS || cairo_surface_status(shown_) != CAIRO_STATUS_SUCCESS)
        return false;
    // Each frame starts a new budget from the budget_ settings.
    FrameBudget budget(budget_);
    spans_.clear();
    textSpans_.clear();
    // Compared after drawing to tell whether any filter ran this frame.
    const double filteredBefore = filterWork_.plain;
    Context cx;
    cx.cr = cairo_create(target_);
    cx.movie = &movie;
    cx.quality = quality;
    cx.budget = &budget;
    // The target still holds an older frame, so it is cleared to transparent before drawing
    // resumes with OVER.
    cairo_set_operator(cx.cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cx.cr);
    cairo_set_operator(cx.cr, CAIRO_OPERATOR_OVER);
    // Low draws without antialiasing, Medium with the fast mode and High with the best.
    cairo_set_antialias(cx.cr, quality == Quality::Low      ? CAIRO_ANTIALIAS_NONE
                               : quality == Quality::Medium ? CAIRO_ANTIALIAS_FAST
                                                            : CAIRO_ANTIALIAS_BEST);
    // Curves are flattened finer at higher qualities.
    cairo_set_tolerance(cx.cr, quality == Quality::Low ? 0.5 : quality == Quality::Medium ? 0.3 : 0.15);

    const Rect stage = movie.StageRect();
    // Stage twips become stage pixels at 20 twips a pixel; scale fits the stage inside the output
    // keeping its aspect, and ox, oy centre it. A 550x400 stage in 1100x1000 gives scale min(2,
    // 2.5) = 2, a drawn area of 1100x800 and oy = 100.
    const double sw = stage.Width() / 20.0, sh = stage.Height() / 20.0;
    const double scale = std::min(width / sw, height / sh);
    const double ox = (width - sw * scale) / 2, oy = (height - sh * scale) / 2;
    cx.pixelScale = scale;
    cx.shapeImages = shapeImagesOn_;
    // Shrinks [from, to] to whole device pixels: 0.5 to 100.5 gives 1 to 100, while 0 to 100 is
    // already exact and lifts the limit.
    const auto inner = [](double from, double to, double& a, double& b) {
        // A clip edge on a pixel boundary cuts images exactly as it does fills.
        a = std::ceil(from);
        b = std::floor(to);
        if (a == from && b == to)
            a = -HUGE_VAL, b = HUGE_VAL;
    };
    inner(ox, ox + sw * scale, cx.imageLeft, cx.imageRight);
    inner(oy, oy + sh * scale, cx.imageTop, cx.imageBottom);
    // Nothing is drawn outside the stage rectangle.
    cairo_rectangle(cx.cr, ox, oy, sw * scale, sh * scale);
    cairo_clip(cx.cr);
    // Twips to device pixels: move the stage corner to the origin, scale by pixels per twip, then
    // offset by the centring margin. At scale 2 a twip is 0.1 device pixel.
    const Matrix base = Matrix::Translate(ox, oy) * Matrix::Scale(scale / 20, scale / 20) *
                        Matrix::Translate(-stage.xMin, -stage.yMin);
    cx.root = &root;
    cx.base = base;
    // The main timeline's own place: the whole movie moves, turns, fades
    // or hides inside the stage.
    if (root.stagePlace.visible) {
        const Matrix m = base * root.stagePlace.matrix;
        const ColorTransform& color = root.stagePlace.color;
        if (root.drawing)
            DrawShape(cx, root.drawing->shape, m, color, false, false);
        const auto& objects = root.Objects();
        DrawRange(cx, objects.begin(), objects.end(), m, color, 0, false);
    }
    // The surface is flushed before its data is read below.
    cairo_destroy(cx.cr);
    cairo_surface_flush(target_);
    // A movie that has stopped filtering gives back the buffers.
    if (filterWork_.plain == filteredBefore)
        filterScratch_ = FilterScratch();
    ReportBudget(movie, budget);
    // A frame given up keeps the last picture; the first one shows what it drew.
    if (!budget.GivenUp() || !shownValid_)
        std::swap(target_, shown_);
    shownValid_ = true;

    // cairo's ARGB32 is premultiplied; each pixel is converted with StraightArgb on its way out.
    const unsigned char* data = cairo_image_surface_get_data(shown_);
    const int stride = cairo_image_surface_get_stride(shown_);
    for (int y = 0; y < height; ++y) {
        // Row offsets use size_t so stride or pitch times y cannot overflow an int.
        const uint32_t* src = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        uint32_t* dst = reinterpret_cast<uint32_t*>(reinterpret_cast<unsigned char*>(pixels) +
                                                    static_cast<size_t>(y) * static_cast<size_t>(pitch));
        for (int x = 0; x < width; ++x)
            dst[x] = StraightArgb(src[x]);
    }
    return true;
}

// Logs each kind of budget overrun once per renderer, until Reset clears the flags.
void Renderer::ReportBudget(const Movie& movie, const FrameBudget& budget)
{
    const LogFunction& log = movie.Log();
    if (budget.BlurLeftOut() && !blurReported_ && log)
        log("SWF: a frame's filters needed more work than the drawing budget of a frame; they were drawn without blur");
    if (budget.GivenUp() && !givenUpReported_ && log)
        log("SWF: a frame needed more drawing than the budget of a frame; the last picture was kept");
    // The flags only ever turn on here, which keeps each message to a single line.
    blurReported_ = blurReported_ || budget.BlurLeftOut();
    givenUpReported_ = givenUpReported_ || budget.GivenUp();
}

// Draws a depth-ordered run of a list, handling clip layers; mask means the output is coverage for
// a mask.
void Renderer::DrawRange(Context& cx, std::map<uint16_t, DisplayObject>::const_iterator begin,
                         std::map<uint16_t, DisplayObject>::const_iterator end, const Matrix& m,
                         const ColorTransform& color, int nesting, bool mask)
{
    for (auto it = begin; it != end;) {
        const DisplayObject& o = it->second;
        // An ordinary object is drawn in place.
        if (o.place.clipDepth == 0) {
            DrawObject(cx, o, m, color, nesting, mask);
            ++it;
            continue;
        }
        // A clip layer: the objects up to its clip depth show only where
        // the layer's own shapes are; the layer itself is not drawn.
        auto stop = std::next(it);
        while (stop != end && stop->first <= o.place.clipDepth)
            ++stop;
        // When the mask group cannot be paid for, the rest of this range is left out as well.
        if (!GroupFits(*cx.budget, cx.cr))
            return;
        // The layer is drawn with mask set, as opaque coverage; the masked objects keep the
        // caller's mask flag.
        PaintMasked(
            cx.cr, mask, [&] { DrawRange(cx, std::next(it), stop, m, color, nesting, mask); },
            [&] { DrawObject(cx, o, m, color, nesting, true); });
        // Drawing continues after the last masked object.
        it = stop;
    }
}

void Renderer::DrawObject(Context& cx, const DisplayObject& o, const Matrix& parent, const ColorTransform& parentColor,
                          int nesting, bool mask)
{
    // The nesting cap bounds recursion; a cairo error or a given-up budget stops all later
    // drawing.
    if (!o.place.visible || !o.character || nesting >= kMaxNesting || cairo_status(cx.cr) != CAIRO_STATUS_SUCCESS ||
        cx.budget->GivenUp())
        return;
    // The parent's transform is applied after the object's, so the object's placement is in its
    // parent's space.
    const Matrix m = parent * o.place.matrix;
    const ColorTransform color = parentColor * o.place.color;
    // A clip that is masked by a script, or is itself a script mask, takes the masking path.
    if (const TimelineState* clip = o.ScriptClip(); clip && (clip->maskClip || clip->maskOf)) {
        DrawScriptMasked(cx, o, m, color, nesting, mask);
        return;
    }
    // Filters, a blend mode above 1 or cacheAsBitmap need their own layer; inside a mask only
    // coverage counts, so these are ignored there.
    const bool effects = (o.place.filters && !o.place.filters->empty()) || o.place.blendMode > 1 ||
                         o.place.cacheAsBitmap;
    if (effects && !mask)
        DrawLayer(cx, o, m, color, nesting);
    else
        DrawContent(cx, o, m, color, nesting, mask);
}

void Renderer::DrawScriptMasked(Context& cx, const DisplayObject& o, const Matrix& m, const ColorTransform& color,
                                int nesting, bool mask)
{
    const TimelineState& clip = *o.ScriptClip();
    // A mask is not drawn while the clip it masks is there.
    if (clip.maskOf && MasksClip(clip, FindTimeline(*cx.root, clip.maskOf)))
        return;
    // An id that finds no timeline leaves the clip unmasked.
    const TimelineState* maskClip = clip.maskClip ? FindTimeline(*cx.root, clip.maskClip) : nullptr;
    const bool effects = !mask && ((o.place.filters && !o.place.filters->empty()) || o.place.blendMode > 1 ||
                                   o.place.cacheAsBitmap);
    const auto drawClip = [&] {
        if (effects)
            DrawLayer(cx, o, m, color, nesting);
        else
            DrawContent(cx, o, m, color, nesting, mask);
    };
    if (!maskClip) {
        drawClip();
        return;
    }
    // The masking group is charged first; if refused, the clip is not drawn.
    if (!GroupFits(*cx.budget, cx.cr))
        return;
    PaintMasked(cx.cr, mask, drawClip, [&] { DrawMaskRegion(cx, *maskClip, nesting + 1); });
}

// Draws the coverage of a mask clip at its place on the stage, cut down by whatever masks that
// clip in turn.
void Renderer::DrawMaskRegion(Context& cx, const TimelineState& clip, int nesting)
{
    if (nesting >= kMaxNesting)
        return;
    const auto* entry = EntryInParent(clip);
    const auto drawOwn = [&] {
        // The mask is placed from base, so its position is independent of the transform of the
        // object it masks.
        const Matrix m = cx.base * ClipToStage(clip);
        if (clip.drawing)
            DrawShape(cx, clip.drawing->shape, m, ColorTransform(), true, false);
        const auto& objects = clip.Objects();
        DrawRange(cx, objects.begin(), objects.end(), m, ColorTransform(), nesting + 1, true);
    };
    // What masks this mask in turn: a clip set by a script, and a clip
    // layer over it in its parent's list.
    const TimelineState* outer = clip.maskClip ? FindTimeline(*cx.root, clip.maskClip) : nullptr;
    // A clip layer over the mask clip's own depth in its parent's list also limits the mask.
    const DisplayObject* layer = entry ? ClipLayerOver(*clip.parent, entry->first) : nullptr;
    const auto drawLayer = [&] {
        // The layer lives in the parent's list, so it takes the parent's stage transform.
        DrawObject(cx, *layer, cx.base * ClipToStage(*clip.parent), ColorTransform(), nesting + 1, true);
    };
    const auto drawOuter = [&] { DrawMaskRegion(cx, *outer, nesting + 1); };
    // Nested masking needs a group; with nothing over the mask no group is charged.
    if ((outer || layer) && !GroupFits(*cx.budget, cx.cr))
        return;
    // With both, the mask is its own coverage cut by the outer mask cut by the layer. Chains of
    // masks end at the nesting cap.
    if (outer && layer)
        PaintMasked(cx.cr, true, drawOwn, [&] { PaintMasked(cx.cr, true, drawOuter, drawLayer); });
    else if (outer)
        PaintMasked(cx.cr, true, drawOwn, drawOuter);
    else if (layer)
        PaintMasked(cx.cr, true, drawOwn, drawLayer);
    else
        drawOwn();
}

void Renderer::DrawLayer(Context& cx, const DisplayObject& o, const Matrix& m, const ColorTransform& color, int nesting)
{
    // The layer spans what the object may colour, not the whole clip: its
    // cost follows the object's size.
    Extent drawn;
    bool everywhere = false;
    // AddDrawn collects the device extent the object may colour; everywhere is set when it cannot
    // be bounded.
    AddDrawn(*cx.movie, o, m, cx.pixelScale, nesting, drawn, everywhere);
    // Nothing to colour means no layer at all.
    if (drawn.empty && !everywhere)
        return;
    cairo_save(cx.cr);
    if (!everywhere) {
        double x0, y0, x1, y1;
        // Identity first, so the clip extents come back in device pixels.
        cairo_identity_matrix(cx.cr);
        cairo_clip_extents(cx.cr, &x0, &y0, &x1, &y1);
        // The extent is intersected with the current clip and rounded outward to whole pixels, so
        // the group surface is pixel-aligned.
        x0 = std::floor(std::max(x0, drawn.xMin)), y0 = std::floor(std::max(y0, drawn.yMin));
        x1 = std::ceil(std::min(x1, drawn.xMax)), y1 = std::ceil(std::min(y1, drawn.yMax));
        // An empty intersection gives a zero-size rectangle that clips everything away.
        cairo_rectangle(cx.cr, x0, y0, std::max(0.0, x1 - x0), std::max(0.0, y1 - y0));
        cairo_clip(cx.cr);
    }
    DrawLayerInClip(cx, o, m, color, nesting);
    // Restoring drops the temporary clip and matrix.
    cairo_restore(cx.cr);
}

void Renderer::DrawLayerInClip(Context& cx, const DisplayObject& o, const Matrix& m, const ColorTransform& color,
                               int nesting)
{
    // The layer is paid for before it is drawn: the group, its filters and
    // the blending of its every pixel. A layer the frame cannot pay for is
    // not drawn at all.
    const BlendMode mode = BlendModeOf(o.place.blendMode);
    // Normal and Layer composite with plain OVER; other modes blend pixel by pixel and are charged
    // kBlendPixelPixels for each pixel.
    const bool blended = mode != BlendMode::Normal && mode != BlendMode::Layer;
    // This is the clip DrawLayer narrowed, so the charge follows the object's size.
    const double area = ClipPixels(cx.cr);
    if (!cx.budget->Fill((kGroupFills + (blended ? kBlendPixelPixels : 0)) * area))
        return;
    const std::vector<Filter>* filters = o.place.filters.get();
    // Without filters the value is unused; with them, Filters may refuse the layer or allow it
    // only without blur.
    auto filtering = FrameBudget::Filtering::Blurred;
    if (filters && !filters->empty())
        filtering = cx.budget->Filters(*filters, cx.pixelScale, area);
    if (filtering == FrameBudget::Filtering::Refused)
        return;
    cairo_push_group(cx.cr);
    // The content is always drawn as colour here, never as mask coverage.
    DrawContent(cx, o, m, color, nesting, false);
    cairo_pattern_t* layer = cairo_pop_group(cx.cr);
    cairo_surface_t* src = nullptr;
    // The filters and blending work on raw pixels, so only an image group can be used; any other
    // is dropped.
    if (cairo_pattern_get_surface(layer, &src) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(src) != CAIRO_SURFACE_TYPE_IMAGE) {
        cairo_pattern_destroy(layer);
        return;
    }
    // Pixels are touched only between flush and mark_dirty, so cairo sees the change.
    cairo_surface_flush(src);
    const int sw = cairo_image_surface_get_width(src), sh = cairo_image_surface_get_height(src);
    uint32_t* sp = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(src));
    // Stride is in bytes; dividing by 4 gives pixels per row.
    const int sRow = cairo_image_surface_get_stride(src) / 4;
    // Anything other than Blurred makes ApplyFilters leave the blur out; the work done adds to
    // filterWork_, which Render checks.
    if (filters)
        filterWork_ += ApplyFilters(*filters, cx.pixelScale, sp, sw, sh, sRow,
                                    filtering == FrameBudget::Filtering::Blurred, filterScratch_);
    cairo_surface_mark_dirty(src);
    cairo_surface_t* dst = cairo_get_group_target(cx.cr);
    // Without a blend mode, or onto a non-image target, the layer is painted normally.
    if (!blended || cairo_surface_get_type(dst) != CAIRO_SURFACE_TYPE_IMAGE) {
        cairo_set_source(cx.cr, layer);
        cairo_paint(cx.cr);
        cairo_pattern_destroy(layer);
        return;
    }
    // Both surfaces map device point p to their pixel p + offset.
    double sx, sy, dx, dy;
    // A source pixel s lies at device point s - sx and so lands at destination pixel s + (dx -
    // sx). With sx = -40 and dx = 0, source column 0 lands in destination column 40.
    cairo_surface_get_device_offset(src, &sx, &sy);
    cairo_surface_get_device_offset(dst, &dx, &dy);
    cairo_surface_flush(dst);
    const int dw = cairo_image_surface_get_width(dst), dh = cairo_image_surface_get_height(dst);
    uint32_t* dp = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(dst));
    const int dRow = cairo_image_surface_get_stride(dst) / 4;
    const int shiftX = static_cast<int>(std::lround(dx - sx)), shiftY = static_cast<int>(std::lround(dy - sy));
    // Columns are clamped to where the shifted source overlaps the destination: shiftX -5, sw 100
    // and dw 200 give 5 to 100.
    const int x0 = std::max(0, -shiftX), x1 = std::min(sw, dw - shiftX);
    // Rows are clamped the same way; the x1 > x0 test skips the loop when no columns overlap.
    for (int y = std::max(0, -shiftY); y < std::min(sh, dh - shiftY) && x1 > x0; ++y)
        BlendPixels(mode, sp + static_cast<size_t>(y) * sRow + x0,
                    dp + static_cast<size_t>(y + shiftY) * dRow + x0 + shiftX, x1 - x0);
    cairo_surface_mark_dirty(dst);
    cairo_pattern_destroy(layer);
}

void Renderer::DrawContent(Context& cx, const DisplayObject& o, const Matrix& m, const ColorTransform& color,
                           int nesting, bool mask)
{
    switch (o.character->kind) {
    case Character::Kind::Shape:
        // Static shapes draw with cache on, so their paths and pictures may be kept.
        DrawShape(cx, static_cast<const ShapeCharacter&>(*o.character).Shape(), m, color, mask, true);
        break;
    case Character::Kind::Morph:
        // Morph steps draw with cache off: neither their paths nor their pictures are kept. The
        // ratio picks the step.
        DrawShape(cx, MorphShape(static_cast<const MorphCharacter&>(*o.character), o.place.ratio), m, color, mask,
                  false);
        break;
    case Character::Kind::Text: {
        const auto& text = static_cast<const TextCharacter&>(*o.character);
        // The text's own matrix applies inside the placement.
        DrawRuns(cx, text.runs, m * text.matrix, color, mask);
        break;
    }
    case Character::Kind::EditText:
        DrawField(cx, FieldOf(o, *cx.movie), m, color, mask);
        break;
    case Character::Kind::Sprite:
        if (o.sprite) {
            // A sprite's own drawing lies under its children, which go one level deeper.
            if (o.sprite->drawing)
                DrawShape(cx, o.sprite->drawing->shape, m, color, mask, false);
            const auto& objects = o.sprite->Objects();
            DrawRange(cx, objects.begin(), objects.end(), m, color, nesting + 1, mask);
        }
        break;
    case Character::Kind::Button:
        // The records of the state shown; its clips as they play.
        ForEachShownRecord(*cx.movie, o, [&](DisplayObject& part, size_t i) {
            // A video goes on decoding with the placed button's decoder.
            const bool video = part.character->kind == Character::Kind::Video;
            // The record's video borrows the placed button's decoder state and hands it back after
            // drawing, so the decoder persists on the button.
            if (video)
                part.video = o.recordVideos[i];
            DrawObject(cx, part, m, color, nesting + 1, mask);
            if (video)
                o.recordVideos[i] = part.video;
        });
        break;
    case Character::Kind::Video: {
        const auto& video = static_cast<const VideoCharacter&>(*o.character);
        // The charge is the video frame's rectangle, its pixel size times 20 twips, measured on
        // the device; a refused charge skips the frame.
        if (m.Usable()) {
            const cairo_matrix_t cm = ToCairo(m);
            cairo_set_matrix(cx.cr, &cm);
            cairo_rectangle(cx.cr, 0, 0, video.width * 20.0, video.height * 20.0);
            const double pixels = PathPixels(cx.cr);
            cairo_new_path(cx.cr);
            cairo_identity_matrix(cx.cr);
            if (!cx.budget->Fill(pixels))
                break;
        }
        DrawVideo(cx.cr, static_cast<const VideoCharacter&>(*o.character), o.video, o.place.ratio, m, color, mask,
                  cx.movie->Log(), videoReported_);
        break;
    }
    // These kinds draw nothing when placed.
    case Character::Kind::Bitmap:
    case Character::Kind::Font:
    case Character::Kind::Sound:
        break;
    }
}

TextFieldState& Renderer::FieldOf(const DisplayObject& o, const Movie& movie)
{
    if (o.field)
        return *o.field;
    // Fields in buttons have no state of their own: the character's is kept.
    const auto& character = static_cast<const EditTextCharacter&>(*o.character);
    // Keyed by the character, so every button showing one field shares one state, made on first
    // use.
    std::shared_ptr<TextFieldState>& kept = fields_[&character];
    if (!kept)
        kept = MakeFieldState(character, movie);
    return *kept;
}

const CompiledShape& Renderer::MorphShape(const MorphCharacter& morph, uint16_t ratio)
{
    auto key = std::make_pair(&morph, ratio);
    auto it = morphs_.find(key);
    if (it == morphs_.end()) {
        if (morphs_.size() >= kMaxMorphCache) {
            // Clearing frees the steps, so a reference handed out earlier must be used before the
            // next call.
            morphs_.clear();
            spans_.clear();
        }
        it = morphs_.emplace(key, std::make_unique<CompiledShape>(CompileMorph(morph.source, ratio / 65535.0))).first;
    }
    return *it->second;
}

void Renderer::DrawField(Context& cx, TextFieldState& field, const Matrix& m, const ColorTransform& color, bool mask)
{
    // The layout is worked out before the matrix is checked.
    const TextLayout& layout = field.Layout(*cx.movie);
    if (!m.Usable())
        return;
    cairo_t* cr = cx.cr;
    cairo_save(cr);
    const cairo_matrix_t cm = ToCairo(m);
    cairo_set_matrix(cr, &cm);
    const Rect& b = field.def.bounds;
    // The bounds path serves the background fill and then the clip.
    cairo_rectangle(cr, b.xMin, b.yMin, b.Width(), b.Height());
    // fill_preserve keeps the bounds path for the clip below.
    if (!mask && field.background && cx.budget->Fill(PathPixels(cr))) {
        SetColor(cr, color.Apply(field.backgroundColor));
        cairo_fill_preserve(cr);
    }
    if (!mask && field.def.border) {
        // A one-pixel frame on the bounds' edge pixels, whatever the scale.
        cairo_new_path(cr);
        // Axis-aligned only: the corners go to device space and the rectangle is snapped to pixel
        // centres and inset by one. Device 10 to 110 gives 10.5 to 109.5, so a 1-wide stroke
        // covers pixels 10 and 109.
        if (m.b == 0 && m.c == 0) {
            double x0 = b.xMin, y0 = b.yMin, x1 = b.xMax, y1 = b.yMax;
            cairo_user_to_device(cr, &x0, &y0);
            cairo_user_to_device(cr, &x1, &y1);
            cairo_identity_matrix(cr);
            cairo_rectangle(cr, std::min(x0, x1) + 0.5, std::min(y0, y1) + 0.5, std::fabs(x1 - x0) - 1,
                            std::fabs(y1 - y0) - 1);
        } else {
            // Rotated or skewed, the path is built in field space and stroked after the identity
            // is set, so the line is still one device pixel wide.
            cairo_rectangle(cr, b.xMin, b.yMin, b.Width(), b.Height());
            cairo_identity_matrix(cr);
        }
        SetColor(cr, color.Apply(field.borderColor));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        // The stroke used up the path; the bounds are rebuilt in field space for the clip.
        cairo_set_matrix(cr, &cm);
        cairo_rectangle(cr, b.xMin, b.yMin, b.Width(), b.Height());
    }
    // Text is clipped to the field's bounds.
    cairo_clip(cr);
    DrawRuns(cx, layout.embedded, m, color, mask);
    // DrawRuns ends on the identity matrix, so the field's matrix is set again for device runs.
    cairo_set_matrix(cr, &cm);
    for (const DeviceRun& run : layout.device) {
        if (mask)
            cairo_set_source_rgba(cr, 0, 0, 0, 1);
        else
            SetColor(cr, color.Apply(run.color));
        // Device runs are drawn with the flag on except at Low quality.
        DrawDeviceRun(cr, run, cx.quality != Quality::Low);
    }
    for (const Underline& u : layout.underlines) {
        if (mask)
            cairo_set_source_rgba(cr, 0, 0, 0, 1);
        else
            SetColor(cr, color.Apply(u.color));
        cairo_rectangle(cr, u.x0, u.y, u.x1 - u.x0, u.thickness);
        // Each underline is a filled rectangle under its own charge; the path is cleared either
        // way.
        if (cx.budget->Fill(PathPixels(cr)))
            cairo_fill(cr);
        cairo_new_path(cr);
    }
    cairo_restore(cr);
}

void Renderer::DrawRuns(Context& cx, const std::vector<TextRun>& runs, const Matrix& m, const ColorTransform& color,
                        bool mask)
{
    for (const TextRun& run : runs) {
        const Character* c = cx.movie->Find(run.fontId);
        // A run whose font id names no font is skipped.
        if (!c || c->kind != Character::Kind::Font)
            continue;
        const auto& font = static_cast<const FontCharacter&>(*c);
        // A font without outlines is drawn from a system face instead.
        if (!font.HasOutlines()) {
            DrawDeviceGlyphs(cx, font, run, m, color, mask);
            continue;
        }
        // Glyph outlines are in units of emSize: an em of 1024 and a run height of 240 twips give
        // a scale of about 0.234.
        const double scale = run.height / font.emSize;
        double x = run.x;
        for (const GlyphEntry& g : run.glyphs) {
            if (g.index < font.glyphs.size()) {
                const CompiledShape& glyph = font.glyphs[g.index];
                // Each glyph goes at the pen position on the baseline, then is scaled to the run's
                // size.
                const Matrix gm = m * Matrix::Translate(x, run.y) * Matrix::Scale(scale, scale);
                if (gm.Usable()) {
                    const cairo_matrix_t cm = ToCairo(gm);
                    cairo_set_matrix(cx.cr, &cm);
                    // Glyphs are filled even-odd.
                    cairo_set_fill_rule(cx.cr, CAIRO_FILL_RULE_EVEN_ODD);
                    for (const StyledOutline& f : glyph.fills) {
                        AppendOutline(cx, f.outline, true);
                        // A refused charge skips the rest of this glyph; later glyphs are still
                        // tried.
                        if (!cx.budget->Fill(PathPixels(cx.cr) + EdgePixels(cx.cr, f.outline, gm, 0)))
                            break;
                        if (mask)
                            cairo_set_source_rgba(cx.cr, 0, 0, 0, 1);
                        else
                            SetColor(cx.cr, color.Apply(run.color));
                        cairo_fill(cx.cr);
                    }
                }
            }
            // The pen advances even past a glyph index the font does not have.
            x += g.advance;
        }
    }
    // Callers expect the identity matrix afterwards.
    cairo_identity_matrix(cx.cr);
}

void Renderer::DrawDeviceGlyphs(Context& cx, const FontCharacter& font, const TextRun& run, const Matrix& m,
                                const ColorTransform& color, bool mask)
{
    // Static text in a font the movie names but does not embed: the
    // glyphs' character codes in the system's face of that name.
    DeviceRun device;
    // No face of that name means nothing is drawn.
    device.face = DeviceFace::Find(font.name, font.bold, font.italic);
    if (!device.face || !m.Usable())
        return;
    device.size = run.height;
    device.y = run.y;
    double x = run.x;
    for (const GlyphEntry& g : run.glyphs) {
        if (g.index < font.codes.size()) {
            uint32_t index = 0;
            double advance = 0;
            // The face's advance is not used: positions follow the run's own advances.
            device.face->Glyph(font.codes[g.index], index, advance);
            device.glyphs.push_back(DeviceRun::Glyph{index, x});
        }
        x += g.advance;
    }
    const cairo_matrix_t cm = ToCairo(m);
    cairo_set_matrix(cx.cr, &cm);
    if (mask)
        cairo_set_source_rgba(cx.cr, 0, 0, 0, 1);
    else
        SetColor(cx.cr, color.Apply(run.color));
    DrawDeviceRun(cx.cr, device, cx.quality != Quality::Low);
}

void Renderer::AppendOutline(Context& cx, const Outline& outline, bool cache, bool closeLoops)
{
    // The current path is cleared, so only this outline is filled or stroked next.
    cairo_new_path(cx.cr);
    // A cached path is replayed as it was built.
    if (cache) {
        auto it = paths_.find(&outline);
        if (it != paths_.end()) {
            cairo_append_path(cx.cr, it->second);
            return;
        }
    }
    // For the cache the path is built on builder_, whose identity matrix keeps the outline's own
    // coordinates.
    cairo_t* cr = cache ? builder_ : cx.cr;
    if (cache)
        cairo_new_path(cr);
    size_t p = 0;
    Point cur, first;
    bool drawn = false;
    // A subpath is closed only when asked and when it has segments ending exactly at its start, so
    // the corner joins instead of taking caps.
    const auto close = [&]() {
        if (closeLoops && drawn && cur.x == first.x && cur.y == first.y)
            cairo_close_path(cr);
    };
    for (Outline::Op op : outline.ops) {
        // drawn tracks whether the current subpath has any segment; Move takes one point, Line one
        // and Quad two.
        if (op != Outline::Op::Move)
            drawn = true;
        switch (op) {
        case Outline::Op::Move:
            close();
            cur = first = outline.points[p++];
            drawn = false;
            cairo_move_to(cr, cur.x, cur.y);
            break;
        case Outline::Op::Line:
            cur = outline.points[p++];
            cairo_line_to(cr, cur.x, cur.y);
            break;
        case Outline::Op::Quad: {
            const Point c = outline.points[p++], e = outline.points[p++];
            // A quadratic becomes a cubic with control points two thirds of the way to the control
            // point from each end: from (0,0) with control (30,30) to (60,0) gives (20,20) and
            // (40,20).
            cairo_curve_to(cr, cur.x + 2.0 / 3 * (c.x - cur.x), cur.y + 2.0 / 3 * (c.y - cur.y),
                           e.x + 2.0 / 3 * (c.x - e.x), e.y + 2.0 / 3 * (c.y - e.y), e.x, e.y);
            cur = e;
            break;
        }
        }
    }
    close();
    if (cache) {
        cairo_path_t* path = cairo_copy_path(cr);
        cairo_new_path(cr);
        // The path is cached by the outline's address and appended to the drawing context as well.
        paths_.emplace(&outline, path);
        cairo_append_path(cx.cr, path);
    }
}

// Sets the source for a fill; false means there is nothing to paint and the caller skips that
// fill.
bool Renderer::SetSource(Context& cx, const FillStyle& fill, const ColorTransform& color, bool stroke)
{
    cairo_t* cr = cx.cr;
    if (fill.kind == FillKind::Solid) {
        SetColor(cr, color.Apply(fill.color));
        return true;
    }
    if (fill.kind != FillKind::Bitmap)
        return SetGradientSource(cr, fill, color, stroke);
    Matrix inverse;
    // The fill matrix maps bitmap pixels to shape space; the pattern needs the reverse.
    if (!Inverse(fill.matrix, inverse))
        return false;
    const Character* c = cx.movie->Find(fill.bitmapId);
    if (!c || c->kind != Character::Kind::Bitmap)
        return false;
    cairo_surface_t* surface = BitmapSurface(static_cast<const BitmapCharacter&>(*c), color);
    if (!surface)
        return false;
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
    // Repeating fills tile; others extend their edge pixels.
    cairo_pattern_set_extend(pattern, fill.repeat ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
    // Smoothing only at High quality and when the fill asks for it.
    cairo_pattern_set_filter(pattern, cx.quality == Quality::High && fill.smooth ? CAIRO_FILTER_GOOD
                                                                                  : CAIRO_FILTER_NEAREST);
    const cairo_matrix_t pm = ToCairo(inverse);
    cairo_pattern_set_matrix(pattern, &pm);
    const bool ok = cairo_pattern_status(pattern) == CAIRO_STATUS_SUCCESS;
    if (ok)
        cairo_set_source(cr, pattern);
    // cairo_set_source holds its own reference, so the local one is released.
    cairo_pattern_destroy(pattern);
    return ok;
}

template <typename Fits>
bool Renderer::PlanKept(Context& cx, const CompiledShape& shape, const Matrix& m, const ShapeImageKey& key, Fits fits,
                        ShapeImage& made, ShapeImage& place)
{
    // The whole-pixel part of the translation becomes the placement, the fraction is the key's
    // phase: tx = 105.25 places at 105 and rasterises at phase 0.25.
    const double ix = std::floor(m.tx), iy = std::floor(m.ty);
    Matrix local = m;
    local.tx = key.phaseX, local.ty = key.phaseY;
    if (!ShapeImageRect(shape, local, cx.pixelScale, made) || !fits(made) || !cx.InImageArea(made, ix, iy))
        return false;
    // Fits checks without charging; the rasterising is charged later by DrawUnbudgeted.
    if (!cx.budget->Fits(ShapePixels(shape, m, static_cast<double>(made.width) * made.height)))
        return false;
    // made stays relative to the phase origin for storing; place is moved to this draw's device
    // position.
    place = made;
    place.left += static_cast<int>(ix), place.top += static_cast<int>(iy);
    return true;
}

template <typename Draw>
void Renderer::DrawUnbudgeted(Context& cx, cairo_t* cr, bool coverage, Draw draw)
{
    // The kept picture is drawn in full under an unlimited budget, then what it used is charged to
    // the frame.
    DrawBudget unlimited;
    unlimited.filledPixels = UINT64_MAX;
    FrameBudget making(unlimited);
    // A copy with its own target; kept images are off inside it, so drawing the picture does not
    // look for pictures.
    Context own = cx;
    own.budget = &making;
    own.cr = cr;
    own.shapeImages = false;
    own.coverage = coverage;
    draw(own);
    cx.budget->Fill(making.Filled());
}

// True when the shape is handled, drawn or deliberately left out; false sends the caller to draw
// it normally.
bool Renderer::DrawShapeImage(Context& cx, const CompiledShape& shape, const Matrix& m, const ColorTransform& color)
{
    const double ix = std::floor(m.tx), iy = std::floor(m.ty);
    // Positions this far out are not kept, and the casts to int stay in range.
    if (!(std::fabs(ix) < 1e9 && std::fabs(iy) < 1e9))
        return false;
    ShapeImageKey key;
    key.shape = &shape;
    // The key holds the linear part, the sub-pixel phase, the colour and the quality, so the same
    // shape moved by whole pixels finds the same picture.
    key.a = m.a, key.b = m.b, key.c = m.c, key.d = m.d;
    key.phaseX = m.tx - ix, key.phaseY = m.ty - iy;
    key.color = color;
    key.quality = static_cast<int>(cx.quality);
    // A coverage key with identity colour, shared by every colour transform of this shape.
    ShapeImageKey anyColor = key;
    anyColor.color = ColorTransform();
    anyColor.coverage = true;
    const ShapeImage* image = shapeImages_.Find(key);
    if (!image && !shapeImages_.SeenBefore(key)) {
        // A colour transform not seen before: once the shape has been seen
        // under another, its coverage serves them all. A shape that takes a
        // good part of a frame's budget to rasterise keeps it at first sight.
        return (shapeImages_.SeenBefore(anyColor) ||
                ShapePixels(shape, m, static_cast<double>(width_) * height_) > kCostlyShapePixels) &&
               DrawCoverage(cx, shape, m, color, anyColor);
    }
    // Nearest-texel sampling breaks ties by where on the surface it is:
    // such an image would differ once moved.
    const BitmapSampling sampling = SamplesBitmaps(shape, cx.quality == Quality::High);
    // Such shapes are drawn directly every time.
    if (sampling == BitmapSampling::Nearest)
        return false;
    if (!image) {
        ShapeImage made, place;
        if (!PlanKept(cx, shape, m, key, [&](const ShapeImage& r) { return shapeImages_.Fits(r.width, r.height); },
                      made, place))
            return false;
        // BeginImage returns a context drawing into the new picture.
        cairo_t* cr = shapeImages_.BeginImage(cx.cr, place, sampling != BitmapSampling::None);
        if (!cr)
            return false;
        DrawUnbudgeted(cx, cr, false, [&](Context& own) {
            // Existing coverage is recoloured rather than rasterising the shape again.
            if (const ShapeCoverage* coverage = shapeImages_.FindCoverage(anyColor))
                PaintCoverage(own, shape, m, color, *coverage, ix, iy);
            else
                DrawShape(own, shape, m, color, false, true);
        });
        // Stored under the key with the phase-relative rectangle.
        image = shapeImages_.EndImage(key, made);
        if (!image)
            return false;
    } else if (!cx.InImageArea(*image, ix, iy)) {
        return false;
    }
    // A picture without a surface covers nothing.
    if (!image->surface)
        return true; // nothing shows
    // A refused charge leaves the shape undrawn rather than drawing it the long way.
    if (!cx.budget->Fill(static_cast<double>(image->width) * image->height))
        return true;
    cairo_identity_matrix(cx.cr);
    // The picture goes to the whole-pixel position plus its rectangle's offset.
    cairo_set_source_surface(cx.cr, image->surface, ix + image->left, iy + image->top);
    cairo_paint(cx.cr);
    return true;
}

bool Renderer::DrawCoverage(Context& cx, const CompiledShape& shape, const Matrix& m, const ColorTransform& color,
                            const ShapeImageKey& key)
{
    const double ix = std::floor(m.tx), iy = std::floor(m.ty);
    const ShapeCoverage* coverage = shapeImages_.FindCoverage(key);
    if (!coverage) {
        // One layer per fill and two per line, for the stroke and its caps.
        const size_t layers = shape.fills.size() + 2 * shape.lines.size();
        ShapeImage made, place;
        if (!PlanKept(
                cx, shape, m, key,
                [&](const ShapeImage& r) { return shapeImages_.CoverageFits(r.width, r.height, layers); }, made,
                place))
            return false;
        cairo_t* cr = shapeImages_.BeginCoverage(cx.cr, place);
        if (!cr)
            return false;
        // In coverage mode SetPaintSource paints opaque black and Rasterised hands each layer to
        // shapeImages_.
        DrawUnbudgeted(cx, cr, true, [&](Context& own) { DrawShape(own, shape, m, color, false, true); });
        coverage = shapeImages_.EndCoverage(key, made);
        if (!coverage)
            return false;
    } else if (!cx.InImageArea(coverage->rect, ix, iy)) {
        return false;
    }
    PaintCoverage(cx, shape, m, color, *coverage, ix, iy);
    return true;
}

// Repaints kept coverage layer by layer: each layer's own source masked by its coverage, at device
// position (x, y).
void Renderer::PaintCoverage(Context& cx, const CompiledShape& shape, const Matrix& m, const ColorTransform& color,
                             const ShapeCoverage& coverage, double x, double y)
{
    const cairo_matrix_t cm = ToCairo(m);
    for (const CoverageLayer& layer : coverage.layers) {
        // Each layer is charged its mask area; once refused, the remaining layers are skipped.
        if (!cx.budget->Fill(static_cast<double>(layer.mask.width) * layer.mask.height))
            break;
        // Sources are laid out in the shape's space, masks on the device;
        // a gradient is painted over the current path, here the mask.
        const double left = x + layer.mask.left, top = y + layer.mask.top;
        cairo_identity_matrix(cx.cr);
        cairo_new_path(cx.cr);
        // The mask rectangle is the path in device space; the shape's matrix is then set so the
        // source is laid out in shape space.
        cairo_rectangle(cx.cr, left, top, layer.mask.width, layer.mask.height);
        cairo_set_matrix(cx.cr, &cm);
        const bool painted = SetPaintSource(cx, shape, layer.paint, layer.set, layer.style, color, false);
        cairo_identity_matrix(cx.cr);
        cairo_new_path(cx.cr);
        if (painted)
            cairo_mask_surface(cx.cr, layer.mask.surface, left, top);
    }
}

bool Renderer::SetPaintSource(Context& cx, const CompiledShape& shape, LayerPaint paint, size_t set, size_t style,
                              const ColorTransform& color, bool mask)
{
    // Masks and coverage capture need only coverage, so the source is opaque black.
    if (mask || cx.coverage) {
        cairo_set_source_rgba(cx.cr, 0, 0, 0, 1);
        return true;
    }
    if (paint == LayerPaint::Fill)
        return SetSource(cx, shape.styles[set].fills[style], color, false);
    const LineStyle& line = shape.styles[set].lines[style];
    // A plain line is its colour under the transform.
    if (!line.hasFill) {
        SetColor(cx.cr, color.Apply(line.color));
        return true;
    }
    // Only the stroke itself passes the stroke flag; caps are painted as a fill.
    return SetSource(cx, line.fill, color, paint == LayerPaint::Stroke);
}

void Renderer::Rasterised(Context& cx, LayerPaint paint, size_t set, size_t style)
{
    // Counts every rasterised layer; while capturing coverage, the layer is handed to shapeImages_
    // with its paint, set and style.
    ++outlinesRasterised_;
    if (cx.coverage)
        shapeImages_.TakeLayer(paint, set, style);
}

cairo_surface_t* Renderer::BitmapSurface(const BitmapCharacter& bitmap, const ColorTransform& color)
{
    const Bitmap& b = bitmap.bitmap;
    if (b.pixels.empty())
        return nullptr;
    // Variants per bitmap, found by colour transform.
    std::vector<BitmapVariant>& variants = bitmaps_[&bitmap];
    for (BitmapVariant& v : variants)
        if (v.color == color)
            return v.surface;
    if (variants.size() >= kMaxBitmapVariants) {
        cairo_surface_destroy(variants.front().surface);
        variants.erase(variants.begin());
    }
    BitmapVariant v;
    v.color = color;
    // With the identity transform the surface wraps the bitmap's own pixels without a copy.
    unsigned char* data = reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(b.pixels.data()));
    if (!color.IsIdentity()) {
        v.pixels.resize(b.pixels.size());
        TintPixels(b.pixels.data(), b.pixels.size(), color, v.pixels.data());
        data = reinterpret_cast<unsigned char*>(v.pixels.data());
    }
    // Rows are packed: the stride is width times 4 bytes.
    v.surface = cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, b.width, b.height, b.width * 4);
    // Moving a vector keeps its buffer, so the surface's data stays valid inside the stored
    // variant.
    variants.push_back(std::move(v));
    return variants.back().surface;
}

void Renderer::DrawShape(Context& cx, const CompiledShape& shape, const Matrix& m, const ColorTransform& color,
                         bool mask, bool cache)
{
    if (!m.Usable())
        return;
    // A kept picture is tried first; when it is not used the shape is drawn normally.
    if (cache && !mask && cx.shapeImages && DrawShapeImage(cx, shape, m, color))
        return;
    cairo_t* cr = cx.cr;
    const cairo_matrix_t cm = ToCairo(m);
    cairo_set_matrix(cr, &cm);
    cairo_set_fill_rule(cr, shape.nonZero ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    // Pen widths below one device pixel are drawn one pixel wide.
    const double pixelsPerTwip = std::sqrt(std::fabs(m.Determinant()));
    size_t fill = 0, line = 0;
    // Fills and lines are expected grouped by style set in rising order; each set's lines go over
    // its fills and under the next set's fills.
    for (size_t set = 0; set < shape.styles.size(); ++set) {
        for (; fill < shape.fills.size() && shape.fills[fill].set == set; ++fill) {
            const StyledOutline& f = shape.fills[fill];
            // The path first: gradients are painted over its extents.
            AppendOutline(cx, f.outline, cache);
            // A refused charge ends this set's fills; its lines are still tried.
            if (!cx.budget->Fill(PathPixels(cr) + EdgePixels(cr, f.outline, m, 0)))
                break;
            // A fill without a source is skipped.
            if (!SetPaintSource(cx, shape, LayerPaint::Fill, set, f.index, color, mask))
                continue;
            cairo_fill(cr);
            Rasterised(cx, LayerPaint::Fill, set, f.index);
        }
        for (; line < shape.lines.size() && shape.lines[line].set == set; ++line) {
            // Masks take no lines; the index still advances.
            if (mask)
                continue;
            const StyledOutline& l = shape.lines[line];
            const LineStyle& style = shape.styles[set].lines[l.index];
            // Without scaling the pen is drawn in device space, its width
            // following only the axes that do scale.
            const bool fixedWidth = style.noHScale || style.noVScale;
            double width = pixelsPerTwip > 0 ? std::max(style.width, 1.0 / pixelsPerTwip) : style.width;
            double deviceWidth = 0;
            if (fixedWidth) {
                // stageTwip is device pixels per stage twip, and sx, sy how much the object scales
                // each axis against the stage.
                const double stageTwip = cx.pixelScale / 20;
                const double sx = std::hypot(m.a, m.b) / stageTwip, sy = std::hypot(m.c, m.d) / stageTwip;
                // With both flags the width is in stage pixels: 40 twips at pixelScale 2 gives 4
                // device pixels. With noHScale it follows the vertical scale, with noVScale the
                // horizontal; never under one pixel.
                deviceWidth = std::max(1.0, style.width * stageTwip * (style.noHScale && style.noVScale ? 1
                                                                       : style.noHScale               ? sy
                                                                                                      : sx));
                // The device width is turned back into shape space for the caps and the charge.
                if (pixelsPerTwip > 0)
                    width = deviceWidth / pixelsPerTwip;
            }
            cairo_set_line_width(cr, width);
            const auto capOf = [](Cap c) {
                return c == Cap::None ? CAIRO_LINE_CAP_BUTT : c == Cap::Square ? CAIRO_LINE_CAP_SQUARE : CAIRO_LINE_CAP_ROUND;
            };
            // When start and end caps differ, the stroke is butt-ended and the caps are filled
            // separately.
            const bool ownCaps = style.cap != style.endCap;
            cairo_set_line_cap(cr, ownCaps ? CAIRO_LINE_CAP_BUTT : capOf(style.cap));
            cairo_set_line_join(cr, style.join == Join::Bevel   ? CAIRO_LINE_JOIN_BEVEL
                                    : style.join == Join::Miter ? CAIRO_LINE_JOIN_MITER
                                                                : CAIRO_LINE_JOIN_ROUND);
            // The file's limit is how far the miter may reach from the
            // corner point, in line widths; the rasteriser's is the miter's
            // length over the width, twice that.
            cairo_set_miter_limit(cr, std::max(1.0, 2 * style.miterLimit));
            AppendOutline(cx, l.outline, cache, !style.noClose);
            // The pen in device pixels, for the edge part of the charge.
            const double pen = fixedWidth ? deviceWidth : width * pixelsPerTwip;
            if (!cx.budget->Fill(PathPixels(cr) + EdgePixels(cr, l.outline, m, pen)))
                break;
            if (!SetPaintSource(cx, shape, LayerPaint::Stroke, set, l.index, color, false))
                continue;
            // A fixed-width line is stroked in device space so no transform changes its width.
            if (fixedWidth) {
                cairo_identity_matrix(cr);
                cairo_set_line_width(cr, deviceWidth);
            }
            cairo_stroke(cr);
            Rasterised(cx, LayerPaint::Stroke, set, l.index);
            // The shape's matrix comes back for the caps and the next outline.
            cairo_set_matrix(cr, &cm);
            if (ownCaps) {
                cairo_new_path(cr);
                // Caps are built in shape space with half the pen width.
                AppendCaps(cr, l.outline, style.cap, style.endCap, width / 2, !style.noClose);
                // Overlapping caps must join, hence winding.
                cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
                if (SetPaintSource(cx, shape, LayerPaint::Caps, set, l.index, color, false)) {
                    cairo_fill(cr);
                    Rasterised(cx, LayerPaint::Caps, set, l.index);
                }
                cairo_set_fill_rule(cr, shape.nonZero ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
            }
        }
    }
    // Callers expect the identity matrix afterwards.
    cairo_identity_matrix(cr);
}

} // namespace swf
