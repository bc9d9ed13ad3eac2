#include "framework/MoviePicture.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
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
    const int c = 298 * (luma - 16) + 128;
    const int d = cb - 128;
    const int e = cr - 128;
    const int r = MovieColor::ClampByte((c + 409 * e) >> 8);
    const int g = MovieColor::ClampByte((c - 100 * d - 208 * e) >> 8);
    const int b = MovieColor::ClampByte((c + 516 * d) >> 8);
    return 0xFF000000u | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b);
}

#if defined(__SSE2__)
__m128i Select(__m128i mask, __m128i ifSet, __m128i ifClear)
{
    return _mm_or_si128(_mm_and_si128(mask, ifSet), _mm_andnot_si128(mask, ifClear));
}

// MovieColor::ApplyKey on eight pixels of 16-bit channels; returns their
// alphas.
__m128i KeyEight(__m128i channels[3], const MovieColor::KeySettings& key)
{
    const int keyChannel = std::min(2, std::max(0, key.channel));
    __m128i& k = channels[keyChannel];
    const __m128i a = channels[(keyChannel + 1) % 3];
    const __m128i b = channels[(keyChannel + 2) % 3];
    const __m128i largest = _mm_and_si128(_mm_cmpgt_epi16(k, a), _mm_cmpgt_epi16(k, b));
    const __m128i mean = _mm_srli_epi16(_mm_add_epi16(a, b), 1);
    const __m128i excess = _mm_sub_epi16(k, mean);
    const __m128i opaque = _mm_set1_epi16(255);
    const __m128i v = Select(_mm_cmpgt_epi16(excess, _mm_set1_epi16(key.full)), opaque,
                             _mm_min_epi16(_mm_add_epi16(excess, _mm_set1_epi16(key.add)), opaque));
    const __m128i keyed = _mm_and_si128(largest, _mm_cmpgt_epi16(excess, _mm_set1_epi16(key.threshold)));
    k = Select(largest, mean, k);
    return Select(keyed, _mm_sub_epi16(opaque, v), opaque);
}

// Eight pixels from eight luma and four chroma samples, with the integer
// arithmetic of ConvertPixel (and ApplyKey when a key is given): the
// products go through 16 x 16 -> 32-bit multiply-adds.
void ConvertEight(const unsigned char* luma, const unsigned char* cb, const unsigned char* cr,
                  const MovieColor::KeySettings* key, uint32_t* out)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i c = _mm_sub_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(luma)), zero),
                                    _mm_set1_epi16(16));
    int32_t cbFour, crFour;
    std::memcpy(&cbFour, cb, 4);
    std::memcpy(&crFour, cr, 4);
    __m128i d = _mm_unpacklo_epi8(_mm_cvtsi32_si128(cbFour), zero);
    __m128i e = _mm_unpacklo_epi8(_mm_cvtsi32_si128(crFour), zero);
    // Each chroma sample serves two columns.
    d = _mm_sub_epi16(_mm_unpacklo_epi16(d, d), _mm_set1_epi16(128));
    e = _mm_sub_epi16(_mm_unpacklo_epi16(e, e), _mm_set1_epi16(128));
    const __m128i round = _mm_set1_epi32(128);
    const __m128i one = _mm_set1_epi16(1);
    const __m128i ce[2] = {_mm_unpacklo_epi16(c, e), _mm_unpackhi_epi16(c, e)};
    const __m128i cd[2] = {_mm_unpacklo_epi16(c, d), _mm_unpackhi_epi16(c, d)};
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
        return _mm_max_epi16(_mm_min_epi16(_mm_packs_epi32(halves[0], halves[1]), _mm_set1_epi16(255)), zero);
    };
    __m128i channels[3] = {clamp(r), clamp(g), clamp(b)};
    const __m128i alpha = key ? KeyEight(channels, *key) : _mm_set1_epi16(255);
    const __m128i bg = _mm_unpacklo_epi8(_mm_packus_epi16(channels[2], zero), _mm_packus_epi16(channels[1], zero));
    const __m128i ra = _mm_unpacklo_epi8(_mm_packus_epi16(channels[0], zero), _mm_packus_epi16(alpha, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(bg, ra));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), _mm_unpackhi_epi16(bg, ra));
}
#endif

// MovieColor::ToArgb, and ApplyKey when a key is given, over one row;
// firstColumn is the row's first column in the coded frame, which places it
// on the chroma samples.
void ConvertRow(const unsigned char* luma, const unsigned char* cb, const unsigned char* cr, int firstColumn,
                int width, const MovieColor::KeySettings* key, uint32_t* out)
{
    auto one = [&](int x) {
        const int chroma = (firstColumn + x) >> 1;
        const uint32_t argb = ConvertPixel(luma[x], cb[chroma], cr[chroma]);
        out[x] = key ? MovieColor::ApplyKey(argb, *key) : argb;
    };
    int x = 0;
    // A row starting on an odd column shares its first chroma sample with
    // the column before it.
    if (firstColumn & 1 && width > 0)
        one(x++);
#if defined(__SSE2__)
    for (; x + 8 <= width; x += 8) {
        const int chroma = (firstColumn + x) >> 1;
        ConvertEight(luma + x, cb + chroma, cr + chroma, key, out + x);
    }
#endif
    for (; x < width; ++x)
        one(x);
}

// MovieColor::ApplySoftEdge over row y. Columns [inner, outer) lie in
// neither side band: there a top or bottom band gives one alpha to the
// whole stretch, and elsewhere a keyed alpha near opaque is raised. Only
// the side bands take the arithmetic pixel by pixel.
void SoftenRow(uint32_t* row, int y, int width, int height, int sx, int sy, bool keyed)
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
    } else if (keyed) {
        for (int x = inner; x < outer; ++x)
            row[x] = row[x] >> 24 >= MovieColor::kOpaqueFrom ? row[x] | 0xFF000000u : row[x];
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
                       picture.width, style.keyOn ? &style.key : nullptr, row);
            if (style.softEdges)
                SoftenRow(row, y, picture.width, picture.height, style.softWidthX, style.softWidthY, style.keyOn);
        }
    });
}

}  // namespace TIRQFramework
