#include "swf/Shape.h"

#include <cstring>
#include <unordered_map>

namespace swf {

namespace {

// A shape's record list is bounded by its tag's length anyway; this cap
// keeps a single tag from building a record list of hundreds of megabytes.
constexpr size_t kMaxShapeRecords = 1u << 20;

Rgba ReadColor(BitReader& in, int version) { return version >= 3 ? in.ReadRgba() : in.ReadRgb(); }

size_t ReadCount(BitReader& in, int version)
{
    size_t n = in.U8();
    if (n == 0xFF && version >= 2)
        n = in.U16();
    return n;
}

void ReadGradient(BitReader& in, int version, FillStyle& f)
{
    in.Align();
    const uint32_t spread = in.UB(2);
    f.linearRgb = in.UB(2) == 1;
    const uint32_t count = in.UB(4);
    f.spread = spread == 1 ? Spread::Reflect : spread == 2 ? Spread::Repeat : Spread::Pad;
    for (uint32_t i = 0; i < count; ++i) {
        GradientStop s;
        s.ratio = in.U8();
        s.color = ReadColor(in, version);
        f.stops.push_back(s);
    }
}

Cap CapOf(uint32_t v) { return v == 1 ? Cap::None : v == 2 ? Cap::Square : Cap::Round; }
Join JoinOf(uint32_t v) { return v == 1 ? Join::Bevel : v == 2 ? Join::Miter : Join::Round; }

// The two bytes of flags of a LINESTYLE2 (and MORPHLINESTYLE2).
void ReadLineFlags(BitReader& in, LineStyle& l)
{
    l.cap = CapOf(in.UB(2));
    l.join = JoinOf(in.UB(2));
    l.hasFill = in.Flag();
    l.noHScale = in.Flag();
    l.noVScale = in.Flag();
    in.UB(1); // pixel hinting
    in.UB(5);
    l.noClose = in.Flag();
    l.endCap = CapOf(in.UB(2));
    in.Align();
}

struct Edge {
    Point p0, c, p1;
    bool curve = false;
};

struct ResolvedEdge {
    size_t set = 0;
    uint32_t fill0 = 0, fill1 = 0, line = 0;
    Edge e;
};

// Walks the records keeping the pen, giving each edge absolute points.
std::vector<ResolvedEdge> ResolveEdges(const ShapeSource& shape)
{
    std::vector<ResolvedEdge> out;
    out.reserve(shape.records.size());
    int64_t x = 0, y = 0;
    size_t set = 0;
    uint32_t fill0 = 0, fill1 = 0, line = 0;
    for (const ShapeRecord& r : shape.records) {
        if (r.type == ShapeRecord::Type::StyleChange) {
            if (r.newStyles) {
                ++set;
                fill0 = fill1 = line = 0;
            }
            if (r.moveTo) {
                x = r.moveX;
                y = r.moveY;
            }
            if (r.hasFill0)
                fill0 = r.fill0;
            if (r.hasFill1)
                fill1 = r.fill1;
            if (r.hasLine)
                line = r.line;
            continue;
        }
        ResolvedEdge re;
        re.set = set;
        re.fill0 = fill0;
        re.fill1 = fill1;
        re.line = line;
        re.e.p0 = Point{static_cast<double>(x), static_cast<double>(y)};
        if (r.type == ShapeRecord::Type::Line) {
            x += r.cdx;
            y += r.cdy;
            re.e.p1 = Point{static_cast<double>(x), static_cast<double>(y)};
            re.e.c = Point{(re.e.p0.x + re.e.p1.x) / 2, (re.e.p0.y + re.e.p1.y) / 2};
        } else {
            re.e.c = Point{static_cast<double>(x + r.cdx), static_cast<double>(y + r.cdy)};
            x += static_cast<int64_t>(r.cdx) + r.adx;
            y += static_cast<int64_t>(r.cdy) + r.ady;
            re.e.p1 = Point{static_cast<double>(x), static_cast<double>(y)};
            re.e.curve = true;
        }
        out.push_back(re);
    }
    return out;
}

struct PointKey {
    uint64_t x, y;
    bool operator==(const PointKey& o) const { return x == o.x && y == o.y; }
};
struct PointKeyHash {
    size_t operator()(const PointKey& k) const { return std::hash<uint64_t>()(k.x * 0x9E3779B97F4A7C15ull ^ k.y); }
};
PointKey KeyOf(Point p)
{
    // +0.0 folds -0.0 into 0 so both spellings of a point meet.
    const double x = p.x + 0.0, y = p.y + 0.0;
    PointKey k;
    std::memcpy(&k.x, &x, sizeof x);
    std::memcpy(&k.y, &y, sizeof y);
    return k;
}
bool SameKey(Point a, Point b) { return KeyOf(a) == KeyOf(b); }

void AddEdge(Outline& o, const Edge& e)
{
    if (e.curve) {
        o.ops.push_back(Outline::Op::Quad);
        o.points.push_back(e.c);
        o.points.push_back(e.p1);
    } else {
        o.ops.push_back(Outline::Op::Line);
        o.points.push_back(e.p1);
    }
}

// Chains edges that all have the fill on the same side into closed
// contours by matching end points to start points.
Outline LinkContours(const std::vector<Edge>& edges)
{
    std::unordered_map<PointKey, std::vector<size_t>, PointKeyHash> starts;
    for (size_t i = edges.size(); i-- > 0;)
        starts[KeyOf(edges[i].p0)].push_back(i);
    std::vector<bool> used(edges.size(), false);
    Outline o;
    for (size_t first = 0; first < edges.size(); ++first) {
        if (used[first])
            continue;
        const Point start = edges[first].p0;
        o.ops.push_back(Outline::Op::Move);
        o.points.push_back(start);
        size_t cur = first;
        for (;;) {
            used[cur] = true;
            AddEdge(o, edges[cur]);
            const Point end = edges[cur].p1;
            if (SameKey(end, start))
                break;
            auto it = starts.find(KeyOf(end));
            if (it == starts.end())
                break;
            std::vector<size_t>& candidates = it->second;
            while (!candidates.empty() && used[candidates.back()])
                candidates.pop_back();
            if (candidates.empty())
                break;
            cur = candidates.back();
            candidates.pop_back();
        }
    }
    return o;
}

Edge Reversed(const Edge& e) { return Edge{e.p1, e.c, e.p0, e.curve}; }

CompiledShape Compile(std::vector<StyleSet> styles, const std::vector<ResolvedEdge>& edges, bool nonZero)
{
    CompiledShape out;
    out.nonZero = nonZero;
    for (size_t set = 0; set < styles.size(); ++set) {
        const size_t nFills = styles[set].fills.size(), nLines = styles[set].lines.size();
        std::vector<std::vector<Edge>> fillEdges(nFills);
        std::vector<Outline> lineOutlines(nLines);
        std::vector<Point> lineEnd(nLines);
        for (const ResolvedEdge& re : edges) {
            if (re.set != set)
                continue;
            // Fill 1 lies right of the edge as drawn; fill 0 left of it, so
            // its edges are turned round to keep every fill on one side.
            if (re.fill1 >= 1 && re.fill1 <= nFills)
                fillEdges[re.fill1 - 1].push_back(re.e);
            if (re.fill0 >= 1 && re.fill0 <= nFills && re.fill0 != re.fill1)
                fillEdges[re.fill0 - 1].push_back(Reversed(re.e));
            if (re.line >= 1 && re.line <= nLines) {
                Outline& o = lineOutlines[re.line - 1];
                if (o.Empty() || !SameKey(lineEnd[re.line - 1], re.e.p0)) {
                    o.ops.push_back(Outline::Op::Move);
                    o.points.push_back(re.e.p0);
                }
                AddEdge(o, re.e);
                lineEnd[re.line - 1] = re.e.p1;
            }
        }
        for (size_t i = 0; i < nFills; ++i)
            if (!fillEdges[i].empty())
                out.fills.push_back(StyledOutline{set, i, LinkContours(fillEdges[i])});
        for (size_t i = 0; i < nLines; ++i)
            if (!lineOutlines[i].Empty())
                out.lines.push_back(StyledOutline{set, i, std::move(lineOutlines[i])});
    }
    out.styles = std::move(styles);
    return out;
}

double Mix(double a, double b, double t) { return a + (b - a) * t; }
uint8_t MixByte(uint8_t a, uint8_t b, double t)
{
    const double v = Mix(a, b, t) + 0.5;
    return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}
Rgba MixColor(Rgba a, Rgba b, double t)
{
    return Rgba{MixByte(a.r, b.r, t), MixByte(a.g, b.g, t), MixByte(a.b, b.b, t), MixByte(a.a, b.a, t)};
}
Point MixPoint(Point a, Point b, double t) { return Point{Mix(a.x, b.x, t), Mix(a.y, b.y, t)}; }
Matrix MixMatrix(const Matrix& a, const Matrix& b, double t)
{
    Matrix m;
    m.a = Mix(a.a, b.a, t);
    m.b = Mix(a.b, b.b, t);
    m.c = Mix(a.c, b.c, t);
    m.d = Mix(a.d, b.d, t);
    m.tx = Mix(a.tx, b.tx, t);
    m.ty = Mix(a.ty, b.ty, t);
    return m;
}

FillStyle MixFill(const FillStyle& a, const FillStyle& b, double t)
{
    FillStyle f = a;
    f.color = MixColor(a.color, b.color, t);
    f.matrix = MixMatrix(a.matrix, b.matrix, t);
    for (size_t i = 0; i < f.stops.size() && i < b.stops.size(); ++i) {
        f.stops[i].ratio = MixByte(a.stops[i].ratio, b.stops[i].ratio, t);
        f.stops[i].color = MixColor(a.stops[i].color, b.stops[i].color, t);
    }
    f.focal = Mix(a.focal, b.focal, t);
    return f;
}

FillStyle ReadMorphFill(BitReader& in, FillStyle& end)
{
    FillStyle start;
    const uint8_t type = in.U8();
    switch (type) {
    case 0x00:
        start.color = in.ReadRgba();
        end.color = in.ReadRgba();
        break;
    case 0x10:
    case 0x12:
    case 0x13: {
        start.kind = end.kind = type == 0x10 ? FillKind::Linear : type == 0x12 ? FillKind::Radial : FillKind::Focal;
        start.matrix = in.ReadMatrix();
        end.matrix = in.ReadMatrix();
        const uint8_t head = in.U8();
        const Spread spread = (head >> 6) == 1 ? Spread::Reflect : (head >> 6) == 2 ? Spread::Repeat : Spread::Pad;
        start.spread = end.spread = spread;
        start.linearRgb = end.linearRgb = ((head >> 4) & 3) == 1;
        for (unsigned i = 0, n = head & 0x0F; i < n; ++i) {
            GradientStop s, e;
            s.ratio = in.U8();
            s.color = in.ReadRgba();
            e.ratio = in.U8();
            e.color = in.ReadRgba();
            start.stops.push_back(s);
            end.stops.push_back(e);
        }
        if (type == 0x13) {
            start.focal = in.S16() / 256.0;
            end.focal = in.S16() / 256.0;
        }
        break;
    }
    case 0x40:
    case 0x41:
    case 0x42:
    case 0x43:
        start.kind = end.kind = FillKind::Bitmap;
        start.bitmapId = end.bitmapId = in.U16();
        start.matrix = in.ReadMatrix();
        end.matrix = in.ReadMatrix();
        start.repeat = end.repeat = (type & 1) == 0;
        start.smooth = end.smooth = type < 0x42;
        break;
    default:
        throw FormatError("unknown morph fill style");
    }
    return start;
}

} // namespace

FillStyle ReadFillStyle(BitReader& in, int version)
{
    FillStyle f;
    const uint8_t type = in.U8();
    switch (type) {
    case 0x00:
        f.color = ReadColor(in, version);
        break;
    case 0x10:
    case 0x12:
    case 0x13:
        f.kind = type == 0x10 ? FillKind::Linear : type == 0x12 ? FillKind::Radial : FillKind::Focal;
        f.matrix = in.ReadMatrix();
        ReadGradient(in, version, f);
        if (type == 0x13)
            f.focal = in.S16() / 256.0;
        break;
    case 0x40:
    case 0x41:
    case 0x42:
    case 0x43:
        f.kind = FillKind::Bitmap;
        f.bitmapId = in.U16();
        f.matrix = in.ReadMatrix();
        f.repeat = (type & 1) == 0;
        f.smooth = type < 0x42;
        break;
    default:
        throw FormatError("unknown fill style");
    }
    return f;
}

void ReadFillStyleArray(BitReader& in, int version, std::vector<FillStyle>& out)
{
    const size_t n = ReadCount(in, version);
    for (size_t i = 0; i < n; ++i)
        out.push_back(ReadFillStyle(in, version));
}

void ReadLineStyleArray(BitReader& in, int version, std::vector<LineStyle>& out)
{
    const size_t n = ReadCount(in, version);
    for (size_t i = 0; i < n; ++i) {
        LineStyle l;
        l.width = in.U16();
        if (version >= 4) {
            ReadLineFlags(in, l);
            if (l.join == Join::Miter)
                l.miterLimit = in.U16() / 256.0;
            if (l.hasFill)
                l.fill = ReadFillStyle(in, version);
            else
                l.color = in.ReadRgba();
        } else {
            l.color = ReadColor(in, version);
        }
        out.push_back(l);
    }
}

void ReadShapeRecords(BitReader& in, int version, ShapeSource& shape)
{
    in.Align();
    unsigned fillBits = in.UB(4), lineBits = in.UB(4);
    if (shape.styles.empty())
        shape.styles.emplace_back();
    for (;;) {
        if (shape.records.size() >= kMaxShapeRecords)
            throw FormatError("shape has too many records");
        ShapeRecord r;
        if (!in.Flag()) {
            const uint32_t flags = in.UB(5);
            if (flags == 0)
                break;
            r.newStyles = (flags & 0x10) != 0 && version >= 2;
            r.hasLine = (flags & 0x08) != 0;
            r.hasFill1 = (flags & 0x04) != 0;
            r.hasFill0 = (flags & 0x02) != 0;
            r.moveTo = (flags & 0x01) != 0;
            if (r.moveTo) {
                const unsigned n = in.UB(5);
                r.moveX = in.SB(n);
                r.moveY = in.SB(n);
            }
            if (r.hasFill0)
                r.fill0 = in.UB(fillBits);
            if (r.hasFill1)
                r.fill1 = in.UB(fillBits);
            if (r.hasLine)
                r.line = in.UB(lineBits);
            if (r.newStyles) {
                StyleSet set;
                ReadFillStyleArray(in, version, set.fills);
                ReadLineStyleArray(in, version, set.lines);
                shape.styles.push_back(std::move(set));
                fillBits = in.UB(4);
                lineBits = in.UB(4);
            }
        } else if (in.Flag()) {
            r.type = ShapeRecord::Type::Line;
            const unsigned n = in.UB(4) + 2;
            if (in.Flag()) {
                r.cdx = in.SB(n);
                r.cdy = in.SB(n);
            } else if (in.Flag()) {
                r.cdy = in.SB(n);
            } else {
                r.cdx = in.SB(n);
            }
        } else {
            r.type = ShapeRecord::Type::Curve;
            const unsigned n = in.UB(4) + 2;
            r.cdx = in.SB(n);
            r.cdy = in.SB(n);
            r.adx = in.SB(n);
            r.ady = in.SB(n);
        }
        shape.records.push_back(r);
    }
    in.Align();
}

CompiledShape CompileShape(const ShapeSource& shape, bool nonZero)
{
    return Compile(shape.styles, ResolveEdges(shape), nonZero);
}

void ReadMorph(BitReader& in, int version, MorphSource& morph)
{
    in.ReadRect(); // start bounds
    in.ReadRect(); // end bounds
    if (version >= 2) {
        in.ReadRect();
        in.ReadRect();
        in.U8(); // stroke scaling flags
    }
    const uint32_t offset = in.U32();
    const size_t endEdges = in.Position() + offset;
    size_t n = in.U8();
    if (n == 0xFF)
        n = in.U16();
    for (size_t i = 0; i < n; ++i) {
        MorphFill f;
        f.start = ReadMorphFill(in, f.end);
        morph.fills.push_back(std::move(f));
    }
    n = in.U8();
    if (n == 0xFF)
        n = in.U16();
    for (size_t i = 0; i < n; ++i) {
        MorphLine l;
        l.start.width = in.U16();
        l.end.width = in.U16();
        if (version >= 2) {
            ReadLineFlags(in, l.start);
            const double endWidth = l.end.width;
            l.end = l.start;
            l.end.width = endWidth;
            if (l.start.join == Join::Miter)
                l.start.miterLimit = l.end.miterLimit = in.U16() / 256.0;
            if (l.start.hasFill) {
                l.start.fill = ReadMorphFill(in, l.end.fill);
            } else {
                l.start.color = in.ReadRgba();
                l.end.color = in.ReadRgba();
            }
        } else {
            l.start.color = in.ReadRgba();
            l.end.color = in.ReadRgba();
        }
        morph.lines.push_back(std::move(l));
    }
    ReadShapeRecords(in, 3, morph.start);
    if (offset != 0)
        in.Seek(endEdges);
    ReadShapeRecords(in, 3, morph.end);
}

namespace {

StyleSet MorphStyles(const MorphSource& morph, double t)
{
    StyleSet set;
    for (const MorphFill& f : morph.fills)
        set.fills.push_back(MixFill(f.start, f.end, t));
    for (const MorphLine& l : morph.lines) {
        LineStyle s = l.start;
        s.width = Mix(l.start.width, l.end.width, t);
        s.color = MixColor(l.start.color, l.end.color, t);
        if (s.hasFill)
            s.fill = MixFill(l.start.fill, l.end.fill, t);
        set.lines.push_back(s);
    }
    return set;
}

} // namespace

CompiledShape CompileMorph(const MorphSource& morph, double t)
{
    std::vector<ResolvedEdge> a = ResolveEdges(morph.start);
    const std::vector<ResolvedEdge> b = ResolveEdges(morph.end);
    // The end shape repeats the start's edges; its own style indices are
    // not used. A shorter end list leaves the rest of the start unmoved.
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        Edge& e = a[i].e;
        const Edge& f = b[i].e;
        e.p0 = MixPoint(e.p0, f.p0, t);
        e.c = MixPoint(e.c, f.c, t);
        e.p1 = MixPoint(e.p1, f.p1, t);
        e.curve = e.curve || f.curve;
        a[i].set = 0;
    }
    for (ResolvedEdge& re : a)
        re.set = 0;
    std::vector<StyleSet> styles{MorphStyles(morph, t)};
    return Compile(std::move(styles), a, false);
}

} // namespace swf
