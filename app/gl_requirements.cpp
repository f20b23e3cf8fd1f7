#include "app/gl_requirements.h"

#include "app/driver_info.h"

#include <GL/glew.h>

#include <cstdio>

const char* first_missing_entry_point(const GlEntryPoint* entryPoints, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (!entryPoints[i].loaded) {
            return entryPoints[i].name;
        }
    }
    return nullptr;
}

#define QUILLMOSS_ENTRY_POINT(function)                                                            \
    GlEntryPoint {                                                                                 \
#function, function != nullptr                                                             \
    }

const char* missing_gl_entry_point() {
    // Read at call time: the loader fills these pointers only once a context is current.
    const GlEntryPoint entryPoints[] = {
        QUILLMOSS_ENTRY_POINT(glGenVertexArrays),
        QUILLMOSS_ENTRY_POINT(glBindVertexArray),
        QUILLMOSS_ENTRY_POINT(glGenBuffers),
        QUILLMOSS_ENTRY_POINT(glBindBuffer),
        QUILLMOSS_ENTRY_POINT(glBufferData),
        QUILLMOSS_ENTRY_POINT(glVertexAttribPointer),
        QUILLMOSS_ENTRY_POINT(glEnableVertexAttribArray),
        QUILLMOSS_ENTRY_POINT(glVertexAttrib3f),
        QUILLMOSS_ENTRY_POINT(glActiveTexture),
        QUILLMOSS_ENTRY_POINT(glGenerateMipmap),
        QUILLMOSS_ENTRY_POINT(glUseProgram),
        QUILLMOSS_ENTRY_POINT(glGetUniformLocation),
        QUILLMOSS_ENTRY_POINT(glUniform1i),
        QUILLMOSS_ENTRY_POINT(glCreateShader),
        QUILLMOSS_ENTRY_POINT(glShaderSource),
        QUILLMOSS_ENTRY_POINT(glCompileShader),
        QUILLMOSS_ENTRY_POINT(glGetShaderiv),
        QUILLMOSS_ENTRY_POINT(glGetShaderInfoLog),
        QUILLMOSS_ENTRY_POINT(glIsShader),
        QUILLMOSS_ENTRY_POINT(glDeleteShader),
        QUILLMOSS_ENTRY_POINT(glCreateProgram),
        QUILLMOSS_ENTRY_POINT(glAttachShader),
        QUILLMOSS_ENTRY_POINT(glLinkProgram),
        QUILLMOSS_ENTRY_POINT(glIsProgram),
        QUILLMOSS_ENTRY_POINT(glGetProgramiv),
        QUILLMOSS_ENTRY_POINT(glGetProgramInfoLog),
    };
    return first_missing_entry_point(entryPoints, sizeof entryPoints / sizeof entryPoints[0]);
}

#undef QUILLMOSS_ENTRY_POINT

bool gl_requirements_met() {
    // A driver below 3.0 may still export every entry point, and then draws a wrong picture.
    if (!GLEW_VERSION_3_0) {
        std::fprintf(stderr, "OpenGL 3.0 or later is required, but the driver offers %s.\n",
                     printable_gl_string(glGetString(GL_VERSION)));
        return false;
    }
    if (const char* missing = missing_gl_entry_point()) {
        std::fprintf(stderr, "OpenGL 3.0 or later is required, but the driver offers no %s.\n",
                     missing);
        return false;
    }
    return true;
}
