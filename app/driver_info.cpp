/*
 * Prints what the driver and GLEW say of themselves, which needs a current OpenGL context.
 */
#include "app/driver_info.h"

#include <cstdio>

const char* printable_gl_string(const GLubyte* text) {
    return text != nullptr ? reinterpret_cast<const char*>(text) : "(none)";
}

void print_driver_info() {
    // glGetString returns null on an error, and %s must not be given null, so the strings pass
    // through printable_gl_string.
    std::printf("Renderer: %s\n", printable_gl_string(glGetString(GL_RENDERER)));
    std::printf("OpenGL version supported %s\n", printable_gl_string(glGetString(GL_VERSION)));
    std::printf("Supported GLSL version is %s.\n",
                printable_gl_string(glGetString(GL_SHADING_LANGUAGE_VERSION)));
    std::printf("Using GLEW version %s.\n", printable_gl_string(glewGetString(GLEW_VERSION)));
    std::printf("------------------------------\n");
    std::printf("Press ESCAPE to exit.\n");
}
