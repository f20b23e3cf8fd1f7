#pragma once

#include <string>

// A block's source written for desktop GLSL 1.xx, rewritten for GLSL ES 3.00, the only shading
// language of WebGL 2:
//   - a first line "#version 1xx" (110 to 199) becomes "#version 300 es";
//   - the line that asks for GL_ARB_explicit_attrib_location, which GLSL ES 3.00 has built in,
//     becomes an empty line;
//   - "precision highp float;" is added after the leading #version and #extension lines (and
//     the empty lines among them), followed by a #line directive, so that every line keeps its
//     number in the compiler's messages.
// Every other line is kept byte for byte. What GLSL ES does not have (implicit conversions of
// int to float, gl_FragColor, geometry shaders) is left for its compiler to report.
std::string glsl_es_source(const std::string& desktopSource);
