/*
 * Draws batches of vertices through OpenGL 3.3 into an SDL window, imitating two fixed-function
 * texture stages with a family of generated shader programs. Create makes the context and an Impl;
 * Reset records size and options, and CreateObjects links the programs once per context, then
 * builds the back buffer, the vertex ring and a shared quad index buffer, and remakes
 * render-target surfaces. Draw picks the program for the stages' current states, copies vertices
 * into the ring and issues the draw. Present waits on the previous frame's fence, blits or swaps,
 * then fences the new frame so the ring knows which vertices the device has finished reading.
 */
#include "host/GfxDevice.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "host/GfxDeviceState.h"
#include "host/GlProgram.h"
#include "host/Window.h"

namespace host {

namespace {

// Bytes per vertex: three position floats at 0, four colour bytes at 12, the stage-0 coordinates
// at 16 and the stage-1 coordinates at 24.
const int VertexSize = 32;
// The quad index buffer covers one full batch, four vertices per quad.
const int MaxQuads = GfxDevice::MaxVertices / 4;

// The two fixed-function texture stages, one program per combination of
// their states (the PROGRAM_* switches are defined in front of the text).
// Positions go through the row-vector transform, then into OpenGL's
// conventions: y flipped (row 0 of every surface is its top), depth 0..1
// spread over the clip range, and half a pixel added so that whole-number
// pixel centres land on OpenGL's.
const char* const VertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv0;
layout(location = 3) in vec2 aUv1;
uniform mat4 uTransform;
uniform vec2 uPixelOffset;
out vec4 vColor;
#if PROGRAM_TEXTURE0
out vec2 vUv0;
#endif
#if PROGRAM_TEXTURE1
uniform float uStage1[6];
out vec2 vUv1;
#endif
void main() {
    vec4 p = uTransform * vec4(aPosition, 1.0);
    gl_Position = vec4(p.x + p.w * uPixelOffset.x, -p.y + p.w * uPixelOffset.y, 2.0 * p.z - p.w, p.w);
    vColor = aColor;
#if PROGRAM_TEXTURE0
    vUv0 = aUv0;
#endif
#if PROGRAM_TEXTURE1
    vUv1 = vec2(aUv1.x * uStage1[0] + aUv1.y * uStage1[2] + uStage1[4],
                aUv1.x * uStage1[1] + aUv1.y * uStage1[3] + uStage1[5]);
#endif
}
)";

// A fragment whose alpha would round to 0 in 8 bits is discarded, so it writes neither colour nor
// depth; colour add clamps each channel at 1.
const char* const FragmentShader = R"(
uniform sampler2D uTexture0;
uniform sampler2D uTexture1;
in vec4 vColor;
#if PROGRAM_TEXTURE0
in vec2 vUv0;
#endif
#if PROGRAM_TEXTURE1
in vec2 vUv1;
#endif
out vec4 fragColor;
void main() {
    vec4 color = vColor;
#if PROGRAM_TEXTURE0
    vec4 texel = texture(uTexture0, vUv0);
#if PROGRAM_COLOR_ADD
    color.rgb = min(texel.rgb + color.rgb, vec3(1.0));
    color.a *= texel.a;
#else
    color *= texel;
#endif
#endif
#if PROGRAM_TEXTURE1
    color *= texture(uTexture1, vUv1);
#endif
    if (color.a * 255.0 < 0.5)
        discard;
    fragColor = color;
}
)";

// The vertex ring holds this many full batches.
const int RingBatches = 32;
// ringHead and ringTail count vertices without end; their position in the buffer is the count
// modulo this size.
const int RingVertices = RingBatches * GfxDevice::MaxVertices;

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
    // Reached only for a value outside the enum's cases.
    return GL_ONE;
}

// The row-major product, uploaded untransposed, is read by GLSL as its transpose, so uTransform *
// v in the shader equals the row vector v times view times projection.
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

// Links the program of one combination of stage states; false with the
// compiler's message on failure.
bool LinkStageProgram(int index, StageProgram& program, std::string& error) {
    // Each bit of index switches one part of the shaders on or off, so every combination compiles
    // only the code it needs.
    const std::string prefix = std::string("#version 330 core\n") +
                               "#define PROGRAM_TEXTURE0 " + ((index & ProgramTexture0) ? "1" : "0") +
                               "\n#define PROGRAM_COLOR_ADD " + ((index & ProgramColorAdd) ? "1" : "0") +
                               "\n#define PROGRAM_TEXTURE1 " + ((index & ProgramTexture1) ? "1" : "0") +
                               "\n";
    const GLuint name = LinkGlProgram(prefix + VertexShader, prefix + FragmentShader, error);
    if (!name)
        return false;
    // A fresh StageProgram starts its uniform versions at 0, so the first use uploads them.
    program = StageProgram();
    program.name = name;
    program.uTransform = glGetUniformLocation(name, "uTransform");
    program.uPixelOffset = glGetUniformLocation(name, "uPixelOffset");
    program.uStage1 = glGetUniformLocation(name, "uStage1");
    // The sampler uniforms name texture units 0 and 1 once; glUniform acts on the program in use.
    glUseProgram(name);
    glUniform1i(glGetUniformLocation(name, "uTexture0"), 0);
    glUniform1i(glGetUniformLocation(name, "uTexture1"), 1);
    return true;
}

// The window's framebuffer can be drawn into as the back buffer when it has
// the back buffer's format: 8-bit colour channels without alpha (so that
// destination alpha reads as 1), one sample, and a 16-bit depth buffer when
// one is wanted.
bool WindowFramebufferFits(bool depthBuffer) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint drawBuffer = GL_BACK;
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    // Queries the colour buffer that drawing goes to: front-left when the draw buffer is a front
    // buffer, else back-left.
    const GLenum colour = (drawBuffer == GL_FRONT || drawBuffer == GL_FRONT_LEFT) ? GL_FRONT_LEFT : GL_BACK_LEFT;
    // Alpha and the sample-buffer count start at -1, so a query that leaves them unset fails the
    // test.
    GLint red = 0, green = 0, blue = 0, alpha = -1, depth = 0, sampleBuffers = -1;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, colour, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE, &red);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, colour, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE, &green);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, colour, GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE, &blue);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, colour, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alpha);
    if (depthBuffer)
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depth);
    glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
    // A query the driver refuses leaves an error that must not reach later calls.
    bool refused = false;
    while (glGetError() != GL_NO_ERROR)
        refused = true;
    return !refused && red == 8 && green == 8 && blue == 8 && alpha == 0 && sampleBuffers == 0 &&
           (!depthBuffer || depth == 16);
}

// Whether the window shows the back buffer pixel for pixel, filling it.
bool ShownOneToOne(const Window& window, int width, int height) {
    int drawableWidth = 0, drawableHeight = 0;
    window.DrawableSize(drawableWidth, drawableHeight);
    const Rect rect = window.PresentationRect();
    return drawableWidth == width && drawableHeight == height && rect.x == 0 && rect.y == 0 && rect.w == width &&
           rect.h == height;
}

}  // namespace

GfxDevice::~GfxDevice() {
    // Destroy may have put the tables in retired_, so it is freed only afterwards.
    Destroy();
    delete retired_;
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
    // epoxy reports the version times ten, so 33 is OpenGL 3.3.
    if (epoxy_gl_version() < 33) {
        lastError_ = "OpenGL 3.3 is not available";
        SDL_GL_DeleteContext(context);
        return false;
    }
    window_ = &window;
    context_ = context;
    // Takes over the Impl that a previous Destroy left, with its emptied tables; retired_ is
    // cleared so the destructor does not free it while it is in use.
    impl_ = retired_ ? retired_ : new Impl();
    retired_ = nullptr;
    std::memcpy(impl_->projection, IdentityMatrix, sizeof(IdentityMatrix));
    std::memcpy(impl_->view, IdentityMatrix, sizeof(IdentityMatrix));
    // On failure Destroy undoes the context, leaving the device as before Create.
    if (!Reset(width, height, depthBuffer, syncToRetrace)) {
        Destroy();
        return false;
    }
    return true;
}

void GfxDevice::Destroy() {
    if (!context_)
        return;
    // GL deletions act on the current context, so this one is made current first.
    SDL_GL_MakeCurrent(window_->Native(), static_cast<SDL_GLContext>(context_));
    ReleaseObjects();
    impl_->textures.ForEach([](uint32_t, TextureSlot& texture) { glDeleteTextures(1, &texture.name); });
    for (StageProgram& program : impl_->programs)
        glDeleteProgram(program.name);
    glDeleteSamplers(2, impl_->samplers);
    // The next device goes on from these tables: an id kept from this one
    // (a process-wide cache may keep textures) is refused there instead of
    // naming one of its textures.
    impl_->textures.Clear();
    impl_->targets.Clear();
    // The next Impl inherits only the two tables; everything else starts fresh.
    Impl* const next = new Impl();
    next->textures = std::move(impl_->textures);
    next->targets = std::move(impl_->targets);
    delete impl_;
    impl_ = nullptr;
    delete retired_;
    retired_ = next;
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
    window_ = nullptr;
}

std::string GfxDevice::RendererName() const {
    // glGetString needs a context; without one the name is empty.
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
    // Without an Impl (before Create or after Destroy) the device counts as lost.
    return impl_ ? impl_->state : DeviceState::Lost;
}

void GfxDevice::SimulateLoss(int failingCreations) {
    if (!impl_)
        return;
    // Reset then skips CreateObjects until the state is Ok again, and the next failingCreations
    // calls of CreateObjects fail at once, each counting one down.
    impl_->state = DeviceState::NotReset;
    impl_->failingCreations = failingCreations;
}

void GfxDevice::ReleaseObjects() {
    // Returns at once when no objects are made, so a second call does nothing.
    if (!impl_ || !impl_->objects)
        return;
    Impl& d = *impl_;
    glDeleteFramebuffers(1, &d.backFramebuffer);
    glDeleteRenderbuffers(1, &d.backColor);
    glDeleteRenderbuffers(1, &d.backDepth);
    d.backFramebuffer = d.backColor = d.backDepth = 0;
    if (d.frameFence)
        glDeleteSync(d.frameFence);
    d.frameFence = nullptr;
    glDeleteBuffers(1, &d.vertexBuffer);
    glDeleteBuffers(1, &d.indexBuffer);
    glDeleteVertexArrays(1, &d.vertexArray);
    d.vertexBuffer = d.indexBuffer = d.vertexArray = 0;
    // Target surfaces are released but their slots stay, so CreateObjects can make them again.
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
    // Only an Ok device remakes its objects here; otherwise they stay released until CreateObjects
    // succeeds, which is what sets the state back to Ok.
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
    // Objects already made are kept as they are.
    if (d.objects)
        return true;
    // An interval of 1 makes each swap wait for the display's retrace.
    SDL_GL_SetSwapInterval(d.syncToRetrace ? 1 : 0);

    // Programs and samplers survive ReleaseObjects, so they are made once per context; the first
    // program's name marks them made.
    if (!d.programs[0].name) {
        for (int index = 0; index < ProgramCount; ++index) {
            // Colour add means nothing without a stage-0 texture.
            if ((index & ProgramColorAdd) && !(index & ProgramTexture0))
                continue;
            std::string error;
            if (!LinkStageProgram(index, d.programs[index], error)) {
                // A failure deletes every program and zeroes its names, so the next call links
                // them all again.
                for (StageProgram& program : d.programs) {
                    glDeleteProgram(program.name);
                    program = StageProgram();
                }
                lastError_ = "shader: " + error;
                return false;
            }
        }
        glGenSamplers(2, d.samplers);
        // Sampler 1 is fixed at nearest filtering and clamping; sampler 0 is set by
        // SetStage0Sampling.
        glSamplerParameteri(d.samplers[1], GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
        glSamplerParameteri(d.samplers[1], GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glSamplerParameteri(d.samplers[1], GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(d.samplers[1], GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindSampler(0, d.samplers[0]);
        glBindSampler(1, d.samplers[1]);
    }
    // Every program takes the transform and the stage-1 matrix again.
    for (StageProgram& program : d.programs)
        program.transformVersion = program.stage1Version = 0;
    // -1 matches no index, so the next draw calls glUseProgram.
    d.currentProgram = -1;
    const bool clipControl = epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control");
    d.windowFits = clipControl && WindowFramebufferFits(d.depthBuffer);
    // Sets the default lower-left origin and -1..1 depth range, which the vertex shader's y flip
    // and depth spread assume; upperLeft records it.
    if (clipControl)
        glClipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
    d.upperLeft = false;
    GLboolean doubleBuffered = GL_FALSE;
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
    // ReadBackBuffer uses this to choose between front and back buffer.
    d.windowDouble = doubleBuffered == GL_TRUE;
    d.presented = false;

    // The back buffer: X8R8G8B8 (alpha reads as 1), optional 16-bit depth.
    glGenFramebuffers(1, &d.backFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, d.backFramebuffer);
    glGenRenderbuffers(1, &d.backColor);
    glBindRenderbuffer(GL_RENDERBUFFER, d.backColor);
    // GL_RGB8 has no alpha channel, so blending reads destination alpha as 1.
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
        // Set so that ReleaseObjects deletes the framebuffer and renderbuffers just made.
        d.objects = true;
        ReleaseObjects();
        return false;
    }

    glGenVertexArrays(1, &d.vertexArray);
    glBindVertexArray(d.vertexArray);
    glGenBuffers(1, &d.vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, d.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(RingVertices) * VertexSize, nullptr, GL_STREAM_DRAW);
    ++stats_.vertexStores;
    // A new store holds nothing the device reads, so the ring starts empty.
    d.ringHead = d.ringTail = 0;
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, VertexSize, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    // The colour is four normalized bytes in B, G, R, A order; GL_BGRA as the size swizzles them
    // into RGBA for the shader.
    glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, VertexSize, reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, VertexSize, reinterpret_cast<void*>(16));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, VertexSize, reinterpret_cast<void*>(24));

    // Quad q uses vertices 4q to 4q+3 as the triangles (n, n+1, n+2) and (n+2, n+3, n): quad 1
    // gives 4, 5, 6, 6, 7, 4. Indices are 16-bit, so every vertex number in a batch must stay
    // below 65536.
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
    // The call comes before the &&, so every target is tried even after one has failed.
    d.targets.ForEach([&](uint32_t, TargetSlot& target) { targetsOk = d.CreateTargetSurfaces(target) && targetsOk; });

    // Fixed state is applied again from the Impl's fields, so blend and depth settings made before
    // a reset carry over.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(d.blendSource, d.blendDestination);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(d.depthWrite ? GL_TRUE : GL_FALSE);
    glEnable(GL_SCISSOR_TEST);
    d.target = 0;
    // Drawing goes straight into the window only when its framebuffer fits and shows the back
    // buffer one to one; otherwise into backFramebuffer, which Present blits.
    d.drawsIntoWindow = d.windowFits && ShownOneToOne(*window_, d.width, d.height);
    d.BindFramebufferOf(0);
    SetViewport(0, 0, d.width, d.height);
    // On failure the objects are released and the state is not set to Ok.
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
    impl_->ApplyViewport();
}

void GfxDevice::Clear(uint32_t argb, bool clearDepth) {
    if (!impl_ || !impl_->objects)
        return;
    // 0x80FF0000 gives red 1, green and blue 0, and alpha 128/255.
    glClearColor(((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f, (argb & 0xFF) / 255.0f,
                 (argb >> 24) / 255.0f);
    GLbitfield mask = GL_COLOR_BUFFER_BIT;
    if (clearDepth) {
        // glClear honours the depth mask, so depth writes are opened for the clear and restored
        // afterwards.
        glDepthMask(GL_TRUE);
        glClearDepth(1.0);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    glClear(mask);
    glDepthMask(impl_->depthWrite ? GL_TRUE : GL_FALSE);
    if (impl_->target == 0)
        impl_->presented = false;
}

void GfxDevice::SetProjection(const float matrix[16]) {
    if (!impl_)
        return;
    std::memcpy(impl_->projection, matrix, sizeof(impl_->projection));
    // The product is recomputed only when the next draw needs it (UseStageProgram).
    impl_->transformDirty = true;
}

void GfxDevice::SetView(const float matrix[16]) {
    if (!impl_)
        return;
    std::memcpy(impl_->view, matrix, sizeof(impl_->view));
    impl_->transformDirty = true;
}

void GfxDevice::SetStage1Matrix(const float matrix[6]) {
    if (!impl_)
        return;
    std::memcpy(impl_->stage1, matrix, sizeof(impl_->stage1));
    // Each program compares this version with its own to upload the matrix only when it changed.
    ++impl_->stage1Version;
}

void GfxDevice::SetSourceBlend(BlendFactor factor) {
    if (!impl_)
        return;
    impl_->blendSource = GlBlendFactor(factor);
    // Applied to GL at once and kept in the Impl for CreateObjects to apply again after a reset.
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
    // Takes effect through the choice of program at the next draw.
    if (impl_)
        impl_->colorAdd = add;
}

void GfxDevice::SetStage0Sampling(bool linear, bool clamp) {
    // Ignored until CreateObjects has made the samplers.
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
    // Ignored before the programs exist and for any stage other than 0 or 1.
    if (!impl_ || !impl_->programs[0].name || stage < 0 || stage > 1)
        return;
    const TextureSlot* slot = impl_->textures.Find(texture);
    const bool has = slot && slot->name;
    // An unknown id, or a slot without a GL texture, leaves the stage unbound, so draws use a
    // program without that stage.
    impl_->bound[stage] = has ? texture : 0;
    glActiveTexture(GL_TEXTURE0 + stage);
    glBindTexture(GL_TEXTURE_2D, has ? slot->name : 0);
    // Unit 0 is made active again, as the rest of the code expects.
    glActiveTexture(GL_TEXTURE0);
}

// The program for the stages' current states, with its uniforms brought up
// to date. States change only between batches, so programs switch there.
void GfxDevice::UseStageProgram() {
    Impl& d = *impl_;
    int index = 0;
    // Stage 0 bound with colour add on and stage 1 unbound gives ProgramTexture0 |
    // ProgramColorAdd.
    if (d.bound[0])
        index |= ProgramTexture0 | (d.colorAdd ? ProgramColorAdd : 0);
    if (d.bound[1])
        index |= ProgramTexture1;
    StageProgram& program = d.programs[index];
    if (index != d.currentProgram) {
        glUseProgram(program.name);
        d.currentProgram = index;
        ++stats_.programSwitches;
    }
    if (d.transformDirty) {
        MultiplyRowMajor(d.view, d.projection, d.transform);
        // NDC spans 2 units across the viewport, so 1/width is half a pixel: at 640 wide, 1/640.
        // The shader multiplies it by w so it survives the perspective divide.
        d.pixelOffset[0] = d.viewport[2] > 0 ? 1.0f / d.viewport[2] : 0.0f;
        d.pixelOffset[1] = d.viewport[3] > 0 ? 1.0f / d.viewport[3] : 0.0f;
        // A version number lets each program tell stale uniforms without the device tracking every
        // program.
        ++d.transformVersion;
        d.transformDirty = false;
    }
    if (program.transformVersion != d.transformVersion) {
        glUniformMatrix4fv(program.uTransform, 1, GL_FALSE, d.transform);
        glUniform2fv(program.uPixelOffset, 1, d.pixelOffset);
        program.transformVersion = d.transformVersion;
    }
    // Only programs with stage 1 declare uStage1.
    if ((index & ProgramTexture1) && program.stage1Version != d.stage1Version) {
        glUniform1fv(program.uStage1, 6, d.stage1);
        program.stage1Version = d.stage1Version;
    }
}

// Room for vertexCount vertices in the ring; returns the first one's index
// in the buffer. A batch never straddles the ring's end. Vertices the device
// may still read (from the ring's tail on) are never overwritten: when the
// ring is full of them, the buffer gets a new store and the old one is left
// to the device.
int GfxDevice::ReserveVertices(int vertexCount) {
    Impl& d = *impl_;
    uint64_t first = d.ringHead;
    const uint64_t offset = first % RingVertices;
    // A batch that would cross the end starts at the next multiple of RingVertices instead: with
    // the head two vertices short of the end and four wanted, the four go at offset 0.
    if (offset + vertexCount > static_cast<uint64_t>(RingVertices))
        first += RingVertices - offset;
    // The span from tail to the batch's end would exceed the ring, so writing would overwrite
    // vertices the device may still read; the new store holds none of them, so the tail moves up
    // to the batch.
    if (first + vertexCount - d.ringTail > static_cast<uint64_t>(RingVertices)) {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(RingVertices) * VertexSize, nullptr, GL_STREAM_DRAW);
        ++stats_.vertexStores;
        d.ringTail = first;
    }
    d.ringHead = first + vertexCount;
    return static_cast<int>(first % RingVertices);
}

void GfxDevice::Draw(Primitive primitive, const void* vertices, int vertexCount) {
    if (!impl_ || !impl_->objects || !vertices || vertexCount <= 0 || vertexCount > MaxVertices)
        return;
    Impl& d = *impl_;
    UseStageProgram();
    // ReserveVertices may give this buffer a new store, so it must be the bound one.
    glBindBuffer(GL_ARRAY_BUFFER, d.vertexBuffer);
    const int first = ReserveVertices(vertexCount);
    const GLintptr offset = static_cast<GLintptr>(first) * VertexSize;
    const GLsizeiptr bytes = static_cast<GLsizeiptr>(vertexCount) * VertexSize;
    // The range is known to be free, so the driver need not wait for the
    // buffer's earlier draws.
    void* mapped = glMapBufferRange(GL_ARRAY_BUFFER, offset, bytes,
                                    GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
    if (mapped) {
        std::memcpy(mapped, vertices, static_cast<size_t>(bytes));
        glUnmapBuffer(GL_ARRAY_BUFFER);
    } else {
        // When mapping fails the vertices are copied in with glBufferSubData.
        glBufferSubData(GL_ARRAY_BUFFER, offset, bytes, vertices);
    }
    switch (primitive) {
    case Primitive::Lines:
        glDrawArrays(GL_LINES, first, vertexCount);
        stats_.primitives += vertexCount / 2;
        break;
    case Primitive::Triangles:
        glDrawArrays(GL_TRIANGLES, first, vertexCount);
        stats_.primitives += vertexCount / 3;
        break;
    case Primitive::Quads:
        // Quads become indexed triangles from the shared index buffer, shifted by first: 8
        // vertices give 12 indices. With 10 vertices only two quads are drawn and the last two
        // vertices are unused.
        glDrawElementsBaseVertex(GL_TRIANGLES, vertexCount / 4 * 6, GL_UNSIGNED_SHORT, nullptr, first);
        stats_.primitives += vertexCount / 4;
        break;
    }
    ++stats_.drawCalls;
    if (d.target == 0)
        d.presented = false;
}

// --- frames ---

void GfxDevice::WaitForFrame() {
    Impl& d = *impl_;
    if (!d.frameFence)
        return;
    GLenum result;
    // Retries every 0.1 s until the fence signals; a failed wait falls back to glFinish, which
    // also drains the device.
    do
        result = glClientWaitSync(d.frameFence, GL_SYNC_FLUSH_COMMANDS_BIT, 100000000);  // 0.1 s a try
    while (result == GL_TIMEOUT_EXPIRED);
    if (result == GL_WAIT_FAILED)
        glFinish();
    glDeleteSync(d.frameFence);
    d.frameFence = nullptr;
    // The fenced frame is done, so the ring's vertices up to the head recorded at that Present are
    // free again.
    d.ringTail = d.fenceHead;
}

void GfxDevice::BeginFrame() {
    if (!impl_ || !impl_->objects)
        return;
    Impl& d = *impl_;
    // No wait for the last frame here: this frame is built while the device
    // still draws the last one, and Present waits before handing it over.
    // The window may have changed size or mode since the last frame.
    const bool intoWindow = d.windowFits && ShownOneToOne(*window_, d.width, d.height);
    if (intoWindow != d.drawsIntoWindow) {
        d.drawsIntoWindow = intoWindow;
        d.presented = false;
        // When the current target is not in the targets table, SelectSurface binds it again, so
        // drawing follows the switch between the window and backFramebuffer.
        if (!d.targets.Find(d.target))
            d.SelectSurface(d.target);
    }
}

bool GfxDevice::DrawsIntoWindow() const {
    return impl_ && impl_->drawsIntoWindow;
}

void GfxDevice::Present() {
    if (!impl_ || !impl_->objects)
        return;
    Impl& d = *impl_;
    // The last frame must be done before this one goes, so the device never
    // queues more than one frame (no input lag builds up).
    WaitForFrame();
    if (!d.drawsIntoWindow) {
        int drawableWidth = 0, drawableHeight = 0;
        window_->DrawableSize(drawableWidth, drawableHeight);
        const Rect rect = window_->PresentationRect();
        // Scissoring is off so the clear and the blit cover the whole window; the bars around the
        // presentation rectangle stay black.
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glViewport(0, 0, drawableWidth, drawableHeight);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, d.backFramebuffer);
        // Row 0 of the back buffer is its top; the window's row 0 is its bottom.
        const int bottom = drawableHeight - (rect.y + rect.h);
        // Linear filtering only when the image is scaled; at its own size pixels are copied
        // exactly.
        const bool scaled = rect.w != d.width || rect.h != d.height;
        glBlitFramebuffer(0, 0, d.width, d.height, rect.x, bottom + rect.h, rect.x + rect.w, bottom,
                          GL_COLOR_BUFFER_BIT, scaled ? GL_LINEAR : GL_NEAREST);
        glEnable(GL_SCISSOR_TEST);
    }
    SDL_GL_SwapWindow(window_->Native());
    if (!d.drawsIntoWindow) {
        // The blit left framebuffer 0 and the window's viewport bound, so the target's framebuffer
        // and viewport are bound again.
        d.BindFramebufferOf(d.target);
        d.ApplyViewport();
    }
    d.presented = true;
    // The fence marks the end of this frame's commands; fenceHead records how much of the ring
    // they use, for the next WaitForFrame.
    d.frameFence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    d.fenceHead = d.ringHead;
    // The flush sends the fence to the device, so a later wait on it can end.
    glFlush();
}

bool GfxDevice::ReadBackBuffer(std::vector<uint32_t>& pixels, int& width, int& height) {
    if (!impl_ || !impl_->objects)
        return false;
    Impl& d = *impl_;
    width = d.width;
    height = d.height;
    // One 32-bit pixel per element, row by row from the top.
    pixels.assign(static_cast<size_t>(width) * height, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    if (!d.drawsIntoWindow) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, d.backFramebuffer);
        // GL_BGRA with the reversed 8_8_8_8 type packs each pixel as 0xAARRGGBB; the back buffer
        // has no alpha, so the alpha byte reads as 0xFF.
        glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
    } else {
        // After a swap a double-buffered window shows the frame in its front
        // buffer, and its back buffer's contents are undefined.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        GLint readBuffer = GL_BACK;
        glGetIntegerv(GL_READ_BUFFER, &readBuffer);
        if (d.windowDouble)
            glReadBuffer(d.presented ? GL_FRONT : GL_BACK);
        glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
        // The previous read buffer is restored.
        glReadBuffer(static_cast<GLenum>(readBuffer));
        // The window's rows count from its bottom.
        for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
            std::swap_ranges(pixels.begin() + static_cast<size_t>(top) * width,
                             pixels.begin() + static_cast<size_t>(top + 1) * width,
                             pixels.begin() + static_cast<size_t>(bottom) * width);
    }
    // The read framebuffer was changed above, so the current target's framebuffer is bound again.
    d.BindFramebufferOf(d.target);
    return true;
}

}  // namespace host
