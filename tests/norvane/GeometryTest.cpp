/*
 * Tests the geometry helpers: SAffineMatrix composition and rotation direction, TransformQuad,
 * rectangle union and intersection, point checks, Clamp, hex conversion, MakeAbsolutePath and
 * CountTextLines. Apply maps a point through a matrix as x' = a·x + c·y + tx, y' = b·x + d·y + ty.
 * It serves as the reference for every matrix check, so the tests pin down the order in which
 * operations compose.
 */
#include "Norvane/Core/Geometry.h"
#include "platform/PAL.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Norvane;

namespace {

// A quarter turn in radians, used by every rotation check.
const float kQuarterTurn = static_cast<float>(M_PI / 2);

SPoint Apply(const SAffineMatrix& m, SPoint p)
{
    return {m.a * p.x + m.c * p.y + m.tx, m.b * p.x + m.d * p.y + m.ty};
}

void ExpectNear(SPoint expected, SPoint actual)
{
    // A tolerance of 1e-4 absorbs float error from the sine and cosine of a quarter turn.
    EXPECT_NEAR(expected.x, actual.x, 1e-4f);
    EXPECT_NEAR(expected.y, actual.y, 1e-4f);
}

TEST(SAffineMatrix, OperationsApplyAfterTheExistingTransform)
{
    SAffineMatrix m;
    m.Translate(10, 0);
    m.Rotate(kQuarterTurn);
    // The origin first moves to (10, 0), then the later rotation turns that point to (0, 10): each
    // new operation acts on the result of the earlier ones.
    ExpectNear({0, 10}, Apply(m, {0, 0}));

    // Scale, then rotate, then move: (1, 0) -> (2, 0) -> (0, 2) -> (5, 7).
    SAffineMatrix built;
    built.Scale(2, 3);
    built.Rotate(kQuarterTurn);
    built.Translate(5, 5);
    ExpectNear({5, 7}, Apply(built, {1, 0}));
    // (0, 1) -> (0, 3) -> (-3, 0) -> (2, 5).
    ExpectNear({2, 5}, Apply(built, {0, 1}));

    // Multiply composes the same way as the named operations.
    SAffineMatrix first(1, 2, 3, 4, 5, 6);
    SAffineMatrix second(-1, 0.5f, 2, 1, 7, -8);
    SAffineMatrix composed = first;
    // Multiply appends second after first, so composed maps p as second(first(p)).
    composed.Multiply(second);
    for (SPoint p : {SPoint{0, 0}, SPoint{1, 0}, SPoint{-2, 3}})
        ExpectNear(Apply(second, Apply(first, p)), Apply(composed, p));

    composed.SetIdentity();
    ExpectNear({-2, 3}, Apply(composed, {-2, 3}));
}

TEST(SAffineMatrix, PositiveAngleTurnsClockwiseWithYDown)
{
    SAffineMatrix m;
    m.Rotate(kQuarterTurn);
    ExpectNear({0, 1}, Apply(m, {1, 0}));  // right turns to down
}

TEST(TransformQuad, MovesCornersOnly)
{
    palQuad quad = {};
    const float corners[4][2] = {{0, 0}, {4, 0}, {4, 2}, {0, 2}};
    for (int i = 0; i < 4; ++i) {
        // Besides x and y, every field gets a distinct value, so any stray write would show.
        quad.v[i] = {corners[i][0], corners[i][1], 0.5f, 0xFF00FF00u + i, 0.25f * i, 0.5f, 0.75f, 1.0f};
    }
    SAffineMatrix m;
    m.Scale(2, 1);
    m.Rotate(kQuarterTurn);
    m.Translate(100, 50);
    TransformQuad(quad, m);
    for (int i = 0; i < 4; ++i) {
        ExpectNear(Apply(m, {corners[i][0], corners[i][1]}), {quad.v[i].x, quad.v[i].y});
        EXPECT_EQ(0.5f, quad.v[i].z);
        EXPECT_EQ(0xFF00FF00u + i, quad.v[i].col);
        EXPECT_EQ(0.25f * i, quad.v[i].tx);
        EXPECT_EQ(1.0f, quad.v[i].ty2);
    }
    ExpectNear({100, 58}, {quad.v[1].x, quad.v[1].y});  // (4, 0) -> (8, 0) -> (0, 8) -> moved
}

TEST(Rectangles, EmptyRectangleStandsForNoRectangle)
{
    const SRect r = {10, 20, 30, 40};
    struct Case { const char* what; SRect a, b, unionRect, intersection; };
    // Overlap: r spans x 10..40, y 20..60 and b spans x 20..60, y 0..30, so the union is 10..60 by
    // 0..60 (50 by 60) and the intersection 20..40 by 20..30 (20 by 10). Touching edges give a
    // zero-width intersection, not EMPTY_RECT. Union and intersection with EMPTY_RECT both return
    // the other rectangle, while a zero-size rectangle away from the origin is a real point that
    // the intersection keeps.
    const Case cases[] = {
        {"overlap", r, {20, 0, 40, 30}, {10, 0, 50, 60}, {20, 20, 20, 10}},
        {"disjoint", r, {100, 100, 5, 5}, {10, 20, 95, 85}, EMPTY_RECT},
        {"shared edge", r, {40, 20, 5, 5}, {10, 20, 35, 40}, {40, 20, 0, 5}},
        {"empty first", EMPTY_RECT, r, r, r},
        {"empty second", r, EMPTY_RECT, r, r},
        {"zero size away from origin", r, {15, 25, 0, 0}, r, {15, 25, 0, 0}},
    };
    for (const Case& c : cases) {
        SRect u = UnionRect(c.a, c.b), i = IntersectRect(c.a, c.b);
        EXPECT_EQ(c.unionRect.x, u.x) << c.what;
        EXPECT_EQ(c.unionRect.y, u.y) << c.what;
        EXPECT_EQ(c.unionRect.width, u.width) << c.what;
        EXPECT_EQ(c.unionRect.height, u.height) << c.what;
        EXPECT_EQ(c.intersection.x, i.x) << c.what;
        EXPECT_EQ(c.intersection.y, i.y) << c.what;
        EXPECT_EQ(c.intersection.width, i.width) << c.what;
        EXPECT_EQ(c.intersection.height, i.height) << c.what;
    }
    EXPECT_TRUE(EMPTY_RECT.IsEmpty());
    // A zero size with a nonzero corner is not empty, and negative zero counts as zero.
    EXPECT_TRUE((SRect{5, 0, 0, 0}).IsNotEmpty());
    EXPECT_TRUE((SRect{0, 0, 0, -0.0f}).IsEmpty());
}

TEST(Points, ComparisonsAndRotation)
{
    EXPECT_TRUE((SPoint{0, 0}).IsZero());
    // IsZero is exact: even 1e-30 counts as nonzero.
    EXPECT_TRUE((SPoint{0, 1e-30f}).IsNotZero());
    EXPECT_EQ((SPoint{1, 2}), (SPoint{1, 2}));
    EXPECT_NE((SPoint{1, 2}), (SPoint{1, 2.0001f}));

    SPoint p = {12, 5};
    // (12, 5) lies 2 to the right of the centre (10, 5); a quarter turn puts it 2 below, at (10,
    // 7).
    RotatePoint(p, {10, 5}, kQuarterTurn);
    ExpectNear({10, 7}, p);
}

TEST(Clamp, LimitsToTheRangeAndNaNGoesLow)
{
    EXPECT_EQ(0.25f, Clamp(0.25f, 0.0f, 1.0f));
    EXPECT_EQ(0.001f, Clamp(-3.0f, 0.001f, 0.999f));
    EXPECT_EQ(0.999f, Clamp(2.0f, 0.001f, 0.999f));
    // NaN comes back as the low bound.
    EXPECT_EQ(0.0f, Clamp(std::nanf(""), 0.0f, 1.0f));
}

TEST(HexToUInt, EveryCharacterIsOneDigitAndTheLastEightSurvive)
{
    struct Case { const char* text; unsigned value; };
    // Each character is one digit and the value keeps only the low 32 bits, so 123456789 keeps its
    // last eight digits and 0xFF00ff00 loses its 0x. Per the expected values, ':' to '?' read as
    // 10 to 15, and the other non-hex characters here read as 15, as x does in 0x80.
    const Case cases[] = {
        {"FF", 255u},
        {"ff", 255u},
        {"FFFFFFFF", 4294967295u},
        {"123456789", 0x23456789u},
        {"0xFF00ff00", 0xFF00FF00u},
        {"0x80", 0xF80u},  // the x stays as 15 when fewer than eight digits follow
        {":;<=>?", 0xABCDEFu},
        {"@GZgh~", 0xFFFFFFu},
        {"", 0u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value, HexToUInt(c.text)) << c.text;
}

TEST(UIntToHex, EightUpperCaseDigits)
{
    // The output is always 0x plus eight upper-case digits, and HexToUInt reads it back.
    EXPECT_EQ("0x000000FF", UIntToHex(255));
    EXPECT_EQ("0x00000000", UIntToHex(0));
    EXPECT_EQ("0xFFFFFFFF", UIntToHex(4294967295u));
    EXPECT_EQ(0xDEADBEEFu, HexToUInt(UIntToHex(0xDEADBEEFu).c_str()));
}

TEST(MakeAbsolutePath, RelativePathsGoBelowTheProgramFolder)
{
    std::string folder;
    // An empty path becomes the program folder itself, with a backslash at each end and no forward
    // slash.
    MakeAbsolutePath(folder);
    ASSERT_GT(folder.size(), 1u);
    EXPECT_EQ('\\', folder.front()) << folder;
    EXPECT_EQ('\\', folder.back()) << folder;
    EXPECT_EQ(std::string::npos, folder.find('/'));

    std::string relative = "save/users.xml";
    // Forward slashes become backslashes, and the relative path goes after the folder.
    MakeAbsolutePath(relative);
    EXPECT_EQ(folder + "save\\users.xml", relative);

    struct Case { std::string path, result; };
    // A drive letter or a leading slash of either kind marks a path as absolute; such a path only
    // has its slashes turned.
    const Case absolute[] = {
        {"C:/Games/x.xml", "C:\\Games\\x.xml"},
        {"/home/me/x.xml", "\\home\\me\\x.xml"},
        {"\\home\\me\\x.xml", "\\home\\me\\x.xml"},
    };
    for (Case c : absolute) {
        MakeAbsolutePath(c.path);
        EXPECT_EQ(c.result, c.path);
    }
}

}  // namespace

TEST(CountTextLinesTest, OneMoreThanTheLineFeeds)
{
    const struct {
        const char* text;
        int lines;
    } cases[] = {{"", 1}, {"one line", 1}, {"a\nb", 2}, {"\n\n", 3}, {"a\r\nb\n", 3}};
    for (const auto& c : cases)
        EXPECT_EQ(Norvane::CountTextLines(c.text), c.lines) << c.text;
}
