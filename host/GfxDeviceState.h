#pragma once
// The OpenGL drawing device's private state, shared by its source files.

#include <epoxy/gl.h>

#include <cstdint>

#include "host/GfxDevice.h"
#include "host/HandleTable.h"

namespace host {

struct TextureSlot {
    GLuint name = 0;
    int width = 0;
    int height = 0;
    bool mipmaps = false;
};

struct TargetSlot {
    GLuint framebuffer = 0;
    GLuint depth = 0;
    uint32_t texture = 0;
    int width = 0;
    int height = 0;
    bool hasDepth = false;
};

// One linked program per combination of the fixed stages' states (texture on
// stage 0, colour add, texture on stage 1), so that a program evaluates only
// what its state needs.
enum StageProgramBits { ProgramTexture0 = 1, ProgramColorAdd = 2, ProgramTexture1 = 4, ProgramCount = 8 };

struct StageProgram {
    GLuint name = 0;
    GLint uTransform = -1, uPixelOffset = -1, uStage1 = -1;
    // Which values of the device's transform and stage-1 matrix the
    // program's uniforms hold.
    uint64_t transformVersion = 0;
    uint64_t stage1Version = 0;
};

struct GfxDevice::Impl {
    HandleTable<TextureSlot> textures;
    HandleTable<TargetSlot> targets;

    StageProgram programs[ProgramCount];
    int currentProgram = -1;
    GLuint vertexArray = 0, vertexBuffer = 0, indexBuffer = 0;
    GLuint samplers[2] = {0, 0};

    // The vertex ring: batches are appended at increasing positions (in
    // vertices, never reset; the ring offset is position modulo its size).
    // Vertices before ringTail may still be read by the device; past that
    // everything up to ringTail + ring size is free to overwrite.
    uint64_t ringHead = 0;
    uint64_t ringTail = 0;

    // The last presented frame's fence and the ring position it covers.
    GLsync frameFence = nullptr;
    uint64_t fenceHead = 0;

    // The off-screen back buffer, drawn into when the window cannot take the
    // frame as it is (scaled presentation, another pixel format, depth).
    GLuint backFramebuffer = 0, backColor = 0, backDepth = 0;
    int width = 0, height = 0;
    bool depthBuffer = false;
    bool syncToRetrace = false;
    bool objects = false;

    // The window's own framebuffer.
    bool windowFits = false;      // its format is the back buffer's, and its origin can be moved
    bool windowDouble = false;    // double-buffered: the shown frame is its front buffer
    bool drawsIntoWindow = false; // this frame goes straight into it
    bool presented = false;       // it holds a presented frame not drawn over since

    // Current state.
    float projection[16];
    float view[16];
    bool transformDirty = true;
    float transform[16];
    float pixelOffset[2] = {0, 0};
    uint64_t transformVersion = 1;
    float stage1[6] = {1, 0, 0, 1, 0, 0};
    uint64_t stage1Version = 1;
    bool colorAdd = false;
    int viewport[4] = {0, 0, 0, 0};
    uint32_t target = 0;
    uint32_t bound[2] = {0, 0};
    bool depthWrite = false;
    GLenum blendSource = GL_SRC_ALPHA;
    GLenum blendDestination = GL_ONE_MINUS_SRC_ALPHA;

    DeviceState state = DeviceState::Ok;
    int failingCreations = 0;

    TextureSlot* Texture(uint32_t id) { return textures.Find(id); }

    bool CreateTargetSurfaces(TargetSlot& target) {
        TextureSlot* texture = textures.Find(target.texture);
        if (!texture)
            return false;
        glGenTextures(1, &texture->name);
        glBindTexture(GL_TEXTURE_2D, texture->name);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, target.width, target.height, 0, GL_BGRA,
                     GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glGenFramebuffers(1, &target.framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->name, 0);
        if (target.hasDepth) {
            glGenRenderbuffers(1, &target.depth);
            glBindRenderbuffer(GL_RENDERBUFFER, target.depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, target.width, target.height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target.depth);
        }
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (complete) {
            // A new surface starts black, as a cleared target does.
            glDisable(GL_SCISSOR_TEST);
            glClearColor(0, 0, 0, 1);
            glDepthMask(GL_TRUE);
            glClearDepth(1.0);
            glClear(GL_COLOR_BUFFER_BIT | (target.hasDepth ? GL_DEPTH_BUFFER_BIT : 0));
            glDepthMask(depthWrite ? GL_TRUE : GL_FALSE);
            glEnable(GL_SCISSOR_TEST);
        }
        BindFramebufferOf(this->target);
        return complete;
    }

    void ReleaseTargetSurfaces(TargetSlot& target) {
        if (TextureSlot* texture = textures.Find(target.texture)) {
            glDeleteTextures(1, &texture->name);
            texture->name = 0;
        }
        glDeleteFramebuffers(1, &target.framebuffer);
        glDeleteRenderbuffers(1, &target.depth);
        target.framebuffer = 0;
        target.depth = 0;
    }

    // The screen's surface: the window's framebuffer or the back buffer.
    GLuint ScreenFramebuffer() const { return drawsIntoWindow ? 0 : backFramebuffer; }

    // Every surface but the window keeps row 0 at the bottom of OpenGL's
    // picture, so that row 0 of a texture drawn from it is its top; the
    // window shows row 0 at the top.
    bool Upright() const { return drawsIntoWindow && !targets.Find(target); }
    // The picture is turned upright by moving the window's origin to its
    // top (which needs clip control), so that an edge on a pixel boundary
    // covers the same pixels as in the other surfaces; turning it in the
    // transform would cover the pixels on the edge's other side.
    bool upperLeft = false;
    void SetOrigin() {
        const bool want = Upright();
        if (want != upperLeft) {
            glClipControl(want ? GL_UPPER_LEFT : GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
            upperLeft = want;
        }
    }

    void BindFramebufferOf(uint32_t id) {
        const TargetSlot* slot = targets.Find(id);
        glBindFramebuffer(GL_FRAMEBUFFER, slot ? slot->framebuffer : ScreenFramebuffer());
        const bool depth = slot ? slot->hasDepth : depthBuffer;
        if (depth)
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
    }

    // The viewport and scissor are kept in the top-down pixels of the
    // surface; the window's rows count from its bottom.
    void ApplyViewport() {
        SetOrigin();
        const int y = Upright() ? height - viewport[1] - viewport[3] : viewport[1];
        glViewport(viewport[0], y, viewport[2], viewport[3]);
        glScissor(viewport[0], y, viewport[2], viewport[3]);
        transformDirty = true;
    }

    // Binds the surface of a target (0: the screen) with its viewport.
    void SelectSurface(uint32_t id) {
        BindFramebufferOf(id);
        ApplyViewport();
    }
};

}  // namespace host
