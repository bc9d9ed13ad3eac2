/*
 * Keeps rasterised shape images and per-layer coverage masks, keyed by transform, colour
 * transform, quality and a coverage flag, in one least-recently-used list whose byte cost is
 * checked against a budget. An image is made by BeginImage, drawing on the returned ARGB32 scratch
 * context, then EndImage; a coverage by BeginCoverage, then drawing plus TakeLayer for each layer,
 * then EndCoverage. Each end step trims the scratch to its non-zero pixels and copies them into a
 * surface the entry owns. Find and FindCoverage move a hit to the front, and Keep evicts from the
 * back once bytes_ exceeds budget_.
 */
#include "swf/ShapeCache.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace swf {

namespace {

// A scratch surface at least width x height, grown when smaller (its old
// contents are not kept); false when the surface cannot be made.
bool GrowScratchSurface(cairo_surface_t*& surface, cairo_format_t format, int width, int height)
{
    if (surface && cairo_image_surface_get_width(surface) >= width &&
        cairo_image_surface_get_height(surface) >= height)
        return true;
    // Each side keeps the larger of the old and requested sizes, so alternating wide and tall
    // requests stop reallocating: an existing 100x500 asked for 300x200 becomes 300x500.
    const int w = std::max(width, surface ? cairo_image_surface_get_width(surface) : 0);
    const int h = std::max(height, surface ? cairo_image_surface_get_height(surface) : 0);
    if (surface)
        cairo_surface_destroy(surface);
    surface = cairo_image_surface_create(format, w, h);
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS)
        return true;
    // A failed surface leaves the pointer null, so the next call creates one afresh.
    cairo_surface_destroy(surface);
    surface = nullptr;
    return false;
}

// The smallest rectangle [x0, x1) x [y0, y1) holding every pixel that is not
// zero in a w x h picture (w at most 16384) whose row y starts at row(y);
// x1 <= x0 when there is none.
struct DrawnBounds {
    int x0, x1, y0, y1;
};

// Rows are scanned top to bottom, so y1 is simply the last non-empty row plus one; b starts as {w,
// 0, h, 0} so that a blank picture gives x1 <= x0.
template <typename Pixel, typename Row>
DrawnBounds NonZeroBounds(int w, int h, Row row)
{
    // One zero row per Pixel type, sized for the widest allowed row; memcmp against it skips blank
    // rows without a per-pixel loop.
    static const std::vector<unsigned char> kBlankRow(16384 * sizeof(Pixel), 0);
    DrawnBounds b{w, 0, h, 0};
    for (int y = 0; y < h; ++y) {
        const Pixel* p = row(y);
        if (std::memcmp(p, kBlankRow.data(), static_cast<size_t>(w) * sizeof(Pixel)) == 0)
            continue;
        int first = 0, last = w - 1;
        // memcmp has shown the row holds a non-zero pixel, so both scans stop inside it.
        while (p[first] == 0)
            ++first;
        while (p[last] == 0)
            --last;
        b.x0 = std::min(b.x0, first);
        b.x1 = std::max(b.x1, last + 1);
        b.y0 = std::min(b.y0, y);
        b.y1 = y + 1;
    }
    return b;
}

// Pixels plus what an entry costs besides them.
size_t ShapeImageBytes(int width, int height)
{
    // Four bytes per ARGB32 pixel plus a flat 256: a 100x50 image counts 20256 bytes and an empty
    // 0x0 one still counts 256.
    return static_cast<size_t>(width) * static_cast<size_t>(height) * 4 + 256;
}

// The bytes a coverage's masks take, one per pixel.
size_t CoverageBytes(const ShapeCoverage& coverage)
{
    size_t bytes = 0;
    // A8 masks take one byte per pixel, plus 256 per layer.
    for (const CoverageLayer& layer : coverage.layers)
        bytes += static_cast<size_t>(layer.mask.width) * static_cast<size_t>(layer.mask.height) + 256;
    return bytes;
}

// Each layer of a coverage being made is looked for over the whole rect:
// this many pixels at most.
constexpr size_t kCoverageScan = size_t(1) << 26;

// Folds v into h with the golden-ratio constant and shifts, so the order of the mixed fields
// changes the result.
void MixKeyHash(size_t& h, size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); }

} // namespace

bool ShapeImageKey::operator==(const ShapeImageKey& o) const
{
    // The colour transform is compared byte for byte, while the hash mixes its eight fields one by
    // one.
    return shape == o.shape && a == o.a && b == o.b && c == o.c && d == o.d && phaseX == o.phaseX &&
           phaseY == o.phaseY && quality == o.quality && coverage == o.coverage &&
           std::memcmp(&color, &o.color, sizeof color) == 0;
}

size_t ShapeImageKeyHash::operator()(const ShapeImageKey& k) const
{
    // The shape is hashed by address, so two equal CompiledShape objects at different addresses
    // get separate entries.
    size_t h = std::hash<const void*>()(k.shape);
    for (double v : {k.a, k.b, k.c, k.d, k.phaseX, k.phaseY})
        MixKeyHash(h, std::hash<double>()(v));
    for (int32_t v : {k.color.rMult, k.color.gMult, k.color.bMult, k.color.aMult, k.color.rAdd, k.color.gAdd,
                      k.color.bAdd, k.color.aAdd})
        MixKeyHash(h, std::hash<int32_t>()(v));
    // quality * 2 + coverage packs both into one value: quality 1 with coverage gives 3.
    MixKeyHash(h, static_cast<size_t>(k.quality) * 2 + k.coverage);
    return h;
}

// Nearest wins as soon as any bitmap fill, including a line's fill, is unsmoothed or smoothing is
// off; Smooth results only when every bitmap fill is smoothed.
BitmapSampling SamplesBitmaps(const CompiledShape& shape, bool smoothing)
{
    BitmapSampling sampling = BitmapSampling::None;
    const auto see = [&](const FillStyle& f) {
        if (f.kind != FillKind::Bitmap)
            return;
        if (!(smoothing && f.smooth))
            sampling = BitmapSampling::Nearest;
        else if (sampling == BitmapSampling::None)
            sampling = BitmapSampling::Smooth;
    };
    for (const StyleSet& set : shape.styles) {
        for (const FillStyle& f : set.fills)
            see(f);
        for (const LineStyle& l : set.lines)
            if (l.hasFill)
                see(l.fill);
    }
    return sampling;
}

bool ShapeImageRect(const CompiledShape& shape, const Matrix& m, double pixelScale, ShapeImage& rect)
{
    double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
    // Curves stay inside their control points.
    const auto add = [&](const Outline& outline) {
        for (const Point& p : outline.points) {
            const double x = m.a * p.x + m.c * p.y + m.tx, y = m.b * p.x + m.d * p.y + m.ty;
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
    };
    for (const StyledOutline& f : shape.fills)
        add(f.outline);
    // The widest pen, in device pixels, as far as a join or cap reaches.
    double reach = 0;
    // The longer of the matrix's two columns: the most that one twip along the shape's x or y axis
    // can stretch.
    const double stretch = std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
    // Stage pixels are twentieths of twips, so this is device pixels per twip at the stage scale.
    const double stageTwip = pixelScale / 20;
    for (const StyledOutline& l : shape.lines) {
        add(l.outline);
        if (l.set >= shape.styles.size() || l.index >= shape.styles[l.set].lines.size())
            continue;
        const LineStyle& style = shape.styles[l.set].lines[l.index];
        // Thinner pens are drawn one pixel wide; unscaled ones follow the
        // stage scale and at most the object's own.
        const double scaled = style.width * stretch;
        // Worked example: width 20, pixelScale 1 gives stageTwip 0.05; with stretch 0.1, scaled is
        // 2 and unscaled is 20 * 0.05 * max(1, 2) = 2.
        const double unscaled = style.width * stageTwip * std::max(1.0, stretch / std::max(stageTwip, 1e-12));
        const double width = std::max({1.0, scaled, unscaled});
        // A miter joint can reach 2 * miterLimit half-widths (limit 3 gives 6); otherwise a square
        // cap's corner at sqrt(2) bounds the reach.
        const double miter = style.join == Join::Miter ? std::max(1.0, 2 * style.miterLimit) : 1.0;
        // Caps drawn as fills of their own are sized in shape space.
        const double skew = stretch / std::max(std::sqrt(std::fabs(m.Determinant())), 1e-12);
        reach = std::max(reach, width / 2 * std::max(miter, std::sqrt(2.0)) * std::max(1.0, skew));
    }
    // With no points at all the bounds stay at HUGE_VAL and -HUGE_VAL, and NaN coordinates also
    // fail this test.
    if (!(x1 >= x0 && y1 >= y0))
        return false;
    // Two pixels beyond the pen's reach leave room for anti-aliasing.
    const double pad = reach + 2;
    const double left = std::floor(x0 - pad), top = std::floor(y0 - pad);
    const double right = std::ceil(x1 + pad), bottom = std::ceil(y1 + pad);
    // Keeps sides under the 16384 that NonZeroBounds and Fits accept, and the edges within int
    // range.
    if (!(right - left < 16384 && bottom - top < 16384 && std::fabs(left) < 1e9 && std::fabs(top) < 1e9))
        return false;
    rect.left = static_cast<int>(left);
    rect.top = static_cast<int>(top);
    rect.width = static_cast<int>(right - left);
    rect.height = static_cast<int>(bottom - top);
    return true;
}

// Entries are dropped first; each context is destroyed before its surface.
ShapeCache::~ShapeCache()
{
    Clear();
    if (scratchCr_)
        cairo_destroy(scratchCr_);
    if (scratch_)
        cairo_surface_destroy(scratch_);
    if (coverageCr_)
        cairo_destroy(coverageCr_);
    if (coverageScratch_)
        cairo_surface_destroy(coverageScratch_);
}

// Without bitmaps the scratch puts rect at its own origin (offset -left, -top, so rect.left 10
// lands at 0). With bitmaps it copies the target group surface's size, device offset and
// device-space clip, and rect must lie wholly on it. Only the rect's pixels are cleared, not the
// whole scratch.
cairo_t* ShapeCache::BeginImage(cairo_t* target, const ShapeImage& rect, bool samplesBitmaps)
{
    if (!Fits(rect.width, rect.height))
        return nullptr;
    // Without bitmaps the image is drawn alone, clipped to itself.
    double offsetX = -rect.left, offsetY = -rect.top;
    int width = rect.width, height = rect.height;
    double x0 = rect.left, y0 = rect.top, x1 = rect.left + rect.width, y1 = rect.top + rect.height;
    if (samplesBitmaps) {
        cairo_surface_t* surface = cairo_get_group_target(target);
        if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
            return nullptr;
        cairo_surface_get_device_offset(surface, &offsetX, &offsetY);
        width = cairo_image_surface_get_width(surface);
        height = cairo_image_surface_get_height(surface);
        cairo_save(target);
        // Identity matrix so the clip extents come out in device space; save and restore keep the
        // target's own matrix.
        cairo_identity_matrix(target);
        cairo_clip_extents(target, &x0, &y0, &x1, &y1);
        cairo_restore(target);
    }
    const double left = rect.left + offsetX, top = rect.top + offsetY;
    if (left < 0 || top < 0 || left + rect.width > width || top + rect.height > height)
        return nullptr;
    if (!GrowScratchSurface(scratch_, CAIRO_FORMAT_ARGB32, width, height))
        return nullptr;
    drawn_ = rect;
    drawn_.left = static_cast<int>(left);
    drawn_.top = static_cast<int>(top);
    // Direct pixel access must come between a flush and mark_dirty.
    cairo_surface_flush(scratch_);
    auto* data = cairo_image_surface_get_data(scratch_);
    const int stride = cairo_image_surface_get_stride(scratch_);
    for (int row = drawn_.top; row < drawn_.top + drawn_.height; ++row)
        std::memset(data + static_cast<size_t>(row) * stride + static_cast<size_t>(drawn_.left) * 4, 0,
                    static_cast<size_t>(drawn_.width) * 4);
    cairo_surface_mark_dirty(scratch_);
    // Set on every call, since the reused scratch may still carry a previous offset.
    cairo_surface_set_device_offset(scratch_, offsetX, offsetY);
    // EndImage destroys this context; it must be called before the next BeginImage.
    scratchCr_ = cairo_create(scratch_);
    cairo_rectangle(scratchCr_, x0, y0, x1 - x0, y1 - y0);
    cairo_clip(scratchCr_);
    cairo_set_antialias(scratchCr_, cairo_get_antialias(target));
    cairo_set_tolerance(scratchCr_, cairo_get_tolerance(target));
    return scratchCr_;
}

const ShapeImage* ShapeCache::EndImage(const ShapeImageKey& key, const ShapeImage& rect)
{
    cairo_destroy(scratchCr_);
    scratchCr_ = nullptr;
    cairo_surface_flush(scratch_);
    const auto* data = cairo_image_surface_get_data(scratch_);
    const int stride = cairo_image_surface_get_stride(scratch_);
    // Row y of the image's area on the scratch, starting at its left edge.
    const auto row = [&](int y) {
        return reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(drawn_.top + y) * stride) + drawn_.left;
    };
    // The smallest rectangle holding every pixel drawn on.
    const DrawnBounds drawn = NonZeroBounds<uint32_t>(drawn_.width, drawn_.height, row);
    const int x0 = drawn.x0, x1 = drawn.x1, y0 = drawn.y0, y1 = drawn.y1;
    ShapeImage kept;
    if (x1 > x0) {
        // Offsets are added to the caller's rect, not to drawn_: rect.left 10 with x0 3 gives
        // kept.left 13.
        kept.left = rect.left + x0;
        kept.top = rect.top + y0;
        kept.width = x1 - x0;
        kept.height = y1 - y0;
        kept.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kept.width, kept.height);
        if (cairo_surface_status(kept.surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(kept.surface);
            // A failed copy surface returns null and caches nothing.
            return nullptr;
        }
        auto* out = cairo_image_surface_get_data(kept.surface);
        const int outStride = cairo_image_surface_get_stride(kept.surface);
        for (int y = y0; y < y1; ++y)
            std::memcpy(out + static_cast<size_t>(y - y0) * outStride, row(y) + x0, static_cast<size_t>(kept.width) * 4);
        cairo_surface_mark_dirty(kept.surface);
    }
    // A shape that drew nothing is still kept, as a zero-sized image with no surface, costing 256
    // bytes.
    return Insert(key, kept);
}

ShapeCache::Entry* ShapeCache::FindEntry(const ShapeImageKey& key)
{
    auto it = index_.find(key);
    if (it == index_.end())
        return nullptr;
    // Most recently used first: eviction takes from the back.
    entries_.splice(entries_.begin(), entries_, it->second);
    return &*it->second;
}

const ShapeImage* ShapeCache::Find(const ShapeImageKey& key)
{
    Entry* entry = FindEntry(key);
    return entry ? &entry->image : nullptr;
}

const ShapeImage* ShapeCache::Insert(const ShapeImageKey& key, const ShapeImage& image)
{
    Entry entry;
    entry.key = key;
    entry.image = image;
    Keep(key, std::move(entry));
    // Keep may evict the new entry itself when it alone exceeds the budget; if it survived it is
    // the front, since eviction takes from the back.
    return index_.count(key) ? &entries_.front().image : nullptr;
}

void ShapeCache::Keep(const ShapeImageKey& key, Entry entry)
{
    auto old = index_.find(key);
    if (old != index_.end()) {
        // A repeated key first releases the old entry's surfaces and cost.
        Drop(*old->second);
        entries_.erase(old->second);
        index_.erase(old);
    }
    bytes_ += ShapeImageBytes(entry.image.width, entry.image.height) + CoverageBytes(entry.coverage);
    entries_.push_front(std::move(entry));
    index_.emplace(key, entries_.begin());
    EvictOverBudget();
}

void ShapeCache::Drop(Entry& entry)
{
    // Subtracts exactly what Keep added, so an entry's sizes must not change while it is kept.
    bytes_ -= ShapeImageBytes(entry.image.width, entry.image.height) + CoverageBytes(entry.coverage);
    if (entry.image.surface)
        cairo_surface_destroy(entry.image.surface);
    for (CoverageLayer& layer : entry.coverage.layers)
        cairo_surface_destroy(layer.mask.surface);
}

const ShapeCoverage* ShapeCache::FindCoverage(const ShapeImageKey& key)
{
    Entry* entry = FindEntry(key);
    return entry ? &entry->coverage : nullptr;
}

// TakeLayer scans the whole rect once per layer, so pixels * layers is capped: 4096x4096 with 4
// layers is exactly 2^26 and fits, with 5 it does not.
bool ShapeCache::CoverageFits(int width, int height, size_t layers) const
{
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    return width > 0 && height > 0 && width <= 16384 && height <= 16384 && layers > 0 &&
           pixels * layers <= kCoverageScan && pixels <= budget_ / 8;
}

// The A8 scratch puts rect at its origin; only that area is cleared, and the layer list is reset
// for the new coverage. Sizes are not checked here, as CoverageFits covers them.
cairo_t* ShapeCache::BeginCoverage(cairo_t* target, const ShapeImage& rect)
{
    if (!GrowScratchSurface(coverageScratch_, CAIRO_FORMAT_A8, rect.width, rect.height))
        return nullptr;
    coverageRect_ = rect;
    cairo_surface_flush(coverageScratch_);
    auto* data = cairo_image_surface_get_data(coverageScratch_);
    const int stride = cairo_image_surface_get_stride(coverageScratch_);
    for (int row = 0; row < rect.height; ++row)
        std::memset(data + static_cast<size_t>(row) * stride, 0, static_cast<size_t>(rect.width));
    cairo_surface_mark_dirty(coverageScratch_);
    cairo_surface_set_device_offset(coverageScratch_, -rect.left, -rect.top);
    coverageCr_ = cairo_create(coverageScratch_);
    cairo_rectangle(coverageCr_, rect.left, rect.top, rect.width, rect.height);
    cairo_clip(coverageCr_);
    cairo_set_antialias(coverageCr_, cairo_get_antialias(target));
    cairo_set_tolerance(coverageCr_, cairo_get_tolerance(target));
    taken_.clear();
    takenWhole_ = true;
    return coverageCr_;
}

void ShapeCache::TakeLayer(LayerPaint paint, size_t set, size_t style)
{
    cairo_surface_flush(coverageScratch_);
    auto* data = cairo_image_surface_get_data(coverageScratch_);
    const int stride = cairo_image_surface_get_stride(coverageScratch_);
    // Layer bounds are found relative to the coverage rect; EndCoverage makes them absolute.
    const DrawnBounds drawn = NonZeroBounds<unsigned char>(
        coverageRect_.width, coverageRect_.height, [&](int y) { return data + static_cast<size_t>(y) * stride; });
    const int x0 = drawn.x0, x1 = drawn.x1, y0 = drawn.y0, y1 = drawn.y1;
    // A layer that drew nothing is skipped without counting as a failure.
    if (x1 <= x0)
        return;
    CoverageLayer layer;
    layer.paint = paint;
    layer.set = set;
    layer.style = style;
    layer.mask.left = x0;
    layer.mask.top = y0;
    layer.mask.width = x1 - x0;
    layer.mask.height = y1 - y0;
    layer.mask.surface = cairo_image_surface_create(CAIRO_FORMAT_A8, layer.mask.width, layer.mask.height);
    if (cairo_surface_status(layer.mask.surface) == CAIRO_STATUS_SUCCESS) {
        auto* out = cairo_image_surface_get_data(layer.mask.surface);
        const int outStride = cairo_image_surface_get_stride(layer.mask.surface);
        for (int y = y0; y < y1; ++y)
            std::memcpy(out + static_cast<size_t>(y - y0) * outStride, data + static_cast<size_t>(y) * stride + x0,
                        static_cast<size_t>(layer.mask.width));
        cairo_surface_mark_dirty(layer.mask.surface);
        taken_.push_back(layer);
    } else {
        cairo_surface_destroy(layer.mask.surface);
        // The scratch is still cleared below, so later layers are not polluted, but the coverage
        // will be discarded.
        takenWhole_ = false;
    }
    // The next layer starts from nothing.
    for (int y = y0; y < y1; ++y)
        std::memset(data + static_cast<size_t>(y) * stride + x0, 0, static_cast<size_t>(layer.mask.width));
    // Only the taken bounds were cleared; the rest was already zero.
    cairo_surface_mark_dirty(coverageScratch_);
}

const ShapeCoverage* ShapeCache::EndCoverage(const ShapeImageKey& key, const ShapeImage& rect)
{
    cairo_destroy(coverageCr_);
    coverageCr_ = nullptr;
    if (!takenWhole_) {
        // A coverage missing a layer would paint the shape without it.
        for (CoverageLayer& layer : taken_)
            cairo_surface_destroy(layer.mask.surface);
        taken_.clear();
        return nullptr;
    }
    Entry entry;
    entry.key = key;
    entry.coverage.rect = rect;
    entry.coverage.rect.surface = nullptr;
    for (CoverageLayer& layer : taken_) {
        // Mask offsets become relative to the caller's rect: mask left 3 in a rect at -7 gives -4.
        layer.mask.left += rect.left;
        layer.mask.top += rect.top;
    }
    entry.coverage.layers = std::move(taken_);
    // Leaves taken_ empty after the move, ready for the next BeginCoverage.
    taken_.clear();
    Keep(key, std::move(entry));
    return index_.count(key) ? &entries_.front().coverage : nullptr;
}

bool ShapeCache::SeenBefore(const ShapeImageKey& key)
{
    if (seen_.count(key))
        return true;
    // At 8192 keys the whole set is wiped, so every key then counts as first seen again.
    if (seen_.size() >= kSeenKeys)
        seen_.clear();
    seen_.insert(key);
    return false;
}

bool ShapeCache::Fits(int width, int height) const
{
    // An image may take at most an eighth of the budget: at the default 64 MiB, (8 MiB - 256) / 4
    // = 2097088 pixels, so 1448x1448 fits and 1449x1449 does not.
    return width > 0 && height > 0 && width <= 16384 && height <= 16384 && ShapeImageBytes(width, height) <= budget_ / 8;
}

void ShapeCache::Clear()
{
    for (Entry& e : entries_)
        Drop(e);
    entries_.clear();
    index_.clear();
    seen_.clear();
    bytes_ = 0;
}

void ShapeCache::SetBudget(size_t bytes)
{
    budget_ = bytes;
    // Lowering the budget evicts at once; raising it keeps everything.
    EvictOverBudget();
}

void ShapeCache::EvictOverBudget()
{
    while (bytes_ > budget_ && !entries_.empty()) {
        Entry& last = entries_.back();
        Drop(last);
        // The index entry goes before pop_back, since last.key lives in the popped node.
        index_.erase(last.key);
        entries_.pop_back();
    }
}

} // namespace swf
