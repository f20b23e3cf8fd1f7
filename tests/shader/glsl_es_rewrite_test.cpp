// The rewrite of desktop GLSL 1.xx blocks for GLSL ES 3.00, which WebGL 2 compiles.
#include "shader/glsl_es_rewrite.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// One row of the table below: a block goes in, and the whole rewritten text must come out, line
// ends included.
struct RewriteCase {
    const char* what;
    const char* block;
    const char* expected;
};

// GoogleTest prints a parameter through this operator. Without it the struct would be shown as raw
// bytes, which here are only pointers.
std::ostream& operator<<(std::ostream& out, const RewriteCase& c) {
    return out << c.what;
}

const RewriteCase rewriteCases[] = {
    {"a vertex block of the default file: version, extension dropped, numbering kept",
     "#version 130\n#extension GL_ARB_explicit_attrib_location : require\n\n"
     "layout(location = 0) in vec2 p;\nvoid main() { gl_Position = vec4(p, 0.0, 1.0); }\n",
     "#version 300 es\n\n\nprecision highp float;\n#line 4\n"
     "layout(location = 0) in vec2 p;\nvoid main() { gl_Position = vec4(p, 0.0, 1.0); }\n"},
    {"a fragment block: the precision comes straight after the version",
     "#version 150\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n",
     "#version 300 es\nprecision highp float;\n#line 2\nout vec4 c;\nvoid main() { c = vec4(1.0); "
     "}\n"},
    {"the extension written without a space before its colon, and indented",
     "#version 140\n  #extension GL_ARB_explicit_attrib_location: enable\nvoid main() {}\n",
     "#version 300 es\n\nprecision highp float;\n#line 3\nvoid main() {}\n"},
    {"other extensions stay, among the leading directives",
     "#version 130\n#extension GL_EXT_shader_texture_lod : enable\nvoid main() {}\n",
     "#version 300 es\n#extension GL_EXT_shader_texture_lod : enable\nprecision highp float;\n"
     "#line 3\nvoid main() {}\n"},
    {"line ends of CR LF: the version line loses its CR, the others keep theirs",
     "#version 130\r\nvoid main() {}\r\n",
     "#version 300 es\nprecision highp float;\n#line 2\nvoid main() {}\r\n"},
    {"a block already in GLSL ES 3.00 keeps its version", "#version 300 es\nvoid main() {}\n",
     "#version 300 es\nprecision highp float;\n#line 2\nvoid main() {}\n"},
    {"GLSL ES 1.00's #version 100 is not a desktop version", "#version 100\nvoid main() {}\n",
     "#version 100\nprecision highp float;\n#line 2\nvoid main() {}\n"},
    {"a profile, and a later desktop version, are left to the compiler to refuse",
     "#version 330 core\nvoid main() {}\n",
     "#version 330 core\nprecision highp float;\n#line 2\nvoid main() {}\n"},
    {"a version that is not the first line is not rewritten",
     "// a comment\n#version 130\nvoid main() {}\n",
     "precision highp float;\n#line 1\n// a comment\n#version 130\nvoid main() {}\n"},
    {"a #define ends the leading directives", "#version 130\n#define K 2.0\nvoid main() {}\n",
     "#version 300 es\nprecision highp float;\n#line 2\n#define K 2.0\nvoid main() {}\n"},
    {"a block of directives only, its last line without a line feed", "#version 130",
     "#version 300 es\nprecision highp float;\n#line 2\n"},
    {"a last line without a line feed stays without one", "#version 130\nvoid main() {}",
     "#version 300 es\nprecision highp float;\n#line 2\nvoid main() {}"},
    {"an empty block", "", "precision highp float;\n#line 1\n"},
};

// Needs no state of its own: each row of the table becomes a separate test that reads its case
// through GetParam.
class GlslEsRewrite : public testing::TestWithParam<RewriteCase> {};

// The description is added to the failure message, because the test's name holds only the row's
// index.
TEST_P(GlslEsRewrite, RewritesTheBlock) {
    EXPECT_EQ(glsl_es_source(GetParam().block), GetParam().expected) << GetParam().what;
}

// Named by their place in the table, so that CTest's names stay the same from run to run.
INSTANTIATE_TEST_SUITE_P(Blocks, GlslEsRewrite, testing::ValuesIn(rewriteCases),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

} // namespace
