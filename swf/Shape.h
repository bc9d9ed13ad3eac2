#pragma once
// Shape records and styles as read from DefineShape 1-4, DefineMorphShape
// 1-2 and font glyphs, and their conversion into closed per-style outlines.

#include <cstdint>
#include <memory>
#include <vector>

#include "swf/BitReader.h"
#include "swf/Types.h"

namespace swf {

enum class FillKind { Solid, Linear, Radial, Focal, Bitmap };
enum class Spread { Pad, Reflect, Repeat };

struct GradientStop {
    uint8_t ratio = 0;
    Rgba color;
};

struct FillStyle {
    FillKind kind = FillKind::Solid;
    Rgba color;
    Matrix matrix; // gradient square or bitmap pixels into shape space
    std::vector<GradientStop> stops;
    Spread spread = Spread::Pad;
    bool linearRgb = false; // interpolate in linear light rather than sRGB
    double focal = 0; // -1..1 along the gradient's x axis
    uint16_t bitmapId = 0;
    bool repeat = true;
    bool smooth = true;
};

enum class Cap { Round, None, Square };
enum class Join { Round, Bevel, Miter };

struct LineStyle {
    double width = 0; // twips
    Rgba color;
    Cap cap = Cap::Round; // at the start of each open line
    Cap endCap = Cap::Round;
    bool noHScale = false, noVScale = false; // the width does not follow the object's scaling
    bool noClose = false; // lines whose ends meet are left open
    Join join = Join::Round;
    double miterLimit = 3;
    bool hasFill = false;
    FillStyle fill;
};

struct StyleSet {
    std::vector<FillStyle> fills;
    std::vector<LineStyle> lines;
};

// One record of a shape's record list. Edges carry deltas in twips.
struct ShapeRecord {
    enum class Type : uint8_t { StyleChange, Line, Curve } type = Type::StyleChange;
    bool moveTo = false, hasFill0 = false, hasFill1 = false, hasLine = false, newStyles = false;
    int32_t moveX = 0, moveY = 0;
    uint32_t fill0 = 0, fill1 = 0, line = 0;
    int32_t cdx = 0, cdy = 0; // curve control (or the whole line delta)
    int32_t adx = 0, ady = 0; // curve anchor
};

// A parsed record list plus the style sets it refers to: set 0 is the one
// before the records, each NewStyles record starts the next.
struct ShapeSource {
    std::vector<StyleSet> styles;
    std::vector<ShapeRecord> records;
};

struct Point {
    double x = 0, y = 0;
};

// Outline commands in twips; curves are quadratic as in the file.
struct Outline {
    enum class Op : uint8_t { Move, Line, Quad };
    std::vector<Op> ops;
    std::vector<Point> points; // one per Move/Line, two per Quad
    bool Empty() const { return ops.empty(); }
};

struct StyledOutline {
    size_t set = 0;   // style set
    size_t index = 0; // 0-based fill or line index in that set
    Outline outline;
};

// Drawing order: for each style set, its fills in index order, then its lines.
struct CompiledShape {
    std::vector<StyleSet> styles;
    std::vector<StyledOutline> fills;
    std::vector<StyledOutline> lines;
    bool nonZero = false;
};

// Shape versions: 1-4 for DefineShape; fonts use 1 with no styles.
void ReadFillStyleArray(BitReader& in, int version, std::vector<FillStyle>& out);
void ReadLineStyleArray(BitReader& in, int version, std::vector<LineStyle>& out);
FillStyle ReadFillStyle(BitReader& in, int version);

// Reads NumFillBits/NumLineBits and the records up to the end record.
void ReadShapeRecords(BitReader& in, int version, ShapeSource& shape);

CompiledShape CompileShape(const ShapeSource& shape, bool nonZero);

// Morph shapes: start and end fill/line styles side by side.
struct MorphFill {
    FillStyle start, end;
};
struct MorphLine {
    LineStyle start, end;
};

struct MorphSource {
    std::vector<MorphFill> fills;
    std::vector<MorphLine> lines;
    ShapeSource start, end; // styles empty; records refer to fills/lines above
};

void ReadMorph(BitReader& in, int version, MorphSource& morph);
// The morph's outlines and styles at ratio t (0 start .. 1 end).
CompiledShape CompileMorph(const MorphSource& morph, double t);

} // namespace swf
