#pragma once
// Shapes kept as rasterised images between frames. A shape drawn again with
// the same scale/rotation/skew, colour transform, quality and sub-pixel
// offset is copied from its image at its new whole-pixel position instead
// of being filled again. A shape drawn again under another colour transform
// is painted through its kept coverage: each fill and stroke as a mask.
// Both are evicted least recently used first once they hold more than the
// memory budget.

#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "swf/Shape.h"
#include "swf/Types.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace swf {

struct ShapeImageKey {
    const CompiledShape* shape = nullptr;
    double a = 1, b = 0, c = 0, d = 1; // shape space to device pixels
    double phaseX = 0, phaseY = 0;     // the translation's fraction of a pixel
    ColorTransform color;
    int quality = 0;
    bool coverage = false; // the shape's coverage, for any colour transform

    bool operator==(const ShapeImageKey& o) const;
};

struct ShapeImageKeyHash {
    size_t operator()(const ShapeImageKey& k) const;
};

// A shape's image: device pixel (x, y) of the shape drawn at whole-pixel
// offset (ix, iy) is image pixel (x - ix - left, y - iy - top).
struct ShapeImage {
    cairo_surface_t* surface = nullptr;
    int left = 0, top = 0, width = 0, height = 0;
};

// What paints one layer of a shape's coverage: a fill style, or a line
// style's stroke or the caps drawn apart from it.
enum class LayerPaint { Fill, Stroke, Caps };

// One fill or stroke of a shape: `mask` is an A8 image of how much of each
// pixel it covers, placed as a ShapeImage is.
struct CoverageLayer {
    ShapeImage mask;
    LayerPaint paint = LayerPaint::Fill;
    size_t set = 0, style = 0;
};

struct ShapeCoverage {
    ShapeImage rect; // where the layers lie, without a surface of its own
    std::vector<CoverageLayer> layers;
};

// How the shape samples bitmaps: nearest texels, or smoothed when
// `smoothing` (high quality) and the fill asks for it.
enum class BitmapSampling { None, Smooth, Nearest };
BitmapSampling SamplesBitmaps(const CompiledShape& shape, bool smoothing);

// The device pixels a shape can touch when drawn with `m` (in device
// pixels; `pixelScale` is device pixels per stage pixel, for strokes whose
// width does not scale), with room for anti-aliasing. False when empty.
bool ShapeImageRect(const CompiledShape& shape, const Matrix& m, double pixelScale, ShapeImage& rect);

class ShapeCache {
public:
    static constexpr size_t kDefaultBudget = 64u << 20;

    ShapeCache() = default;
    ~ShapeCache();
    ShapeCache(const ShapeCache&) = delete;
    ShapeCache& operator=(const ShapeCache&) = delete;

    // The image kept for `key` (now the most recently used), or null.
    const ShapeImage* Find(const ShapeImageKey& key);
    // Takes the surface over; older images go while over the budget.
    const ShapeImage* Insert(const ShapeImageKey& key, const ShapeImage& image);
    // A context to draw a new image into, in the same device space as
    // `target`; `rect` is the image's place in device pixels. For a shape
    // that samples bitmaps the scratch surface is laid out as `target`'s,
    // with the same clip: bitmap sampling works in fixed point from the
    // surface's origin, so only this way does it pick the texels drawing
    // directly picks. Null when the image cannot be made (too big, or with
    // bitmaps not wholly on the target's surface). Then EndImage keeps the
    // part drawn on and returns it, or null.
    cairo_t* BeginImage(cairo_t* target, const ShapeImage& rect, bool samplesBitmaps);
    const ShapeImage* EndImage(const ShapeImageKey& key, const ShapeImage& rect);
    // The coverage kept for `key` (marked as coverage), or null.
    const ShapeCoverage* FindCoverage(const ShapeImageKey& key);
    // A context on an alpha-only surface over `rect` (device pixels) to draw
    // the shape's layers in, one by one, each followed by TakeLayer, then
    // EndCoverage with the rect relative to the shape's whole-pixel offset.
    // Null when it cannot be made.
    cairo_t* BeginCoverage(cairo_t* target, const ShapeImage& rect);
    void TakeLayer(LayerPaint paint, size_t set, size_t style);
    const ShapeCoverage* EndCoverage(const ShapeImageKey& key, const ShapeImage& rect);
    // Whether the coverage of a shape of `layers` fills and strokes over
    // this many pixels may be kept: each layer is looked for over all of them.
    bool CoverageFits(int width, int height, size_t layers) const;
    // False the first time a key is asked about: a shape whose transform
    // never comes back (turning or scaling all the time) is not worth an
    // image, so only a second sighting makes one.
    bool SeenBefore(const ShapeImageKey& key);
    // Whether an image of this size may be kept at all: one that would
    // take a large share of the budget is drawn directly every time.
    bool Fits(int width, int height) const;
    void Clear();

    void SetBudget(size_t bytes);
    size_t Bytes() const { return bytes_; }
    size_t Count() const { return entries_.size(); }

private:
    struct Entry {
        ShapeImageKey key;
        ShapeImage image;
        ShapeCoverage coverage;
    };
    void EvictOverBudget();
    // The entry under key, now the most recently used; null when none.
    Entry* FindEntry(const ShapeImageKey& key);
    void Keep(const ShapeImageKey& key, Entry entry);
    void Drop(Entry& entry);

    // Images are drawn here first, so each keeps only its drawn part.
    cairo_surface_t* scratch_ = nullptr;
    cairo_t* scratchCr_ = nullptr;
    ShapeImage drawn_; // where the image being made lies on the scratch surface
    cairo_surface_t* coverageScratch_ = nullptr;
    cairo_t* coverageCr_ = nullptr;
    ShapeImage coverageRect_; // where the coverage being made lies on its scratch surface
    std::vector<CoverageLayer> taken_; // the layers of the coverage being made
    bool takenWhole_ = true;           // false once a layer could not be kept

    static constexpr size_t kSeenKeys = 8192;
    std::unordered_set<ShapeImageKey, ShapeImageKeyHash> seen_;

    size_t budget_ = kDefaultBudget;
    size_t bytes_ = 0;
    std::list<Entry> entries_; // most recently used first
    std::unordered_map<ShapeImageKey, std::list<Entry>::iterator, ShapeImageKeyHash> index_;
};

} // namespace swf
