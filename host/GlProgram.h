#pragma once
// Shader programs for the current OpenGL context.

#include <cstdint>
#include <string>

namespace host {

// Compiles and links a program of one vertex and one fragment shader; its
// name, or 0 with the compiler's or linker's message in error.
uint32_t LinkGlProgram(const std::string& vertexSource, const std::string& fragmentSource, std::string& error);

}  // namespace host
