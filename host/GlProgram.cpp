/*
 * Builds an OpenGL program from vertex and fragment source. CompileShader compiles each stage, and
 * LinkGlProgram links the two into one program. The shader objects are released once they are
 * attached, so only the program stays alive. Any failing step returns 0 and leaves the compiler's
 * or linker's log in error.
 */
#include "host/GlProgram.h"

#include <epoxy/gl.h>

namespace host {

namespace {

GLuint CompileShader(GLenum type, const std::string& source, std::string& error) {
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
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

}  // namespace

uint32_t LinkGlProgram(const std::string& vertexSource, const std::string& fragmentSource, std::string& error) {
    const GLuint vs = CompileShader(GL_VERTEX_SHADER, vertexSource, error);
    // The fragment shader is compiled only after the vertex shader succeeds, so error keeps the
    // first failure's message; glDeleteShader(0) is ignored by OpenGL when vs failed.
    const GLuint fs = vs ? CompileShader(GL_FRAGMENT_SHADER, fragmentSource, error) : 0;
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Shaders still attached are only flagged for deletion and are freed with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof(log), nullptr, log);
        error = std::string("shader program does not link: ") + log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

}  // namespace host
