#pragma once
// Draws a display list with Cairo into a 32-bit bitmap.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "swf/Button.h"
#include "swf/ClipGeometry.h"
#include "swf/DisplayList.h"
#include "swf/Movie.h"
#include "swf/RendererBudget.h"
#include "swf/ShapeCache.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_pattern cairo_pattern_t;
typedef struct cairo_path cairo_path_t;

namespace swf {

enum class Quality { Low = 0, Medium = 1, High = 2 };

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Forgets everything cached from the previous movie.
    void Reset();

    // Draws `root` with the stage scaled into width x height keeping its
    // aspect, centred. Output rows are `pitch` bytes apart; pixels are
    // straight (not premultiplied) ARGB, alpha 0 where nothing is drawn.
    // A frame past its drawing budget gives the last picture again (see
    // DrawBudget), with one log row per movie.
    bool Render(const Movie& movie, const TimelineState& root, Quality quality, uint32_t* pixels, int width,
                int height, int pitch);

    // Shapes are kept as images between frames (on by default); off, every
    // shape is filled anew each frame.
    void SetShapeImages(bool on) { shapeImagesOn_ = on; }
    ShapeCache& ShapeImages() { return shapeImages_; }
    void SetBudget(const DrawBudget& budget) { budget_ = budget; }
    const ShapeCache& ShapeImages() const { return shapeImages_; }
    // Fills and strokes of shapes rasterised so far, directly or into kept images.
    size_t OutlinesRasterised() const { return outlinesRasterised_; }
    // Points of outlines looked at so far to size layers.
    size_t OutlinePointsSpanned() const { return pointsSpanned_; }
    // The work of the filters applied so far.
    const FilterWork& FilterWorkDone() const { return filterWork_; }

    // What a shape's outlines' points span in its own space, and its
    // widest pens (all, and those that do not scale) times how far a join
    // reaches in widths.
    struct OutlineSpan {
        Extent points;
        double pen = 0, fixedPen = 0;
    };

private:
    struct Context;
    void ReportBudget(const Movie& movie, const FrameBudget& budget);
    void DrawRange(Context& cx, std::map<uint16_t, DisplayObject>::const_iterator begin,
                   std::map<uint16_t, DisplayObject>::const_iterator end, const Matrix& m, const ColorTransform& color,
                   int nesting, bool mask);
    void DrawObject(Context& cx, const DisplayObject& o, const Matrix& m, const ColorTransform& color, int nesting,
                    bool mask);
    void DrawContent(Context& cx, const DisplayObject& o, const Matrix& m, const ColorTransform& color, int nesting,
                     bool mask);
    // A clip masked by another through a script, or a mask that is hidden.
    void DrawScriptMasked(Context& cx, const DisplayObject& o, const Matrix& m, const ColorTransform& color,
                          int nesting, bool mask);
    // Where `clip` lets what it masks show, cut by whatever masks it in turn.
    void DrawMaskRegion(Context& cx, const TimelineState& clip, int nesting);
    // Calls `shown(part, index)` for each record the button `o` shows in
    // its state: the clip it plays for the record, else a part made for the
    // call of the record's character, matrix and colour. Records whose
    // character is missing or is a button are passed over. Drawing a button
    // and sizing its layer go over the same parts.
    template <typename Shown>
    static void ForEachShownRecord(const Movie& movie, const DisplayObject& o, Shown&& shown);
    // Draws the object into a layer of its own, filters it and blends it down.
    void DrawLayer(Context& cx, const DisplayObject& o, const Matrix& m, const ColorTransform& color, int nesting);
    // The same inside the current clip, which the layer spans.
    void DrawLayerInClip(Context& cx, const DisplayObject& o, const Matrix& m, const ColorTransform& color,
                         int nesting);
    // Found once a frame: a layer inside a layer asks again.
    const OutlineSpan& SpanOf(const CompiledShape& shape);
    // Where static text's glyphs lie, in the text's own space.
    const Extent& GlyphSpanOf(const Movie& movie, const TextCharacter& text);
    // Adds to `drawn` where `o` drawn through `m` may colour device pixels:
    // what it draws, widened by its pens and by its filters' reach (its
    // own and its children's). Sets `everywhere` when a filter may colour
    // pixels however far from anything drawn.
    void AddDrawn(const Movie& movie, const DisplayObject& o, const Matrix& m, double pixelScale, int nesting,
                  Extent& drawn, bool& everywhere);
    // The field an edit text object shows: its own, or for a field in a
    // button, one kept for the character.
    TextFieldState& FieldOf(const DisplayObject& o, const Movie& movie);
    // The outlines of a morph at a ratio, compiled once.
    const CompiledShape& MorphShape(const MorphCharacter& morph, uint16_t ratio);
    void DrawShape(Context& cx, const CompiledShape& shape, const Matrix& m, const ColorTransform& color, bool mask,
                   bool cache);
    void DrawField(Context& cx, TextFieldState& field, const Matrix& m, const ColorTransform& color, bool mask);
    void DrawRuns(Context& cx, const std::vector<TextRun>& runs, const Matrix& m, const ColorTransform& color,
                  bool mask);
    void DrawDeviceGlyphs(Context& cx, const FontCharacter& font, const TextRun& run, const Matrix& m,
                          const ColorTransform& color, bool mask);
    // False when the shape is to be drawn directly instead.
    bool DrawShapeImage(Context& cx, const CompiledShape& shape, const Matrix& m, const ColorTransform& color);
    // Paints the shape through its kept coverage, made first if need be;
    // false when it is to be drawn directly instead.
    // Where a kept picture of the shape is made (made: at its phase; place:
    // on the device), when fits(made) holds, it lies in the image area and
    // the frame's budget can pay for rasterising it whole: a picture cut
    // short by the budget would be kept.
    template <typename Fits>
    bool PlanKept(Context& cx, const CompiledShape& shape, const Matrix& m, const ShapeImageKey& key, Fits fits,
                  ShapeImage& made, ShapeImage& place);
    // Runs draw(own) in a copy of cx drawing into cr with no budget of its
    // own, then charges cx's budget what it filled.
    template <typename Draw>
    void DrawUnbudgeted(Context& cx, cairo_t* cr, bool coverage, Draw draw);
    bool DrawCoverage(Context& cx, const CompiledShape& shape, const Matrix& m, const ColorTransform& color,
                      const ShapeImageKey& key);
    void PaintCoverage(Context& cx, const CompiledShape& shape, const Matrix& m, const ColorTransform& color,
                       const ShapeCoverage& coverage, double x, double y);
    // Sets the source a fill, stroke or caps of the shape is painted with:
    // black for a mask or a coverage being made.
    bool SetPaintSource(Context& cx, const CompiledShape& shape, LayerPaint paint, size_t set, size_t style,
                        const ColorTransform& color, bool mask);
    // Counts a fill or stroke done; while a coverage is made it becomes a layer.
    void Rasterised(Context& cx, LayerPaint paint, size_t set, size_t style);
    bool SetSource(Context& cx, const FillStyle& fill, const ColorTransform& color, bool stroke);
    // Subpaths whose ends meet are closed unless `closeLoops` is false.
    void AppendOutline(Context& cx, const Outline& outline, bool cache, bool closeLoops = true);
    cairo_surface_t* BitmapSurface(const BitmapCharacter& bitmap, const ColorTransform& color);

    cairo_surface_t* target_ = nullptr;
    cairo_surface_t* shown_ = nullptr; // the last picture given out
    bool shownValid_ = false;
    DrawBudget budget_;
    bool givenUpReported_ = false, blurReported_ = false;
    int width_ = 0, height_ = 0;
    cairo_t* builder_ = nullptr;
    cairo_surface_t* builderSurface_ = nullptr;
    std::unordered_map<const Outline*, cairo_path_t*> paths_;
    struct BitmapVariant {
        ColorTransform color;
        std::vector<uint32_t> pixels;
        cairo_surface_t* surface = nullptr;
    };
    std::unordered_map<const BitmapCharacter*, std::vector<BitmapVariant>> bitmaps_;
    std::map<std::pair<const MorphCharacter*, uint16_t>, std::unique_ptr<CompiledShape>> morphs_;
    std::unordered_map<const EditTextCharacter*, std::shared_ptr<TextFieldState>> fields_;
    ShapeCache shapeImages_;
    bool shapeImagesOn_ = true;
    size_t outlinesRasterised_ = 0;
    // The spans of shapes and texts found in this frame (shapes, drawings
    // and morphs are only known not to change or go within one frame).
    std::unordered_map<const CompiledShape*, OutlineSpan> spans_;
    std::unordered_map<const TextCharacter*, Extent> textSpans_;
    size_t pointsSpanned_ = 0;
    FilterScratch filterScratch_;
    FilterWork filterWork_;
    std::set<uint16_t> videoReported_; // video streams whose problem was logged
};

template <typename Shown>
void Renderer::ForEachShownRecord(const Movie& movie, const DisplayObject& o, Shown&& shown)
{
    const auto& button = static_cast<const ButtonCharacter&>(*o.character);
    ObjectBudget scratch;
    for (size_t i = 0; i < button.records.size(); ++i) {
        const ButtonRecord& r = button.records[i];
        if (!(r.states & o.buttonState))
            continue;
        DisplayObject part(&scratch);
        part.character = movie.Find(r.characterId);
        part.place.matrix = r.matrix;
        part.place.color = r.color;
        if (!part.character || part.character->kind == Character::Kind::Button)
            continue;
        auto clip = o.stateClips.find(i);
        shown(clip != o.stateClips.end() ? *clip->second : part, i);
    }
}

} // namespace swf
