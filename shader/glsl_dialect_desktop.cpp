#include "shader/glsl_dialect.h"

const std::string& glsl_for_context(const std::string& blockSource, std::string& /*rewritten*/) {
    return blockSource;
}

// Every stage is handed on to OpenGL. A desktop context without geometry shaders (below
// OpenGL 3.2) makes no shader object for one, and the compile step prints what it prints for
// any shader object that was not made, "Not a shader! Possibly an allocation error.", then
// the block's name.
const char* missing_shader_stage(GLenum /*shaderType*/) {
    return nullptr;
}
