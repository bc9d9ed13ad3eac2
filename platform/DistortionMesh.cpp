/*
 * Keeps a row-major grid of vertices whose rest positions are spaced by the cell size.
 * SetTextureRect sets that spacing and the texture coordinates; the Set and Get calls move, colour
 * or change the depth of single nodes. Render copies each cell's four corners into one shared quad
 * and draws it. Each mesh takes a platform reference when built and releases it when destroyed.
 * Cell sizes stay 0 until SetTextureRect, so Clear and displacements from rest only mean something
 * after it.
 */
#include "platform/DistortionMesh.h"

#include <algorithm>
#include <cstring>

PAL* palDistortionMesh::pal = nullptr;

palDistortionMesh::palDistortionMesh(int cols, int rowCount)
{
    // Zeroing leaves the quad without a texture until SetTexture is called.
    std::memset(static_cast<void*>(&quad), 0, sizeof quad);
    quad.tex2ScaleX = quad.tex2ScaleY = 1.0f;
    quad.blend = BLEND_COLORMUL | BLEND_ALPHABLEND | BLEND_ZWRITE;
    pal = palCreate(PAL_VERSION);
    columns = std::max(cols, 0);
    rows = std::max(rowCount, 0);
    cellWidth = cellHeight = 0.0f;
    palVertex node = {};
    node.z = 0.5f;
    node.col = 0xFFFFFFFF;
    // Every node starts white at depth 0.5, at position 0, since no cell size is known yet.
    nodes.assign(std::size_t(rows) * std::size_t(columns), node);
}

palDistortionMesh::palDistortionMesh(const palDistortionMesh& other)
    : nodes(other.nodes),
      rows(other.rows),
      columns(other.columns),
      cellWidth(other.cellWidth),
      cellHeight(other.cellHeight),
      quad(other.quad)
{
    // A copy takes its own reference, which matches the Release in its destructor.
    pal = palCreate(PAL_VERSION);
}

palDistortionMesh& palDistortionMesh::operator=(const palDistortionMesh& other) = default;

palDistortionMesh::~palDistortionMesh()
{
    pal->Release();
}

palVertex* palDistortionMesh::Node(int col, int row)
{
    if (col < 0 || col >= columns || row < 0 || row >= rows)
        return nullptr;
    // Row-major: in a 4-column grid, node (1, 2) is at index 2 * 4 + 1 = 9.
    return &nodes[std::size_t(row) * columns + col];
}

const palVertex* palDistortionMesh::Node(int col, int row) const
{
    return const_cast<palDistortionMesh*>(this)->Node(col, row);
}

palVector palDistortionMesh::Rest(int col, int row) const
{
    return palVector(col * cellWidth, row * cellHeight);
}

palVector palDistortionMesh::Centre() const
{
    // The middle of the resting grid: 3 columns 64 apart give x = 64 * 2 * 0.5 = 64.
    return palVector(cellWidth * (columns - 1) * 0.5f, cellHeight * (rows - 1) * 0.5f);
}

void palDistortionMesh::SetTextureRect(float x, float y, float w, float h)
{
    // Without a texture the rectangle itself serves as the surface, so texture coordinates run
    // from x / w to (x + w) / w.
    float surfaceW = quad.tex ? float(pal->Texture_GetWidth(quad.tex)) : w;
    float surfaceH = quad.tex ? float(pal->Texture_GetHeight(quad.tex)) : h;
    // Texel coordinates never divide by 0.
    if (surfaceW == 0.0f)
        surfaceW = 1.0f;
    if (surfaceH == 0.0f)
        surfaceH = 1.0f;
    // A grid without cells along an axis has nothing to divide into.
    cellWidth = columns > 1 ? w / float(columns - 1) : 0.0f;
    cellHeight = rows > 1 ? h / float(rows - 1) : 0.0f;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            palVertex* node = Node(i, j);
            // With a 256-wide texture, x = 0, w = 128 and 3 columns, cellWidth is 64 and tx is 0,
            // 0.25 and 0.5.
            node->tx = (x + i * cellWidth) / surfaceW;
            node->ty = (y + j * cellHeight) / surfaceH;
            // Positions return to rest relative to the mesh origin, which drops earlier
            // displacements.
            node->x = i * cellWidth;
            node->y = j * cellHeight;
        }
}

void palDistortionMesh::Clear(uint32_t color, float z)
{
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            palVertex* node = Node(i, j);
            node->x = i * cellWidth;
            node->y = j * cellHeight;
            node->col = color;
            node->z = z;
        }
}

void palDistortionMesh::SetZ(int col, int row, float z)
{
    if (palVertex* node = Node(col, row))
        node->z = z;
}

void palDistortionMesh::SetColor(int col, int row, uint32_t color)
{
    if (palVertex* node = Node(col, row))
        node->col = color;
}

float palDistortionMesh::GetZ(int col, int row) const
{
    const palVertex* node = Node(col, row);
    return node ? node->z : 0.0f;
}

uint32_t palDistortionMesh::GetColor(int col, int row) const
{
    const palVertex* node = Node(col, row);
    return node ? node->col : 0;
}

void palDistortionMesh::SetDisplacement(int col, int row, float dx, float dy, int ref)
{
    palVertex* node = Node(col, row);
    if (node == nullptr)
        return;
    // PALDISP_TOPLEFT and any unknown ref leave origin as its default constructor made it.
    palVector origin;
    if (ref == PALDISP_NODE)
        origin = Rest(col, row);
    else if (ref == PALDISP_CENTER)
        origin = Centre();
    node->x = origin.x + dx;
    node->y = origin.y + dy;
}

void palDistortionMesh::GetDisplacement(int col, int row, float* dx, float* dy, int ref) const
{
    const palVertex* node = Node(col, row);
    if (node == nullptr)
        return;
    // Unlike SetDisplacement, an unknown ref here returns without writing dx or dy.
    palVector origin;
    if (ref == PALDISP_NODE)
        origin = Rest(col, row);
    else if (ref == PALDISP_CENTER)
        origin = Centre();
    else if (ref != PALDISP_TOPLEFT)
        return;
    *dx = node->x - origin.x;
    *dy = node->y - origin.y;
}

void palDistortionMesh::Render(float x, float y)
{
    for (int j = 0; j + 1 < rows; ++j)
        for (int i = 0; i + 1 < columns; ++i) {
            // Corners go top-left, top-right, bottom-right, bottom-left, the same order
            // palQuadFromRect uses.
            const palVertex* corners[4] = {Node(i, j), Node(i + 1, j), Node(i + 1, j + 1), Node(i, j + 1)};
            for (int c = 0; c < 4; ++c) {
                palVertex& v = quad.v[c];
                v.tx = corners[c]->tx;
                v.ty = corners[c]->ty;
                // Only positions are offset by (x, y); texture coordinates stay as SetTextureRect
                // left them.
                v.x = x + corners[c]->x;
                v.y = y + corners[c]->y;
                v.z = corners[c]->z;
                v.col = corners[c]->col;
            }
            pal->Gfx_RenderQuad(&quad);
        }
}
