/*
 * Each constant is one complete block, so a test can join several in the order it needs and load
 * them as a single file. All end in a line feed, which keeps the next begin marker at the start of
 * its own line, and their block names differ, so that they can be registered together.
 */
#pragma once

// Small GLSL sources for the shader tests, in the container format.
namespace shader_sources {

inline const char* const vertex = "#beginglsl vertexshader vertex\n"
                                  "#version 330 core\n"
                                  "layout(location = 0) in vec2 position;\n"
                                  "void main() { gl_Position = vec4(position, 0.0, 1.0); }\n"
                                  "#endglsl\n";

// Takes no input, so it fits after the vertex or the geometry stage.
inline const char* const fragment = "#beginglsl fragmentshader fragment\n"
                                    "#version 330 core\n"
                                    "out vec4 colour;\n"
                                    "void main() { colour = vec4(1.0); }\n"
                                    "#endglsl\n";

inline const char* const geometry = "#beginglsl geometryshader geometry\n"
                                    "#version 330 core\n"
                                    "layout(triangles) in;\n"
                                    "layout(triangle_strip, max_vertices = 3) out;\n"
                                    "void main() {\n"
                                    "    for (int i = 0; i < 3; ++i) {\n"
                                    "        gl_Position = gl_in[i].gl_Position;\n"
                                    "        EmitVertex();\n"
                                    "    }\n"
                                    "    EndPrimitive();\n"
                                    "}\n"
                                    "#endglsl\n";

// Has neither a #version line nor a main, and CompileAndLinkAll refuses it as the first entry.
inline const char* const codeBlock = "#beginglsl codeblock common\n"
                                     "const float half = 0.5;\n"
                                     "#endglsl\n";

} // namespace shader_sources
