#pragma once

#include <GL/glew.h>

#include <string>

// What the context's shading language needs of a block of the container file, which is written
// in desktop GLSL: on the desktop the block's text as it is; on WebGL 2 its GLSL ES 3.00
// rewrite (shader/glsl_es_rewrite.h).
std::string glsl_for_context(const std::string& blockSource);

// Why the context has no shader stage of this OpenGL shader type, in a few words; null when
// it has one.
const char* missing_shader_stage(GLenum shaderType);
