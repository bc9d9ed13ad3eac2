/*
 * Converts a decoded 4:2:0 picture into ARGB texels. ConvertMoviePicture hands row bands to
 * ForEachRowBand; each row goes through ConvertRow and, with soft edges on, through SoftenRow.
 * ConvertRow mixes a scalar path with SSE2 groups of eight and AVX2 groups of sixteen pixels, the
 * AVX2 group compiled per function and chosen by a cached CPU check. Each row writes only its own
 * stretch of the output.
 */
#include "framework/MoviePicture.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "framework/RowBands.h"

namespace TIRQFramework {

namespace {

const unsigned char* Row(const th_img_plane& plane, int row)
{
    // The row is widened to ptrdiff_t before multiplying by the stride, so a large plane's offset
    // cannot overflow int.
    return plane.data + static_cast<ptrdiff_t>(row) * plane.stride;
}

uint32_t ConvertPixel(int luma, int cb, int cr)
{
    return MovieColor::ToArgb(MovieColor::PackYCbCr(luma, cb, cr));
}

#if defined(__SSE2__)
__m128i Select(__m128i mask, __m128i ifSet, __m128i ifClear)
{
    // Bitwise blend; the masks come from compares, so each lane is all ones or all zeros.
    return _mm_or_si128(_mm_and_si128(mask, ifSet), _mm_andnot_si128(mask, ifClear));
}

// MovieColor::ApplyKey on eight pixels of 16-bit channels; returns their
// alphas, raised to opaque above 240 with raise.
__m128i KeyEight(__m128i channels[3], const MovieColor::KeySettings& key, bool raise)
{
    // An index outside 0..2 is clamped; the other two channels follow cyclically, e.g. key channel
    // 2 compares against 0 and 1.
    const int keyChannel = std::min(2, std::max(0, key.channel));
    __m128i& k = channels[keyChannel];
    const __m128i a = channels[(keyChannel + 1) % 3];
    const __m128i b = channels[(keyChannel + 2) % 3];
    // Ties are never keyed. Channels are at most 255, so a + b fits in 16 bits before halving.
    const __m128i largest = _mm_and_si128(_mm_cmpgt_epi16(k, a), _mm_cmpgt_epi16(k, b));
    const __m128i mean = _mm_srli_epi16(_mm_add_epi16(a, b), 1);
    const __m128i excess = _mm_sub_epi16(k, mean);
    const __m128i opaque = _mm_set1_epi16(255);
    // Example: pixel (40, 200, 60) keyed on channel 1 gives mean 50 and excess 150; with threshold
    // below 150 and full at or above it, alpha is 255 - min(150 + add, 255) and the green becomes
    // 50.
    const __m128i v = Select(_mm_cmpgt_epi16(excess, _mm_set1_epi16(key.full)), opaque,
                             _mm_min_epi16(_mm_add_epi16(excess, _mm_set1_epi16(key.add)), opaque));
    const __m128i keyed = _mm_and_si128(largest, _mm_cmpgt_epi16(excess, _mm_set1_epi16(key.threshold)));
    // The key channel drops to the mean wherever it is largest, even below threshold; k is a
    // reference, so the caller's array changes.
    k = Select(largest, mean, k);
    const __m128i alpha = Select(keyed, _mm_sub_epi16(opaque, v), opaque);
    return raise ? Select(_mm_cmpgt_epi16(alpha, _mm_set1_epi16(MovieColor::kOpaqueFrom - 1)), opaque, alpha) : alpha;
}

// Eight pixels from eight luma and four chroma samples, with the integer
// arithmetic of ConvertPixel (and ApplyKey when a key is given): the
// products go through 16 x 16 -> 32-bit multiply-adds.
void ConvertEight(const unsigned char* luma, const unsigned char* cb, const unsigned char* cr,
                  const MovieColor::KeySettings* key, bool raise, uint32_t* out)
{
    const __m128i zero = _mm_setzero_si128();
    // loadl_epi64 reads eight luma bytes, so eight must remain in the row from here.
    const __m128i c = _mm_sub_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(luma)), zero),
                                    _mm_set1_epi16(16));
    int32_t cbFour, crFour;
    // memcpy gives a defined unaligned read of the four samples that cover these eight columns.
    std::memcpy(&cbFour, cb, 4);
    std::memcpy(&crFour, cr, 4);
    __m128i d = _mm_unpacklo_epi8(_mm_cvtsi32_si128(cbFour), zero);
    __m128i e = _mm_unpacklo_epi8(_mm_cvtsi32_si128(crFour), zero);
    // Each chroma sample serves two columns.
    d = _mm_sub_epi16(_mm_unpacklo_epi16(d, d), _mm_set1_epi16(128));
    e = _mm_sub_epi16(_mm_unpacklo_epi16(e, e), _mm_set1_epi16(128));
    const __m128i round = _mm_set1_epi32(128);
    const __m128i one = _mm_set1_epi16(1);
    // madd_epi16 multiplies each interleaved pair by the low and high halves of a 32-bit constant
    // and adds, giving luma x low + chroma x high per 32-bit lane; index 0 holds pixels 0-3, index
    // 1 pixels 4-7.
    const __m128i ce[2] = {_mm_unpacklo_epi16(c, e), _mm_unpackhi_epi16(c, e)};
    const __m128i cd[2] = {_mm_unpacklo_epi16(c, d), _mm_unpackhi_epi16(c, d)};
    // Green pairs Cr with 1, so the high half of its second constant, 128, becomes the rounding
    // term; green adds no separate round.
    const __m128i eOne[2] = {_mm_unpacklo_epi16(e, one), _mm_unpackhi_epi16(e, one)};
    __m128i r[2], g[2], b[2];
    for (int half = 0; half < 2; ++half) {
        r[half] = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(ce[half], _mm_set1_epi32(409 << 16 | 298)), round), 8);
        g[half] = _mm_srai_epi32(
            _mm_add_epi32(_mm_madd_epi16(cd[half], _mm_set1_epi32(static_cast<int32_t>(0xFF9Cu << 16 | 298))),
                          _mm_madd_epi16(eOne[half], _mm_set1_epi32(128 << 16 | 0xFF30))),
            8);
        b[half] = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(cd[half], _mm_set1_epi32(516 << 16 | 298)), round), 8);
    }
    auto clamp = [&](const __m128i halves[2]) {
        // packs_epi32 saturates to 16 bits with pixels 0-7 in order; min and max then bound them
        // to 0..255.
        return _mm_max_epi16(_mm_min_epi16(_mm_packs_epi32(halves[0], halves[1]), _mm_set1_epi16(255)), zero);
    };
    __m128i channels[3] = {clamp(r), clamp(g), clamp(b)};
    const __m128i alpha = key ? KeyEight(channels, *key, raise) : _mm_set1_epi16(255);
    // Interleaving B with G and R with alpha, then the byte pairs, lays out each pixel as B, G, R,
    // A, which reads as 0xAARRGGBB on little-endian x86.
    const __m128i bg = _mm_unpacklo_epi8(_mm_packus_epi16(channels[2], zero), _mm_packus_epi16(channels[1], zero));
    const __m128i ra = _mm_unpacklo_epi8(_mm_packus_epi16(channels[0], zero), _mm_packus_epi16(alpha, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(bg, ra));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), _mm_unpackhi_epi16(bg, ra));
}
#endif

#if defined(__x86_64__) || defined(__i386__)
// The target attribute lets these functions use AVX2 without building the file for it; ConvertRow
// calls them only when HasAvx2 is true.
#define MOVIE_PICTURE_AVX2 1
// The same arithmetic as ConvertEight on sixteen pixels, the two halves of
// each 256-bit register holding eight pixels each.
__attribute__((target("avx2"))) __m256i Select16(__m256i mask, __m256i ifSet, __m256i ifClear)
{
    return _mm256_or_si256(_mm256_and_si256(mask, ifSet), _mm256_andnot_si256(mask, ifClear));
}

__attribute__((target("avx2"))) __m256i KeySixteen(__m256i channels[3], const MovieColor::KeySettings& key,
                                                   bool raise)
{
    const int keyChannel = std::min(2, std::max(0, key.channel));
    __m256i& k = channels[keyChannel];
    const __m256i a = channels[(keyChannel + 1) % 3];
    const __m256i b = channels[(keyChannel + 2) % 3];
    const __m256i largest = _mm256_and_si256(_mm256_cmpgt_epi16(k, a), _mm256_cmpgt_epi16(k, b));
    const __m256i mean = _mm256_srli_epi16(_mm256_add_epi16(a, b), 1);
    const __m256i excess = _mm256_sub_epi16(k, mean);
    const __m256i opaque = _mm256_set1_epi16(255);
    const __m256i v = Select16(_mm256_cmpgt_epi16(excess, _mm256_set1_epi16(key.full)), opaque,
                               _mm256_min_epi16(_mm256_add_epi16(excess, _mm256_set1_epi16(key.add)), opaque));
    const __m256i keyed = _mm256_and_si256(largest, _mm256_cmpgt_epi16(excess, _mm256_set1_epi16(key.threshold)));
    k = Select16(largest, mean, k);
    const __m256i alpha = Select16(keyed, _mm256_sub_epi16(opaque, v), opaque);
    return raise ? Select16(_mm256_cmpgt_epi16(alpha, _mm256_set1_epi16(MovieColor::kOpaqueFrom - 1)), opaque, alpha)
                 : alpha;
}

// Eight chroma samples less 128, each serving two columns: samples 0-3 in
// the low half, 4-7 in the high one.
__attribute__((target("avx2"))) __m256i Chroma16(const unsigned char* samples)
{
    const __m128i eight =
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(samples)), _mm_setzero_si128());
    // Samples 0-3 doubled fill the low half (columns 0-7) and 4-7 the high half (columns 8-15),
    // the halves where cvtepu8_epi16 places luma 0-7 and 8-15.
    const __m256i doubled = _mm256_set_m128i(_mm_unpackhi_epi16(eight, eight), _mm_unpacklo_epi16(eight, eight));
    return _mm256_sub_epi16(doubled, _mm256_set1_epi16(128));
}

__attribute__((target("avx2"))) __m256i Clamp16(const __m256i halves[2])
{
    return _mm256_max_epi16(_mm256_min_epi16(_mm256_packs_epi32(halves[0], halves[1]), _mm256_set1_epi16(255)),
                            _mm256_setzero_si256());
}

__attribute__((target("avx2"))) void ConvertSixteen(const unsigned char* luma, const unsigned char* cb,
                                                    const unsigned char* cr, const MovieColor::KeySettings* key,
                                                    bool raise, uint32_t* out)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i c = _mm256_sub_epi16(
        _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(luma))), _mm256_set1_epi16(16));
    const __m256i d = Chroma16(cb);
    const __m256i e = Chroma16(cr);
    const __m256i round = _mm256_set1_epi32(128);
    const __m256i one = _mm256_set1_epi16(1);
    const __m256i ce[2] = {_mm256_unpacklo_epi16(c, e), _mm256_unpackhi_epi16(c, e)};
    const __m256i cd[2] = {_mm256_unpacklo_epi16(c, d), _mm256_unpackhi_epi16(c, d)};
    const __m256i eOne[2] = {_mm256_unpacklo_epi16(e, one), _mm256_unpackhi_epi16(e, one)};
    __m256i r[2], g[2], b[2];
    for (int half = 0; half < 2; ++half) {
        r[half] = _mm256_srai_epi32(
            _mm256_add_epi32(_mm256_madd_epi16(ce[half], _mm256_set1_epi32(409 << 16 | 298)), round), 8);
        g[half] = _mm256_srai_epi32(
            _mm256_add_epi32(
                _mm256_madd_epi16(cd[half], _mm256_set1_epi32(static_cast<int32_t>(0xFF9Cu << 16 | 298))),
                _mm256_madd_epi16(eOne[half], _mm256_set1_epi32(128 << 16 | 0xFF30))),
            8);
        b[half] = _mm256_srai_epi32(
            _mm256_add_epi32(_mm256_madd_epi16(cd[half], _mm256_set1_epi32(516 << 16 | 298)), round), 8);
    }
    __m256i channels[3] = {Clamp16(r), Clamp16(g), Clamp16(b)};
    const __m256i alpha = key ? KeySixteen(channels, *key, raise) : _mm256_set1_epi16(255);
    const __m256i bg =
        _mm256_unpacklo_epi8(_mm256_packus_epi16(channels[2], zero), _mm256_packus_epi16(channels[1], zero));
    const __m256i ra = _mm256_unpacklo_epi8(_mm256_packus_epi16(channels[0], zero), _mm256_packus_epi16(alpha, zero));
    // Unpacks stay within 128-bit halves: low holds pixels 0-3 and 8-11, high 4-7 and 12-15, so
    // the two permutes gather 0-7 and then 8-15.
    const __m256i low = _mm256_unpacklo_epi16(bg, ra);
    const __m256i high = _mm256_unpackhi_epi16(bg, ra);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_permute2x128_si256(low, high, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 8), _mm256_permute2x128_si256(low, high, 0x31));
}

bool HasAvx2()
{
    // A function-local static, so the check runs once, with thread-safe initialisation, even when
    // several bands arrive together.
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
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
    // Halving the frame column makes columns 2i and 2i + 1 share chroma sample i.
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
#if defined(MOVIE_PICTURE_AVX2)
    // Example: firstColumn 3, width 30: x 0 goes scalar, AVX2 takes x 1-16, SSE2 x 17-24, the
    // scalar tail x 25-29. Each vector group starts on an even frame column, so its chroma reads
    // begin on a sample its first two columns share.
    if (HasAvx2()) {
        for (; x + 16 <= width; x += 16) {
            const int chroma = (firstColumn + x) >> 1;
            ConvertSixteen(luma + x, cb + chroma, cr + chroma, key, raise, out + x);
        }
    }
#endif
#if defined(__SSE2__)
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
    // The 64-bit arithmetic keeps height - sy, and width - sx below, from overflowing int.
    const bool band = y < sy || static_cast<int64_t>(y) > static_cast<int64_t>(height) - sy;
    // Example: width 100, sx 20 gives inner 20 and outer 81, so columns 0-19 and 81-99 are
    // softened pixel by pixel; sx at or above width leaves no middle stretch.
    const int inner = static_cast<int>(std::min<int64_t>(std::max(sx, 0), width));
    const int outer = static_cast<int>(
        std::max<int64_t>(inner, std::min<int64_t>(static_cast<int64_t>(width) - sx + 1, width)));
    for (int x = 0; x < inner; ++x)
        row[x] = MovieColor::ApplySoftEdge(row[x], x, y, width, height, sx, sy);
    if (band && inner < outer) {
        // Computed once from a zero pixel at column inner, keeping only the alpha byte; the middle
        // pixels keep their colour.
        const uint32_t alpha = MovieColor::ApplySoftEdge(0, inner, y, width, height, sx, sy) & 0xFF000000u;
        for (int x = inner; x < outer; ++x)
            row[x] = (row[x] & 0x00FFFFFFu) | alpha;
    }
    for (int x = outer; x < width; ++x)
        row[x] = MovieColor::ApplySoftEdge(row[x], x, y, width, height, sx, sy);
}

}  // namespace

// ForEachRowBand returns only once every band is done, so the captured references stay valid, and
// each output row is written by one thread.
void ConvertMoviePicture(const th_ycbcr_buffer planes, const MoviePictureRect& picture,
                         const MoviePictureStyle& style, uint32_t* out, int pitch, int threads)
{
    const th_img_plane& luma = planes[0];
    const th_img_plane& cb = planes[1];
    const th_img_plane& cr = planes[2];
    ForEachRowBand(picture.height, threads, [&](int firstRow, int endRow) {
        for (int y = firstRow; y < endRow; ++y) {
            // Output rows and soft edges count within the picture, plane reads within the coded
            // frame; chroma rows are the frame row halved.
            const int frameRow = picture.y + y;
            uint32_t* row = out + static_cast<ptrdiff_t>(y) * pitch;
            // picture.x offsets the luma pointer but reaches chroma as firstColumn, which
            // ConvertRow halves; raise is on exactly when soft edges are.
            ConvertRow(Row(luma, frameRow) + picture.x, Row(cb, frameRow >> 1), Row(cr, frameRow >> 1), picture.x,
                       picture.width, style.keyOn ? &style.key : nullptr, style.softEdges, row);
            if (style.softEdges)
                SoftenRow(row, y, picture.width, picture.height, style.softWidthX, style.softWidthY);
        }
    });
}

}  // namespace TIRQFramework
