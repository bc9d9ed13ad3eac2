#include "platform/DistortionMesh.h"

#include "DrawingFixture.h"

namespace {

palVector Displacement(const palDistortionMesh& mesh, int col, int row, int ref)
{
    palVector d(-99, -99);
    mesh.GetDisplacement(col, row, &d.x, &d.y, ref);
    return d;
}

TEST(DistortionMeshTest, DisplacementsFromEachReference)
{
    // 3 x 3 nodes over 20 x 10 texels: cells of 10 x 5, centre (10, 5).
    struct Case {
        int ref;
        float dx, dy;
        palVector position;  // of node (2, 1) afterwards
    } cases[] = {
        {PALDISP_NODE, 0, 0, palVector(20, 5)},
        {PALDISP_NODE, 1, -2, palVector(21, 3)},
        {PALDISP_TOPLEFT, 0, 0, palVector(0, 0)},
        {PALDISP_TOPLEFT, 3, 4, palVector(3, 4)},
        {PALDISP_CENTER, 0, 0, palVector(10, 5)},
        {PALDISP_CENTER, -1, 1, palVector(9, 6)},
        {7, 3, 4, palVector(3, 4)},  // unknown references measure from the corner
    };
    for (const Case& c : cases) {
        palDistortionMesh mesh(3, 3);
        mesh.SetTextureRect(0, 0, 20, 10);
        mesh.SetDisplacement(2, 1, c.dx, c.dy, c.ref);
        palVector position = Displacement(mesh, 2, 1, PALDISP_TOPLEFT);
        EXPECT_EQ(position.x, c.position.x) << c.ref << " " << c.dx;
        EXPECT_EQ(position.y, c.position.y) << c.ref << " " << c.dy;
        if (c.ref <= PALDISP_CENTER) {
            palVector back = Displacement(mesh, 2, 1, c.ref);
            EXPECT_EQ(back.x, c.dx) << "read back from the same reference";
            EXPECT_EQ(back.y, c.dy);
        }
    }
    palDistortionMesh mesh(3, 3);
    EXPECT_EQ(Displacement(mesh, 1, 1, 9).x, -99) << "unknown references read nothing";
}

TEST(DistortionMeshTest, SetTextureRectAndClearPutNodesBackAtRest)
{
    palDistortionMesh mesh(3, 2);
    mesh.SetTextureRect(0, 0, 20, 10);
    mesh.SetDisplacement(1, 1, 5, 5, PALDISP_NODE);
    mesh.SetTextureRect(0, 0, 40, 10);
    EXPECT_EQ(Displacement(mesh, 1, 1, PALDISP_NODE).x, 0);
    EXPECT_EQ(Displacement(mesh, 1, 1, PALDISP_TOPLEFT).x, 20);

    mesh.SetDisplacement(2, 0, -3, 0, PALDISP_NODE);
    mesh.Clear(0x80FF0000, 0.25f);
    EXPECT_EQ(Displacement(mesh, 2, 0, PALDISP_NODE).x, 0);
    EXPECT_EQ(mesh.GetColor(2, 0), 0x80FF0000u);
    EXPECT_EQ(mesh.GetZ(0, 1), 0.25f);
}

TEST(DistortionMeshTest, NodesOutsideTheGridAreLeftAlone)
{
    palDistortionMesh mesh(3, 2);
    const int outside[][2] = {{-1, 0}, {3, 0}, {0, 2}, {0, -1}, {100, 100}};
    for (const auto& at : outside) {
        mesh.SetZ(at[0], at[1], 0.9f);
        mesh.SetColor(at[0], at[1], 0xFF123456);
        mesh.SetDisplacement(at[0], at[1], 1, 1, PALDISP_TOPLEFT);
        EXPECT_EQ(mesh.GetZ(at[0], at[1]), 0.0f);
        EXPECT_EQ(mesh.GetColor(at[0], at[1]), 0u);
        EXPECT_EQ(Displacement(mesh, at[0], at[1], PALDISP_TOPLEFT).x, -99);
    }
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col) {
            EXPECT_EQ(mesh.GetZ(col, row), 0.5f);
            EXPECT_EQ(mesh.GetColor(col, row), 0xFFFFFFFFu);
        }
}

using DistortionMeshPixelTest = DrawingFixture;

TEST_F(DistortionMeshPixelTest, CellsFollowTheirNodes)
{
    palDistortionMesh mesh(3, 3);
    mesh.SetTextureRect(0, 0, 20, 10);
    EXPECT_EQ(Drawn(Frame([&] { mesh.Render(5, 7); })), (Bounds{5, 7, 24, 16}));

    // The bottom-right node pulled out stretches its cell.
    mesh.SetDisplacement(2, 2, 10, 6, PALDISP_NODE);
    EXPECT_EQ(Drawn(Frame([&] { mesh.Render(5, 7); })), (Bounds{5, 7, 34, 22}));

    // A node's colour colours the corners of the cells around it.
    mesh.SetTextureRect(0, 0, 20, 10);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            mesh.SetColor(col, row, col == 0 ? 0xFFFF0000 : 0xFF0000FF);
    std::vector<uint32_t> pixels = Frame([&] { mesh.Render(0, 0); });
    EXPECT_EQ(Pixel(pixels, 15, 5), 0xFF0000FFu) << "the right column of cells is all blue";
    EXPECT_GT((Pixel(pixels, 0, 5) >> 16) & 0xFF, 0xC0u) << "the left edge is mostly red";
}

TEST_F(DistortionMeshPixelTest, GridsWithoutCellsDrawNothing)
{
    const int sizes[][2] = {{1, 1}, {1, 5}, {5, 1}, {0, 0}, {-3, 2}};
    for (const auto& size : sizes) {
        palDistortionMesh mesh(size[0], size[1]);
        mesh.SetTextureRect(0, 0, 20, 10);
        mesh.SetDisplacement(0, 0, 3, 3, PALDISP_CENTER);
        EXPECT_EQ(Drawn(Frame([&] { mesh.Render(5, 5); })), Nothing) << size[0] << " x " << size[1];
    }
}

} // namespace
