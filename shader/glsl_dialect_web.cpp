#include "shader/glsl_dialect.h"

#include "shader/glsl_es_rewrite.h"

const std::string& glsl_for_context(const std::string& blockSource, std::string& rewritten) {
    rewritten = glsl_es_source(blockSource);
    return rewritten;
}

// WebGL 2 makes no shader object for a geometry shader, and handing that 0 on to the compile
// step would throw in the page and abort the program, so it never gets there.
const char* missing_shader_stage(GLenum shaderType) {
    return shaderType == GL_GEOMETRY_SHADER ? "WebGL 2 has no geometry shaders" : nullptr;
}
