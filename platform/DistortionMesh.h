#pragma once
// A texture rectangle drawn through a grid of nodes, one quad per cell; each
// node can be displaced, coloured and given its own depth. The mesh does not
// own its texture.

#include <vector>

#include "platform/PAL.h"
#include "platform/Vector.h"

// Where a displacement is measured from.
enum {
    PALDISP_NODE = 0,     // the node's resting place
    PALDISP_TOPLEFT = 1,  // the mesh's top-left corner
    PALDISP_CENTER = 2,   // the mesh's centre
};

class palDistortionMesh {
public:
    // A grid smaller than 2 by 2 has no cells and draws nothing; negative
    // sizes count as 0.
    palDistortionMesh(int columns, int rows);
    palDistortionMesh(const palDistortionMesh& other);
    palDistortionMesh& operator=(const palDistortionMesh& other);
    ~palDistortionMesh();

    void Render(float x, float y);
    // Puts every node back at rest with the colour and the depth.
    void Clear(uint32_t color = 0xFFFFFFFF, float z = 0.5f);

    void SetTexture(HTEXTURE texture) { quad.tex = texture; }
    void SetTextureRect(float x, float y, float w, float h);
    void SetBlendMode(int blend) { quad.blend = blend; }
    void SetZ(int col, int row, float z);
    void SetColor(int col, int row, uint32_t color);
    void SetDisplacement(int col, int row, float dx, float dy, int ref);

    float GetZ(int col, int row) const;
    uint32_t GetColor(int col, int row) const;
    void GetDisplacement(int col, int row, float* dx, float* dy, int ref) const;

private:
    // The node at (col, row), or null outside the grid.
    palVertex* Node(int col, int row);
    const palVertex* Node(int col, int row) const;
    palVector Rest(int col, int row) const;
    palVector Centre() const;

    static PAL* pal;

    std::vector<palVertex> nodes;
    int rows, columns;
    float cellWidth, cellHeight;
    palQuad quad;
};
