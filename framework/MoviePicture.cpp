#include "framework/MoviePicture.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "framework/RowBands.h"

namespace TIRQFramework {

namespace {

const unsigned char* Row(const th_img_plane& plane, int row)
{
    return plane.data + static_cast<ptrdiff_t>(row) * plane.stride;
}

uint32_t ConvertPixel(int luma, int cb, int cr)
{
    return MovieColor::ToArgb(MovieColor::PackYCbCr(luma, cb, cr));
}

#if defined(__SSE2__)
// The operations the conversion takes on 16-bit and 32-bit lanes, for eight
// pixels at a time in SSE2 registers and for sixteen in AVX2 ones (the two
// 128-bit halves holding eight pixels each). The arithmetic is written once,
// in ConvertPixels, over either set.
struct Sse2 {
    using V = __m128i;
    static V Zero() { return _mm_setzero_si128(); }
    static V Set16(int v) { return _mm_set1_epi16(static_cast<short>(v)); }
    static V Set32(int32_t v) { return _mm_set1_epi32(v); }
    static V And(V a, V b) { return _mm_and_si128(a, b); }
    static V Or(V a, V b) { return _mm_or_si128(a, b); }
    static V AndNot(V mask, V a) { return _mm_andnot_si128(mask, a); }
    static V Add16(V a, V b) { return _mm_add_epi16(a, b); }
    static V Sub16(V a, V b) { return _mm_sub_epi16(a, b); }
    static V Min16(V a, V b) { return _mm_min_epi16(a, b); }
    static V Max16(V a, V b) { return _mm_max_epi16(a, b); }
    static V Greater16(V a, V b) { return _mm_cmpgt_epi16(a, b); }
    static V Half16(V a) { return _mm_srli_epi16(a, 1); }
    static V Add32(V a, V b) { return _mm_add_epi32(a, b); }
    static V Down8(V a) { return _mm_srai_epi32(a, 8); }
    static V MulAdd16(V a, V b) { return _mm_madd_epi16(a, b); }
    static V Low16(V a, V b) { return _mm_unpacklo_epi16(a, b); }
    static V High16(V a, V b) { return _mm_unpackhi_epi16(a, b); }
    static V Low8(V a, V b) { return _mm_unpacklo_epi8(a, b); }
    static V Narrow32(V a, V b) { return _mm_packs_epi32(a, b); }
    static V Bytes16(V a) { return _mm_packus_epi16(a, _mm_setzero_si128()); }
    // Eight luma samples.
    static V Luma(const unsigned char* samples)
    {
        return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(samples)), _mm_setzero_si128());
    }
    // Four chroma samples, each serving two columns.
    static V Chroma(const unsigned char* samples)
    {
        int32_t four;
        std::memcpy(&four, samples, 4);
        const V v = _mm_unpacklo_epi8(_mm_cvtsi32_si128(four), _mm_setzero_si128());
        return _mm_unpacklo_epi16(v, v);
    }
    // Pixels from their blue-green and red-alpha byte pairs.
    static void Store(V bg, V ra, uint32_t* out)
    {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(bg, ra));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), _mm_unpackhi_epi16(bg, ra));
    }
};

// Used where the processor has AVX2.
struct Avx2 {
    using V = __m256i;
    __attribute__((target("avx2"))) static V Zero() { return _mm256_setzero_si256(); }
    __attribute__((target("avx2"))) static V Set16(int v) { return _mm256_set1_epi16(static_cast<short>(v)); }
    __attribute__((target("avx2"))) static V Set32(int32_t v) { return _mm256_set1_epi32(v); }
    __attribute__((target("avx2"))) static V And(V a, V b) { return _mm256_and_si256(a, b); }
    __attribute__((target("avx2"))) static V Or(V a, V b) { return _mm256_or_si256(a, b); }
    __attribute__((target("avx2"))) static V AndNot(V mask, V a) { return _mm256_andnot_si256(mask, a); }
    __attribute__((target("avx2"))) static V Add16(V a, V b) { return _mm256_add_epi16(a, b); }
    __attribute__((target("avx2"))) static V Sub16(V a, V b) { return _mm256_sub_epi16(a, b); }
    __attribute__((target("avx2"))) static V Min16(V a, V b) { return _mm256_min_epi16(a, b); }
    __attribute__((target("avx2"))) static V Max16(V a, V b) { return _mm256_max_epi16(a, b); }
    __attribute__((target("avx2"))) static V Greater16(V a, V b) { return _mm256_cmpgt_epi16(a, b); }
    __attribute__((target("avx2"))) static V Half16(V a) { return _mm256_srli_epi16(a, 1); }
    __attribute__((target("avx2"))) static V Add32(V a, V b) { return _mm256_add_epi32(a, b); }
    __attribute__((target("avx2"))) static V Down8(V a) { return _mm256_srai_epi32(a, 8); }
    __attribute__((target("avx2"))) static V MulAdd16(V a, V b) { return _mm256_madd_epi16(a, b); }
    __attribute__((target("avx2"))) static V Low16(V a, V b) { return _mm256_unpacklo_epi16(a, b); }
    __attribute__((target("avx2"))) static V High16(V a, V b) { return _mm256_unpackhi_epi16(a, b); }
    __attribute__((target("avx2"))) static V Low8(V a, V b) { return _mm256_unpacklo_epi8(a, b); }
    __attribute__((target("avx2"))) static V Narrow32(V a, V b) { return _mm256_packs_epi32(a, b); }
    __attribute__((target("avx2"))) static V Bytes16(V a) { return _mm256_packus_epi16(a, _mm256_setzero_si256()); }
    // Sixteen luma samples.
    __attribute__((target("avx2"))) static V Luma(const unsigned char* samples)
    {
        return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(samples)));
    }
    // Eight chroma samples, each serving two columns: samples 0-3 in the
    // low half, 4-7 in the high one.
    __attribute__((target("avx2"))) static V Chroma(const unsigned char* samples)
    {
        const __m128i eight =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(samples)), _mm_setzero_si128());
        return _mm256_set_m128i(_mm_unpackhi_epi16(eight, eight), _mm_unpacklo_epi16(eight, eight));
    }
    // The halves are interleaved within themselves; the stores put them in order.
    __attribute__((target("avx2"))) static void Store(V bg, V ra, uint32_t* out)
    {
        const V low = _mm256_unpacklo_epi16(bg, ra);
        const V high = _mm256_unpackhi_epi16(bg, ra);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_permute2x128_si256(low, high, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 8), _mm256_permute2x128_si256(low, high, 0x31));
    }
};

bool HasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// The templates are always inlined into ConvertEight and ConvertSixteen,
// which give them their instruction set, so no AVX2 instance is ever called
// across a function boundary compiled without AVX. GCC warns of that ABI
// before it inlines, at the end of the file: the build turns the warning off
// for this file.

template <class I>
__attribute__((always_inline)) inline typename I::V Select(const typename I::V& mask, const typename I::V& ifSet,
                                                           const typename I::V& ifClear)
{
    return I::Or(I::And(mask, ifSet), I::AndNot(mask, ifClear));
}

// MovieColor::ApplyKey on pixels of 16-bit channels; returns their alphas,
// raised to opaque above 240 with raise.
template <class I>
__attribute__((always_inline)) inline typename I::V KeyPixels(typename I::V channels[3],
                                                              const MovieColor::KeySettings& key, bool raise)
{
    using V = typename I::V;
    const int keyChannel = std::min(2, std::max(0, key.channel));
    V& k = channels[keyChannel];
    const V a = channels[(keyChannel + 1) % 3];
    const V b = channels[(keyChannel + 2) % 3];
    const V largest = I::And(I::Greater16(k, a), I::Greater16(k, b));
    const V mean = I::Half16(I::Add16(a, b));
    const V excess = I::Sub16(k, mean);
    const V opaque = I::Set16(255);
    const V v = Select<I>(I::Greater16(excess, I::Set16(key.full)), opaque,
                          I::Min16(I::Add16(excess, I::Set16(key.add)), opaque));
    const V keyed = I::And(largest, I::Greater16(excess, I::Set16(key.threshold)));
    k = Select<I>(largest, mean, k);
    const V alpha = Select<I>(keyed, I::Sub16(opaque, v), opaque);
    return raise ? Select<I>(I::Greater16(alpha, I::Set16(MovieColor::kOpaqueFrom - 1)), opaque, alpha) : alpha;
}

// Two halves of 32-bit lanes as one of 16-bit lanes, within 0..255.
template <class I>
__attribute__((always_inline)) inline typename I::V Clamp(const typename I::V halves[2])
{
    return I::Max16(I::Min16(I::Narrow32(halves[0], halves[1]), I::Set16(255)), I::Zero());
}

// Pixels from as many luma samples and half as many chroma samples, with
// the integer arithmetic of ConvertPixel (and ApplyKey when a key is
// given): the products go through 16 x 16 -> 32-bit multiply-adds.
template <class I>
__attribute__((always_inline)) inline void ConvertPixels(const unsigned char* luma, const unsigned char* cb,
                                                         const unsigned char* cr, const MovieColor::KeySettings* key,
                                                         bool raise, uint32_t* out)
{
    using V = typename I::V;
    const V c = I::Sub16(I::Luma(luma), I::Set16(16));
    const V d = I::Sub16(I::Chroma(cb), I::Set16(128));
    const V e = I::Sub16(I::Chroma(cr), I::Set16(128));
    const V round = I::Set32(128);
    const V one = I::Set16(1);
    const V ce[2] = {I::Low16(c, e), I::High16(c, e)};
    const V cd[2] = {I::Low16(c, d), I::High16(c, d)};
    const V eOne[2] = {I::Low16(e, one), I::High16(e, one)};
    V r[2], g[2], b[2];
    for (int half = 0; half < 2; ++half) {
        r[half] = I::Down8(I::Add32(I::MulAdd16(ce[half], I::Set32(409 << 16 | 298)), round));
        g[half] = I::Down8(I::Add32(I::MulAdd16(cd[half], I::Set32(static_cast<int32_t>(0xFF9Cu << 16 | 298))),
                                    I::MulAdd16(eOne[half], I::Set32(128 << 16 | 0xFF30))));
        b[half] = I::Down8(I::Add32(I::MulAdd16(cd[half], I::Set32(516 << 16 | 298)), round));
    }
    V channels[3] = {Clamp<I>(r), Clamp<I>(g), Clamp<I>(b)};
    const V alpha = key ? KeyPixels<I>(channels, *key, raise) : I::Set16(255);
    I::Store(I::Low8(I::Bytes16(channels[2]), I::Bytes16(channels[1])),
             I::Low8(I::Bytes16(channels[0]), I::Bytes16(alpha)), out);
}

void ConvertEight(const unsigned char* luma, const unsigned char* cb, const unsigned char* cr,
                  const MovieColor::KeySettings* key, bool raise, uint32_t* out)
{
    ConvertPixels<Sse2>(luma, cb, cr, key, raise, out);
}

__attribute__((target("avx2"))) void ConvertSixteen(const unsigned char* luma, const unsigned char* cb,
                                                    const unsigned char* cr, const MovieColor::KeySettings* key,
                                                    bool raise, uint32_t* out)
{
    ConvertPixels<Avx2>(luma, cb, cr, key, raise, out);
}
#endif

// MovieColor::ToArgb, and ApplyKey when a key is given, over one row;
// firstColumn is the row's first column in the coded frame, which places it
// on the chroma samples. With raise an alpha above 240 becomes opaque, as
// soft edges have it inside the bands (in the bands their alpha replaces
// the pixel's).
void ConvertRow(const unsigned char* luma, const unsigned char* cb, const unsigned char* cr, int firstColumn,
                int width, const MovieColor::KeySettings* key, bool raise, uint32_t* out)
{
    auto one = [&](int x) {
        const int chroma = (firstColumn + x) >> 1;
        const uint32_t argb = ConvertPixel(luma[x], cb[chroma], cr[chroma]);
        const uint32_t keyed = key ? MovieColor::ApplyKey(argb, *key) : argb;
        out[x] = raise && keyed >> 24 >= MovieColor::kOpaqueFrom ? keyed | 0xFF000000u : keyed;
    };
    int x = 0;
    // A row starting on an odd column shares its first chroma sample with
    // the column before it.
    if (firstColumn & 1 && width > 0)
        one(x++);
#if defined(__SSE2__)
    if (HasAvx2()) {
        for (; x + 16 <= width; x += 16) {
            const int chroma = (firstColumn + x) >> 1;
            ConvertSixteen(luma + x, cb + chroma, cr + chroma, key, raise, out + x);
        }
    }
    for (; x + 8 <= width; x += 8) {
        const int chroma = (firstColumn + x) >> 1;
        ConvertEight(luma + x, cb + chroma, cr + chroma, key, raise, out + x);
    }
#endif
    for (; x < width; ++x)
        one(x);
}

// MovieColor::ApplySoftEdge over row y. Columns [inner, outer) lie in
// neither side band: there a top or bottom band gives one alpha to the
// whole stretch, and elsewhere a keyed alpha near opaque is raised. Only
// the side bands take the arithmetic pixel by pixel.
void SoftenRow(uint32_t* row, int y, int width, int height, int sx, int sy)
{
    const bool band = y < sy || static_cast<int64_t>(y) > static_cast<int64_t>(height) - sy;
    const int inner = static_cast<int>(std::min<int64_t>(std::max(sx, 0), width));
    const int outer = static_cast<int>(
        std::max<int64_t>(inner, std::min<int64_t>(static_cast<int64_t>(width) - sx + 1, width)));
    for (int x = 0; x < inner; ++x)
        row[x] = MovieColor::ApplySoftEdge(row[x], x, y, width, height, sx, sy);
    if (band && inner < outer) {
        const uint32_t alpha = MovieColor::ApplySoftEdge(0, inner, y, width, height, sx, sy) & 0xFF000000u;
        for (int x = inner; x < outer; ++x)
            row[x] = (row[x] & 0x00FFFFFFu) | alpha;
    }
    for (int x = outer; x < width; ++x)
        row[x] = MovieColor::ApplySoftEdge(row[x], x, y, width, height, sx, sy);
}

}  // namespace

void ConvertMoviePicture(const th_ycbcr_buffer planes, const MoviePictureRect& picture,
                         const MoviePictureStyle& style, uint32_t* out, int pitch, int threads)
{
    const th_img_plane& luma = planes[0];
    const th_img_plane& cb = planes[1];
    const th_img_plane& cr = planes[2];
    ForEachRowBand(picture.height, threads, [&](int firstRow, int endRow) {
        for (int y = firstRow; y < endRow; ++y) {
            const int frameRow = picture.y + y;
            uint32_t* row = out + static_cast<ptrdiff_t>(y) * pitch;
            ConvertRow(Row(luma, frameRow) + picture.x, Row(cb, frameRow >> 1), Row(cr, frameRow >> 1), picture.x,
                       picture.width, style.keyOn ? &style.key : nullptr, style.softEdges, row);
            if (style.softEdges)
                SoftenRow(row, y, picture.width, picture.height, style.softWidthX, style.softWidthY);
        }
    });
}

}  // namespace TIRQFramework
