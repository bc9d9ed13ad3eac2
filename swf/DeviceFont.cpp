#include "swf/DeviceFont.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "swf/AsciiCase.h"
#include "swf/TextLayout.h"
#include "swf/Utf8.h"

namespace swf {

namespace {

// Faces are measured at this size, without hinting, so measures scale.
constexpr double kReferenceSize = 256;
constexpr size_t kMaxFaces = 64;
constexpr size_t kMaxGlyphsKept = 8192;
// Text bigger than this on the screen is not drawn.
constexpr double kMaxPixelSize = 4096;

std::mutex& FontMutex()
{
    static std::mutex m;
    return m;
}

std::string GenericFamily(const std::string& name)
{
    if (name == "_sans")
        return "sans-serif";
    if (name == "_serif" || name.empty())
        return "serif";
    if (name == "_typewriter")
        return "monospace";
    return name;
}

bool HasFamily(FcPattern* match, const std::string& family)
{
    FcChar8* value = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &value) == FcResultMatch; ++i)
        if (EqualIgnoringAsciiCase(reinterpret_cast<const char*>(value), family))
            return true;
    return false;
}

FcPattern* MatchFont(const std::string& family, bool bold, bool italic)
{
    FcPattern* want = FcPatternCreate();
    FcPatternAddString(want, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(want, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(want, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, want, FcMatchPattern);
    FcDefaultSubstitute(want);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, want, &result);
    FcPatternDestroy(want);
    return match;
}

cairo_font_options_t* UnhintedOptions(bool smooth)
{
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, smooth ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    return options;
}

std::shared_ptr<DeviceFace> OpenFace(const std::string& name, bool bold, bool italic)
{
    const std::string family = GenericFamily(name);
    FcPattern* match = MatchFont(family, bold, italic);
    // A named family that is not installed: fontconfig offers some other
    // face; a sans-serif one is taken instead, as for unknown names.
    if (match && family == name && !HasFamily(match, family)) {
        FcPatternDestroy(match);
        match = MatchFont("sans-serif", bold, italic);
    }
    if (!match)
        return nullptr;
    cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(match);
    FcPatternDestroy(match);
    if (cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(face);
        return nullptr;
    }
    cairo_matrix_t size, identity;
    cairo_matrix_init_scale(&size, kReferenceSize, kReferenceSize);
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = UnhintedOptions(true);
    cairo_scaled_font_t* scaled = cairo_scaled_font_create(face, &size, &identity, options);
    cairo_font_options_destroy(options);
    if (cairo_scaled_font_status(scaled) != CAIRO_STATUS_SUCCESS) {
        cairo_scaled_font_destroy(scaled);
        cairo_font_face_destroy(face);
        return nullptr;
    }
    return std::make_shared<DeviceFace>(face, scaled);
}

} // namespace

std::shared_ptr<DeviceFace> DeviceFace::Find(const std::string& name, bool bold, bool italic)
{
    std::lock_guard<std::mutex> lock(FontMutex());
    static std::map<std::tuple<std::string, bool, bool>, std::shared_ptr<DeviceFace>> faces;
    const auto key = std::make_tuple(name.substr(0, 256), bold, italic);
    auto it = faces.find(key);
    if (it != faces.end())
        return it->second;
    // Movies may name any number of fonts; the table stays small.
    if (faces.size() >= kMaxFaces)
        faces.clear();
    std::shared_ptr<DeviceFace> face = OpenFace(std::get<0>(key), bold, italic);
    faces.emplace(key, face);
    return face;
}

DeviceFace::DeviceFace(cairo_font_face_t* face, cairo_scaled_font_t* scaled) : face_(face), scaled_(scaled)
{
    cairo_font_extents_t extents;
    cairo_scaled_font_extents(scaled_, &extents);
    if (extents.ascent > 0 && extents.descent >= 0) {
        ascent_ = extents.ascent / kReferenceSize;
        descent_ = extents.descent / kReferenceSize;
    }
}

DeviceFace::~DeviceFace()
{
    cairo_scaled_font_destroy(scaled_);
    cairo_font_face_destroy(face_);
}

void DeviceFace::Glyph(char32_t ch, uint32_t& index, double& advance)
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = glyphs_.find(ch);
    if (it != glyphs_.end()) {
        index = it->second.first;
        advance = it->second.second;
        return;
    }
    index = 0;
    advance = 0;
    const std::string utf8 = EncodeUtf8(std::u32string(1, ch));
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    if (cairo_scaled_font_text_to_glyphs(scaled_, 0, 0, utf8.data(), static_cast<int>(utf8.size()), &glyphs, &count,
                                         nullptr, nullptr, nullptr) == CAIRO_STATUS_SUCCESS &&
        count >= 1) {
        cairo_text_extents_t extents;
        cairo_scaled_font_glyph_extents(scaled_, glyphs, 1, &extents);
        index = static_cast<uint32_t>(glyphs[0].index);
        advance = std::isfinite(extents.x_advance) ? extents.x_advance / kReferenceSize : 0;
    }
    cairo_glyph_free(glyphs);
    if (glyphs_.size() < kMaxGlyphsKept)
        glyphs_.emplace(ch, std::make_pair(index, advance));
}

void DrawDeviceRun(cairo_t* cr, const DeviceRun& run, bool smooth)
{
    if (!run.face || run.glyphs.empty() || !(run.size > 0))
        return;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    const double pixels = run.size * std::sqrt(std::fabs(m.xx * m.yy - m.xy * m.yx));
    if (!(pixels > 0.05 && pixels < kMaxPixelSize))
        return;
    std::vector<cairo_glyph_t> glyphs;
    glyphs.reserve(run.glyphs.size());
    for (const DeviceRun::Glyph& g : run.glyphs)
        glyphs.push_back(cairo_glyph_t{g.index, g.x, run.y});
    cairo_set_font_face(cr, run.face->Face());
    cairo_set_font_size(cr, run.size);
    cairo_font_options_t* options = UnhintedOptions(smooth);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
}

} // namespace swf
