#include "host/GfxDevice.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstring>

#include "host/GfxDeviceState.h"
#include "host/Window.h"

namespace host {

namespace {

const int VertexSize = 32;
const int MaxQuads = GfxDevice::MaxVertices / 4;

// The two fixed-function texture stages. Positions go through the row-vector
// transform, then into OpenGL's conventions: y flipped (row 0 of every
// surface is its top), depth 0..1 spread over the clip range, and half a
// pixel added so that whole-number pixel centres land on OpenGL's.
const char* const VertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv0;
layout(location = 3) in vec2 aUv1;
uniform mat4 uTransform;
uniform vec2 uPixelOffset;
uniform float uStage1[6];
out vec4 vColor;
out vec2 vUv0;
out vec2 vUv1;
void main() {
    vec4 p = uTransform * vec4(aPosition, 1.0);
    gl_Position = vec4(p.x + p.w * uPixelOffset.x, -p.y + p.w * uPixelOffset.y, 2.0 * p.z - p.w, p.w);
    vColor = aColor;
    vUv0 = aUv0;
    vUv1 = vec2(aUv1.x * uStage1[0] + aUv1.y * uStage1[2] + uStage1[4],
                aUv1.x * uStage1[1] + aUv1.y * uStage1[3] + uStage1[5]);
}
)";

const char* const FragmentShader = R"(#version 330 core
uniform sampler2D uTexture0;
uniform sampler2D uTexture1;
uniform bool uHasTexture0;
uniform bool uHasTexture1;
uniform bool uColorAdd;
in vec4 vColor;
in vec2 vUv0;
in vec2 vUv1;
out vec4 fragColor;
void main() {
    vec4 color = vColor;
    if (uHasTexture0) {
        vec4 texel = texture(uTexture0, vUv0);
        color.rgb = uColorAdd ? min(texel.rgb + color.rgb, vec3(1.0)) : texel.rgb * color.rgb;
        color.a = texel.a * color.a;
    }
    if (uHasTexture1)
        color *= texture(uTexture1, vUv1);
    if (color.a * 255.0 < 0.5)
        discard;
    fragColor = color;
}
)";

GLenum GlBlendFactor(BlendFactor factor) {
    switch (factor) {
    case BlendZero: return GL_ZERO;
    case BlendOne: return GL_ONE;
    case BlendSrcColor: return GL_SRC_COLOR;
    case BlendInvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case BlendSrcAlpha: return GL_SRC_ALPHA;
    case BlendInvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case BlendDestAlpha: return GL_DST_ALPHA;
    case BlendInvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case BlendDestColor: return GL_DST_COLOR;
    case BlendInvDestColor: return GL_ONE_MINUS_DST_COLOR;
    }
    return GL_ONE;
}

GLuint CompileShader(GLenum type, const char* source, std::string& error) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        error = log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

void MultiplyRowMajor(const float a[16], const float b[16], float out[16]) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a[i * 4 + k] * b[k * 4 + j];
            out[i * 4 + j] = sum;
        }
}

const float IdentityMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

}  // namespace

GfxDevice::~GfxDevice() {
    Destroy();
}

bool GfxDevice::Create(Window& window, int width, int height, bool depthBuffer, bool syncToRetrace) {
    Destroy();
    if (!window.Native()) {
        lastError_ = "no window";
        return false;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window.Native());
    if (!context) {
        lastError_ = SDL_GetError();
        return false;
    }
    if (epoxy_gl_version() < 33) {
        lastError_ = "OpenGL 3.3 is not available";
        SDL_GL_DeleteContext(context);
        return false;
    }
    window_ = &window;
    context_ = context;
    impl_ = new Impl();
    std::memcpy(impl_->projection, IdentityMatrix, sizeof(IdentityMatrix));
    std::memcpy(impl_->view, IdentityMatrix, sizeof(IdentityMatrix));
    if (!Reset(width, height, depthBuffer, syncToRetrace)) {
        Destroy();
        return false;
    }
    return true;
}

void GfxDevice::Destroy() {
    if (!context_)
        return;
    SDL_GL_MakeCurrent(window_->Native(), static_cast<SDL_GLContext>(context_));
    ReleaseObjects();
    impl_->textures.ForEach([](uint32_t, TextureSlot& texture) { glDeleteTextures(1, &texture.name); });
    glDeleteProgram(impl_->program);
    glDeleteSamplers(2, impl_->samplers);
    delete impl_;
    impl_ = nullptr;
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
    window_ = nullptr;
}

std::string GfxDevice::RendererName() const {
    const GLubyte* text = context_ ? glGetString(GL_RENDERER) : nullptr;
    return text ? reinterpret_cast<const char*>(text) : "";
}

std::string GfxDevice::DriverName() const {
    const GLubyte* text = context_ ? glGetString(GL_VENDOR) : nullptr;
    return text ? reinterpret_cast<const char*>(text) : "";
}

std::string GfxDevice::DriverVersion() const {
    const GLubyte* text = context_ ? glGetString(GL_VERSION) : nullptr;
    return text ? reinterpret_cast<const char*>(text) : "";
}

int GfxDevice::MaxTextureStages() const {
    GLint units = 0;
    if (context_)
        glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &units);
    return units;
}

DeviceState GfxDevice::State() const {
    return impl_ ? impl_->state : DeviceState::Lost;
}

void GfxDevice::SimulateLoss(int failingCreations) {
    if (!impl_)
        return;
    impl_->state = DeviceState::NotReset;
    impl_->failingCreations = failingCreations;
}

void GfxDevice::ReleaseObjects() {
    if (!impl_ || !impl_->objects)
        return;
    Impl& d = *impl_;
    glDeleteFramebuffers(1, &d.backFramebuffer);
    glDeleteRenderbuffers(1, &d.backColor);
    glDeleteRenderbuffers(1, &d.backDepth);
    d.backFramebuffer = d.backColor = d.backDepth = 0;
    glDeleteBuffers(1, &d.vertexBuffer);
    glDeleteBuffers(1, &d.indexBuffer);
    glDeleteVertexArrays(1, &d.vertexArray);
    d.vertexBuffer = d.indexBuffer = d.vertexArray = 0;
    d.targets.ForEach([&](uint32_t, TargetSlot& target) { d.ReleaseTargetSurfaces(target); });
    d.objects = false;
}

bool GfxDevice::Reset(int width, int height, bool depthBuffer, bool syncToRetrace) {
    if (!impl_)
        return false;
    ReleaseObjects();
    impl_->width = width;
    impl_->height = height;
    impl_->depthBuffer = depthBuffer;
    impl_->syncToRetrace = syncToRetrace;
    if (impl_->state == DeviceState::Ok)
        return CreateObjects();
    return true;
}

bool GfxDevice::CreateObjects() {
    if (!impl_)
        return false;
    Impl& d = *impl_;
    if (d.failingCreations > 0) {
        --d.failingCreations;
        lastError_ = "device objects could not be created";
        return false;
    }
    if (d.objects)
        return true;
    SDL_GL_SetSwapInterval(d.syncToRetrace ? 1 : 0);

    if (!d.program) {
        std::string error;
        GLuint vs = CompileShader(GL_VERTEX_SHADER, VertexShader, error);
        GLuint fs = vs ? CompileShader(GL_FRAGMENT_SHADER, FragmentShader, error) : 0;
        if (!vs || !fs) {
            glDeleteShader(vs);
            lastError_ = "shader: " + error;
            return false;
        }
        d.program = glCreateProgram();
        glAttachShader(d.program, vs);
        glAttachShader(d.program, fs);
        glLinkProgram(d.program);
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint linked = GL_FALSE;
        glGetProgramiv(d.program, GL_LINK_STATUS, &linked);
        if (!linked) {
            glDeleteProgram(d.program);
            d.program = 0;
            lastError_ = "shader program does not link";
            return false;
        }
        d.uTransform = glGetUniformLocation(d.program, "uTransform");
        d.uPixelOffset = glGetUniformLocation(d.program, "uPixelOffset");
        d.uStage1 = glGetUniformLocation(d.program, "uStage1");
        d.uHasTexture0 = glGetUniformLocation(d.program, "uHasTexture0");
        d.uHasTexture1 = glGetUniformLocation(d.program, "uHasTexture1");
        d.uColorAdd = glGetUniformLocation(d.program, "uColorAdd");
        glUseProgram(d.program);
        glUniform1i(glGetUniformLocation(d.program, "uTexture0"), 0);
        glUniform1i(glGetUniformLocation(d.program, "uTexture1"), 1);
        const float identity[6] = {1, 0, 0, 1, 0, 0};
        glUniform1fv(d.uStage1, 6, identity);

        glGenSamplers(2, d.samplers);
        glSamplerParameteri(d.samplers[1], GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
        glSamplerParameteri(d.samplers[1], GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glSamplerParameteri(d.samplers[1], GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(d.samplers[1], GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindSampler(0, d.samplers[0]);
        glBindSampler(1, d.samplers[1]);
    }
    glUseProgram(d.program);

    // The back buffer: X8R8G8B8 (alpha reads as 1), optional 16-bit depth.
    glGenFramebuffers(1, &d.backFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, d.backFramebuffer);
    glGenRenderbuffers(1, &d.backColor);
    glBindRenderbuffer(GL_RENDERBUFFER, d.backColor);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB8, d.width, d.height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, d.backColor);
    if (d.depthBuffer) {
        glGenRenderbuffers(1, &d.backDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, d.backDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, d.width, d.height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, d.backDepth);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        lastError_ = "back buffer is incomplete";
        d.objects = true;
        ReleaseObjects();
        return false;
    }

    glGenVertexArrays(1, &d.vertexArray);
    glBindVertexArray(d.vertexArray);
    glGenBuffers(1, &d.vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, d.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, MaxVertices * VertexSize, nullptr, GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, VertexSize, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, VertexSize, reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, VertexSize, reinterpret_cast<void*>(16));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, VertexSize, reinterpret_cast<void*>(24));

    std::vector<uint16_t> indices(MaxQuads * 6);
    for (int q = 0; q < MaxQuads; ++q) {
        const uint16_t n = static_cast<uint16_t>(q * 4);
        const uint16_t quad[6] = {n, static_cast<uint16_t>(n + 1), static_cast<uint16_t>(n + 2),
                                  static_cast<uint16_t>(n + 2), static_cast<uint16_t>(n + 3), n};
        std::memcpy(&indices[q * 6], quad, sizeof(quad));
    }
    glGenBuffers(1, &d.indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(uint16_t), indices.data(), GL_STATIC_DRAW);

    d.objects = true;
    bool targetsOk = true;
    d.targets.ForEach([&](uint32_t, TargetSlot& target) { targetsOk = d.CreateTargetSurfaces(target) && targetsOk; });

    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(d.blendSource, d.blendDestination);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(d.depthWrite ? GL_TRUE : GL_FALSE);
    glEnable(GL_SCISSOR_TEST);
    d.target = 0;
    d.BindFramebufferOf(0);
    SetViewport(0, 0, d.width, d.height);
    d.transformDirty = true;
    if (!targetsOk) {
        lastError_ = "render target surfaces could not be made again";
        ReleaseObjects();
        return false;
    }
    d.state = DeviceState::Ok;
    return true;
}

// --- state ---

void GfxDevice::SetViewport(int x, int y, int width, int height) {
    if (!impl_)
        return;
    impl_->viewport[0] = x;
    impl_->viewport[1] = y;
    impl_->viewport[2] = width;
    impl_->viewport[3] = height;
    glViewport(x, y, width, height);
    glScissor(x, y, width, height);
    impl_->transformDirty = true;
}

void GfxDevice::Clear(uint32_t argb, bool clearDepth) {
    if (!impl_ || !impl_->objects)
        return;
    glClearColor(((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f, (argb & 0xFF) / 255.0f,
                 (argb >> 24) / 255.0f);
    GLbitfield mask = GL_COLOR_BUFFER_BIT;
    if (clearDepth) {
        glDepthMask(GL_TRUE);
        glClearDepth(1.0);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    glClear(mask);
    glDepthMask(impl_->depthWrite ? GL_TRUE : GL_FALSE);
}

void GfxDevice::SetProjection(const float matrix[16]) {
    if (!impl_)
        return;
    std::memcpy(impl_->projection, matrix, sizeof(impl_->projection));
    impl_->transformDirty = true;
}

void GfxDevice::SetView(const float matrix[16]) {
    if (!impl_)
        return;
    std::memcpy(impl_->view, matrix, sizeof(impl_->view));
    impl_->transformDirty = true;
}

void GfxDevice::SetStage1Matrix(const float matrix[6]) {
    if (impl_ && impl_->program)
        glUniform1fv(impl_->uStage1, 6, matrix);
}

void GfxDevice::SetSourceBlend(BlendFactor factor) {
    if (!impl_)
        return;
    impl_->blendSource = GlBlendFactor(factor);
    glBlendFunc(impl_->blendSource, impl_->blendDestination);
}

void GfxDevice::SetDestinationBlend(BlendFactor factor) {
    if (!impl_)
        return;
    impl_->blendDestination = GlBlendFactor(factor);
    glBlendFunc(impl_->blendSource, impl_->blendDestination);
}

void GfxDevice::SetDepthWrite(bool on) {
    if (!impl_)
        return;
    impl_->depthWrite = on;
    glDepthMask(on ? GL_TRUE : GL_FALSE);
}

void GfxDevice::SetStage0ColorAdd(bool add) {
    if (impl_ && impl_->program)
        glUniform1i(impl_->uColorAdd, add ? 1 : 0);
}

void GfxDevice::SetStage0Sampling(bool linear, bool clamp) {
    if (!impl_ || !impl_->samplers[0])
        return;
    const GLuint sampler = impl_->samplers[0];
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST);
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    const GLint wrap = clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, wrap);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, wrap);
}

void GfxDevice::BindTexture(int stage, uint32_t texture) {
    if (!impl_ || !impl_->program || stage < 0 || stage > 1)
        return;
    const TextureSlot* slot = impl_->textures.Find(texture);
    const bool has = slot && slot->name;
    impl_->bound[stage] = has ? texture : 0;
    glActiveTexture(GL_TEXTURE0 + stage);
    glBindTexture(GL_TEXTURE_2D, has ? slot->name : 0);
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(stage == 0 ? impl_->uHasTexture0 : impl_->uHasTexture1, has ? 1 : 0);
}

void GfxDevice::Draw(Primitive primitive, const void* vertices, int vertexCount) {
    if (!impl_ || !impl_->objects || !vertices || vertexCount <= 0 || vertexCount > MaxVertices)
        return;
    Impl& d = *impl_;
    if (d.transformDirty) {
        float transform[16];
        MultiplyRowMajor(d.view, d.projection, transform);
        glUniformMatrix4fv(d.uTransform, 1, GL_FALSE, transform);
        const float offsetX = d.viewport[2] > 0 ? 1.0f / d.viewport[2] : 0.0f;
        const float offsetY = d.viewport[3] > 0 ? 1.0f / d.viewport[3] : 0.0f;
        glUniform2f(d.uPixelOffset, offsetX, offsetY);
        d.transformDirty = false;
    }
    glBindBuffer(GL_ARRAY_BUFFER, d.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, MaxVertices * VertexSize, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertexCount) * VertexSize, vertices);
    switch (primitive) {
    case Primitive::Lines:
        glDrawArrays(GL_LINES, 0, vertexCount);
        stats_.primitives += vertexCount / 2;
        break;
    case Primitive::Triangles:
        glDrawArrays(GL_TRIANGLES, 0, vertexCount);
        stats_.primitives += vertexCount / 3;
        break;
    case Primitive::Quads:
        glDrawElements(GL_TRIANGLES, vertexCount / 4 * 6, GL_UNSIGNED_SHORT, nullptr);
        stats_.primitives += vertexCount / 4;
        break;
    }
    ++stats_.drawCalls;
}

void GfxDevice::Finish() {
    if (impl_)
        glFinish();
}

void GfxDevice::Present() {
    if (!impl_ || !impl_->objects)
        return;
    Impl& d = *impl_;
    int drawableWidth = 0, drawableHeight = 0;
    window_->DrawableSize(drawableWidth, drawableHeight);
    const Rect rect = window_->PresentationRect();
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, drawableWidth, drawableHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.backFramebuffer);
    // Row 0 of the back buffer is its top; the window's row 0 is its bottom.
    const int bottom = drawableHeight - (rect.y + rect.h);
    const bool scaled = rect.w != d.width || rect.h != d.height;
    glBlitFramebuffer(0, 0, d.width, d.height, rect.x, bottom + rect.h, rect.x + rect.w, bottom, GL_COLOR_BUFFER_BIT,
                      scaled ? GL_LINEAR : GL_NEAREST);
    SDL_GL_SwapWindow(window_->Native());
    glEnable(GL_SCISSOR_TEST);
    d.BindFramebufferOf(d.target);
    glViewport(d.viewport[0], d.viewport[1], d.viewport[2], d.viewport[3]);
}

bool GfxDevice::ReadBackBuffer(std::vector<uint32_t>& pixels, int& width, int& height) {
    if (!impl_ || !impl_->objects)
        return false;
    Impl& d = *impl_;
    width = d.width;
    height = d.height;
    pixels.assign(static_cast<size_t>(width) * height, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.backFramebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
    d.BindFramebufferOf(d.target);
    return true;
}

}  // namespace host
