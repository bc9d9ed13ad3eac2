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

struct GfxDevice::Impl {
    HandleTable<TextureSlot> textures;
    HandleTable<TargetSlot> targets;

    GLuint program = 0;
    GLint uTransform = -1, uPixelOffset = -1, uStage1 = -1;
    GLint uHasTexture0 = -1, uHasTexture1 = -1, uColorAdd = -1;
    GLuint vertexArray = 0, vertexBuffer = 0, indexBuffer = 0;
    GLuint samplers[2] = {0, 0};

    // The back buffer.
    GLuint backFramebuffer = 0, backColor = 0, backDepth = 0;
    int width = 0, height = 0;
    bool depthBuffer = false;
    bool syncToRetrace = false;
    bool objects = false;

    // Current state.
    float projection[16];
    float view[16];
    bool transformDirty = true;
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

    void BindFramebufferOf(uint32_t id) {
        const TargetSlot* slot = targets.Find(id);
        glBindFramebuffer(GL_FRAMEBUFFER, slot ? slot->framebuffer : backFramebuffer);
        const bool depth = slot ? slot->hasDepth : depthBuffer;
        if (depth)
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
    }
};

}  // namespace host
