#pragma once
// The ceiling for the sprite scene: the least OpenGL work that draws it.
// One static vertex buffer and index buffer hold every quad, and a frame is
// a clear, one draw call and a swap, with no waiting; a run ends by waiting
// for the device. Same window format, texture, sampling, blending and
// per-vertex data as the platform layer's renderer, so both draw the same
// pixels and any engine drawing the scene here runs at best this fast.
//
// It opens its own window (the platform layer's window class) and OpenGL
// context next to whatever context is current, and gives that context back
// after every call.
#include <SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "SpriteScene.h"
#include "host/GlProgram.h"
#include "host/Window.h"
#include "platform/PAL.h"

namespace sprite_scene {

class SpriteCeiling {
public:
    SpriteCeiling() = default;
    SpriteCeiling(const SpriteCeiling&) = delete;
    SpriteCeiling& operator=(const SpriteCeiling&) = delete;
    ~SpriteCeiling() { Close(); }

    // Opens the window and puts the quads and the texture into the device.
    bool Open(const std::vector<palQuad>& quads, const std::vector<uint32_t>& texturePixels, std::string& error) {
        if (!host::Window::InitVideo()) {
            error = SDL_GetError();
            return false;
        }
        Keep kept;
        // The platform layer's window, so that the framebuffer's format is the same.
        if (!window_.Create("ceiling", ScreenWidth, ScreenHeight, false)) {
            error = window_.LastError();
            return false;
        }
        window_.Show();
        context_ = SDL_GL_CreateContext(window_.Native());
        if (!context_) {
            error = SDL_GetError();
            return false;
        }
        SDL_GL_SetSwapInterval(0);

        program_ = host::LinkGlProgram(VertexShader, FragmentShader, error);
        if (!program_)
            return false;
        glUseProgram(program_);
        glUniform1i(glGetUniformLocation(program_, "uTexture"), 0);

        glGenVertexArrays(1, &vertexArray_);
        glBindVertexArray(vertexArray_);
        std::vector<palVertex> vertices;
        std::vector<uint32_t> indices;
        for (const palQuad& quad : quads) {
            const uint32_t n = static_cast<uint32_t>(vertices.size());
            vertices.insert(vertices.end(), quad.v, quad.v + 4);
            indices.insert(indices.end(), {n, n + 1, n + 2, n + 2, n + 3, n});
        }
        indexCount_ = static_cast<GLsizei>(indices.size());
        glGenBuffers(1, &vertexBuffer_);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
        glBufferData(GL_ARRAY_BUFFER, vertices.size() * sizeof(palVertex), vertices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &indexBuffer_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(uint32_t), indices.data(), GL_STATIC_DRAW);
        const GLsizei stride = sizeof(palVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(12));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(16));

        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, SpriteSize, SpriteSize, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                     texturePixels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);

        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glViewport(0, 0, ScreenWidth, ScreenHeight);
        const float r = ((ClearColor >> 16) & 0xFF) / 255.0f, g = ((ClearColor >> 8) & 0xFF) / 255.0f,
                    b = (ClearColor & 0xFF) / 255.0f;
        glClearColor(r, g, b, 1.0f);
        return glGetError() == GL_NO_ERROR;
    }

    // Draws frames frames and waits for the device; the seconds it took.
    // Under SDL's offscreen driver a swap hands nothing to the device, so
    // the frames pile up in the driver's queue and it draws many as one
    // batch. With oneFrameInFlight each frame instead ends as the platform
    // layer's does: wait until the last frame is drawn, swap, and hand this
    // one over behind a fence, so the device never holds more than one.
    double Run(int frames, bool oneFrameInFlight = false) {
        Keep kept;
        SDL_GL_MakeCurrent(window_.Native(), context_);
        GLsync lastFrame = nullptr;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i) {
            glClear(GL_COLOR_BUFFER_BIT);
            glDrawElements(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr);
            if (lastFrame) {
                glClientWaitSync(lastFrame, GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
                glDeleteSync(lastFrame);
                lastFrame = nullptr;
            }
            SDL_GL_SwapWindow(window_.Native());
            if (oneFrameInFlight) {
                lastFrame = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
                glFlush();
            }
        }
        glFinish();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (lastFrame)
            glDeleteSync(lastFrame);
        return seconds;
    }

    // The last frame, row 0 at the top.
    std::vector<uint32_t> Pixels() {
        Keep kept;
        SDL_GL_MakeCurrent(window_.Native(), context_);
        std::vector<uint32_t> pixels(ScreenWidth * ScreenHeight);
        GLboolean doubleBuffered = GL_FALSE;
        glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
        if (doubleBuffered)
            glReadBuffer(GL_FRONT);
        glReadPixels(0, 0, ScreenWidth, ScreenHeight, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
        std::vector<uint32_t> upright(pixels.size());
        for (int y = 0; y < ScreenHeight; ++y)
            std::copy(pixels.begin() + (ScreenHeight - 1 - y) * ScreenWidth,
                      pixels.begin() + (ScreenHeight - y) * ScreenWidth, upright.begin() + y * ScreenWidth);
        return upright;
    }

private:
    // Gives the context that was current back when it goes.
    struct Keep {
        SDL_Window* window = SDL_GL_GetCurrentWindow();
        SDL_GLContext context = SDL_GL_GetCurrentContext();
        ~Keep() {
            if (context)
                SDL_GL_MakeCurrent(window, context);
        }
    };

    // Screen pixels straight to the window's normalised coordinates, row 0
    // at the top; texture times diffuse colour.
    static constexpr const char* VertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
out vec4 vColor;
out vec2 vUv;
void main() {
    gl_Position = vec4(aPosition.x * (2.0 / 1024.0) - 1.0, 1.0 - aPosition.y * (2.0 / 768.0), 2.0 * aPosition.z - 1.0, 1.0);
    vColor = aColor;
    vUv = aUv;
}
)";
    static constexpr const char* FragmentShader = R"(#version 330 core
uniform sampler2D uTexture;
in vec4 vColor;
in vec2 vUv;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
)";

    void Close() {
        if (context_) {
            Keep kept;
            if (kept.context == context_)
                kept.context = nullptr;
            SDL_GL_MakeCurrent(window_.Native(), context_);
            glDeleteTextures(1, &texture_);
            glDeleteBuffers(1, &vertexBuffer_);
            glDeleteBuffers(1, &indexBuffer_);
            glDeleteVertexArrays(1, &vertexArray_);
            glDeleteProgram(program_);
            SDL_GL_MakeCurrent(window_.Native(), nullptr);
            SDL_GL_DeleteContext(context_);
            context_ = nullptr;
        }
        window_.Destroy();
    }

    host::Window window_;
    SDL_GLContext context_ = nullptr;
    GLuint program_ = 0, vertexArray_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0, texture_ = 0;
    GLsizei indexCount_ = 0;
};

}  // namespace sprite_scene
