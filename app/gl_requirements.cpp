#include "app/gl_requirements.h"

#include "app/driver_info.h"

#include <GL/glew.h>

#include <cstdio>
#include <cstring>

const char* first_missing_entry_point(const GlEntryPoint* entryPoints, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (!entryPoints[i].loaded) {
            return entryPoints[i].name;
        }
    }
    return nullptr;
}

#define QUILLMOSS_ENTRY_POINT(function) (GlEntryPoint{#function, function != nullptr})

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

namespace {

// The digits at the front of the text as a number, advancing past them; none if there are none.
std::optional<int> take_number(const char*& text) {
    if (*text < '0' || *text > '9') {
        return std::nullopt;
    }
    long value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        if (value > 9999) {
            return std::nullopt;
        }
    }
    return static_cast<int>(value);
}

} // namespace

std::optional<GlVersion> gl_version_of(const char* versionString) {
    if (versionString == nullptr) {
        return std::nullopt;
    }
    // OpenGL ES puts its name before the version, and its 1.x profiles a suffix after it too.
    const char* text = versionString;
    if (std::strncmp(text, "OpenGL ES", 9) == 0) {
        text = std::strchr(text + 9, ' ');
        if (text == nullptr) {
            return std::nullopt;
        }
        ++text;
    }
    const std::optional<int> major = take_number(text);
    if (!major || *text != '.') {
        return std::nullopt;
    }
    ++text;
    const std::optional<int> minor = take_number(text);
    if (!minor) {
        return std::nullopt;
    }
    return GlVersion{*major, *minor};
}

std::optional<std::string> gl_shortfall(const GLubyte* versionString,
                                        const char* missingEntryPoint) {
    // A driver below 3.0 may still export every entry point, and then draws a wrong picture; so
    // the version comes first, as the driver states it. The loader's own version flags are no
    // guide: it clears them when one of a version's functions fails to load.
    const char* versionText = printable_gl_string(versionString);
    const std::optional<GlVersion> version =
        gl_version_of(reinterpret_cast<const char*>(versionString));
    if (!version || version->major < 3) {
        return std::string(versionText);
    }
    if (missingEntryPoint != nullptr) {
        return "no " + std::string(missingEntryPoint);
    }
    return std::nullopt;
}

bool gl_requirements_met() {
    if (const std::optional<std::string> shortfall =
            gl_shortfall(glGetString(GL_VERSION), missing_gl_entry_point())) {
        std::fprintf(stderr, "OpenGL 3.0 or later is required, but the driver offers %s.\n",
                     shortfall->c_str());
        return false;
    }
    return true;
}
