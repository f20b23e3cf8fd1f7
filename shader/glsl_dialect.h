#pragma once

#include <GL/glew.h>

#include <string>

// What the context's shading language needs of a block of the container file, which is written
// in desktop GLSL: on the desktop the block's own text, with no copy made, since a block may
// take much of the memory there is; on WebGL 2 its GLSL ES 3.00 rewrite
// (shader/glsl_es_rewrite.h), made in `rewritten`.
const std::string& glsl_for_context(const std::string& blockSource, std::string& rewritten);

// Why the context has no shader stage of this OpenGL shader type, in a few words; null when
// it has one.
const char* missing_shader_stage(GLenum shaderType);
