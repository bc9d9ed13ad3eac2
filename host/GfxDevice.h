#pragma once
// The drawing device over OpenGL 3.3 core, in place of a Direct3D 8 device.
//
// It draws untransformed 2D vertices (32 bytes: x, y, z, A8R8G8B8 colour and
// two texture-coordinate pairs) through two fixed stages, done by one small
// shader program per combination of their states:
//   stage 0: colour = texture x diffuse, or texture + diffuse saturated;
//            alpha = texture x diffuse; without a texture the diffuse colour
//            passes through;
//   stage 1: colour and alpha = second texture x stage 0, the second
//            coordinates transformed by an affine matrix, point filtered and
//            clamped; without a texture stage 0's result passes through.
// Fragments whose alpha is below 1/255 are discarded. Coordinates follow
// Direct3D: matrices are row-vector matrices, normalised device y points up,
// and pixel centres lie on whole numbers, so a quad from (10,10) to (20,20)
// under the usual half-pixel projection fills pixels 10..19.
//
// The back buffer is X8R8G8B8 (its alpha reads as 1) with an optional 16-bit
// depth buffer. When the window shows it pixel for pixel and its own
// framebuffer has that format, frames are drawn straight into the window;
// otherwise into an off-screen surface that Present scales into the
// window's presentation rectangle. Present does not wait for the device:
// the next BeginFrame (or Present) waits until the frame before has been
// drawn, so at most one frame is ever queued.
//
// Batches are appended to a ring of vertex storage that is made once;
// drawing a frame allocates nothing.
//
// Textures and render targets are 32-bit ids with a generation count (0:
// none); a freed id is refused by every call, also once the device has been
// destroyed and created again. These ids are the platform
// layer's HTEXTURE and HTARGET values. Texture pixels are A8R8G8B8 words, row
// 0 at the top. Texture creation and loading, locking with a CPU copy, and
// render-target bookkeeping are built on the texture calls below:
//   CreateTexture, UploadTexture, ReadTexture, FreeTexture, TextureSize,
//   CreateTarget, TargetTexture, TargetSize, FreeTarget.

#include <cstdint>
#include <string>
#include <vector>

namespace host {

class Window;

enum class Primitive { Lines, Triangles, Quads };

// Whether the device can draw: OpenGL contexts are not lost the way Direct3D
// devices are, so a device reports Ok unless a loss is simulated (tests of
// the rebuild path use SimulateLoss).
enum class DeviceState { Ok, Lost, NotReset };

// Blend factors, numbered as Direct3D numbers them.
enum BlendFactor {
    BlendZero = 1,
    BlendOne = 2,
    BlendSrcColor = 3,
    BlendInvSrcColor = 4,
    BlendSrcAlpha = 5,
    BlendInvSrcAlpha = 6,
    BlendDestAlpha = 7,
    BlendInvDestAlpha = 8,
    BlendDestColor = 9,
    BlendInvDestColor = 10,
};

// Counters for tests and benchmarks.
struct GfxStats {
    uint64_t drawCalls = 0;
    uint64_t primitives = 0;
    uint64_t programSwitches = 0;
    uint64_t vertexStores = 0;  // vertex buffer storage made (at creation, and when the ring is full)
};

class GfxDevice {
public:
    // The largest batch, in vertices; quads use a shared index list for
    // MaxVertices / 4 quads.
    static const int MaxVertices = 4000;

    GfxDevice() = default;
    ~GfxDevice();
    GfxDevice(const GfxDevice&) = delete;
    GfxDevice& operator=(const GfxDevice&) = delete;

    // Creates the OpenGL context on the window and the device objects.
    // syncToRetrace presents at the vertical retrace. False with LastError
    // set on failure.
    bool Create(Window& window, int width, int height, bool depthBuffer, bool syncToRetrace);
    void Destroy();
    bool IsCreated() const { return context_ != nullptr; }
    const std::string& LastError() const { return lastError_; }
    std::string RendererName() const;
    std::string DriverVersion() const;

    std::string DriverName() const;
    int MaxTextureStages() const;

    // Rebuilding, as after a mode change or a lost device: ReleaseObjects
    // drops the back buffer, the vertex and index buffers and the render
    // targets' surfaces; Reset takes the new presentation; CreateObjects
    // makes them again (render targets come back cleared). Textures survive.
    DeviceState State() const;
    void ReleaseObjects();
    bool Reset(int width, int height, bool depthBuffer, bool syncToRetrace);
    bool CreateObjects();
    // Makes State report NotReset until the next successful CreateObjects,
    // and lets the next failingCreations calls of CreateObjects fail.
    void SimulateLoss(int failingCreations);

    // --- textures ---
    uint32_t CreateTexture(int width, int height, bool mipmaps = false);
    // Writes a rectangle of A8R8G8B8 pixels; pitch is the source row length
    // in pixels. Rebuilds the mip chain when the texture has one.
    bool UploadTexture(uint32_t texture, int x, int y, int width, int height, const uint32_t* pixels,
                       int pitch);
    // Reads the whole top level (width x height A8R8G8B8 words).
    bool ReadTexture(uint32_t texture, std::vector<uint32_t>& pixels);
    void FreeTexture(uint32_t texture);
    bool TextureSize(uint32_t texture, int& width, int& height) const;
    bool IsTexture(uint32_t texture) const;

    // --- render targets ---
    // A target's texture has the back buffer's format (its alpha reads as 1).
    uint32_t CreateTarget(int width, int height, bool depthBuffer);
    void FreeTarget(uint32_t target);
    uint32_t TargetTexture(uint32_t target) const;
    bool TargetSize(uint32_t target, int& width, int& height) const;
    bool TargetHasDepth(uint32_t target) const;
    // 0 selects the back buffer. Depth testing is on exactly when the
    // selected surface has depth.
    bool SetRenderTarget(uint32_t target);

    // --- state ---
    void SetViewport(int x, int y, int width, int height);
    // Clears the viewport; depth too when clearDepth and the surface has depth.
    void Clear(uint32_t argb, bool clearDepth);
    // Row-vector 4x4 matrices, as Direct3D takes them.
    void SetProjection(const float matrix[16]);
    void SetView(const float matrix[16]);
    // Stage-1 coordinates become (u*m[0] + v*m[2] + m[4], u*m[1] + v*m[3] + m[5]).
    void SetStage1Matrix(const float matrix[6]);
    // Factors for colour and alpha alike.
    void SetSourceBlend(BlendFactor factor);
    void SetDestinationBlend(BlendFactor factor);
    void SetDepthWrite(bool on);
    void SetStage0ColorAdd(bool add);
    void SetStage0Sampling(bool linear, bool clamp);
    void BindTexture(int stage, uint32_t texture);

    // Draws vertexCount 32-byte vertices: lines (pairs), triangles, or quads
    // (four corners each, drawn as triangles n, n+1, n+2 and n+2, n+3, n).
    void Draw(Primitive primitive, const void* vertices, int vertexCount);

    // Starts a frame: waits until the device has drawn the last presented
    // frame, and chooses the screen's surface for this one.
    void BeginFrame();
    // Shows the back buffer in the window.
    void Present();
    // Whether the screen's frames are drawn straight into the window.
    bool DrawsIntoWindow() const;
    // The back buffer's pixels (after Present: the frame presented), row 0
    // at the top, alpha 0xFF.
    bool ReadBackBuffer(std::vector<uint32_t>& pixels, int& width, int& height);

    const GfxStats& Stats() const { return stats_; }
    void ResetStats() { stats_ = GfxStats(); }

private:
    struct Impl;

    void UseStageProgram();
    int ReserveVertices(int vertexCount);
    void WaitForFrame();

    Window* window_ = nullptr;
    void* context_ = nullptr;
    Impl* impl_ = nullptr;
    // Between Destroy and the next Create: a fresh state that holds only the
    // id tables, so that the ids of a destroyed device stay refused.
    Impl* retired_ = nullptr;
    GfxStats stats_;
    std::string lastError_;
};

}  // namespace host
