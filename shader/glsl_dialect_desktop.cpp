#include "shader/glsl_dialect.h"

const std::string& glsl_for_context(const std::string& blockSource, std::string& /*rewritten*/) {
    return blockSource;
}

// A desktop context without geometry shaders (below OpenGL 3.2) makes no shader object for
// one, and the compile step reports that.
const char* missing_shader_stage(GLenum /*shaderType*/) {
    return nullptr;
}
