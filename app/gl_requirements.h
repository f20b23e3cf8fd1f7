#pragma once

#include <GL/glew.h>

#include <cstddef>
#include <optional>
#include <string>

// One OpenGL entry point beyond version 1.1 and whether the loader found it.
struct GlEntryPoint {
    const char* name;
    bool loaded;
};

// The name of the first entry point that was not loaded, or null when all were.
const char* first_missing_entry_point(const GlEntryPoint* entryPoints, std::size_t count);

// Checks every entry point beyond OpenGL 1.1 that the program calls, once the loader has run.
// Returns the name of the first one missing, or null when the context offers them all.
const char* missing_gl_entry_point();

// An OpenGL or OpenGL ES version, as a context reports it.
struct GlVersion {
    int major;
    int minor;
};

// The version that a GL_VERSION string begins with: "4.5 (Compatibility Profile) Mesa 22.3.6"
// gives 4.5, and an OpenGL ES context's "OpenGL ES 3.0 (WebGL 2.0)" gives 3.0. None when the
// string is missing or does not begin with a version.
std::optional<GlVersion> gl_version_of(const char* versionString);

// What a context lacks for the scene, in the words that end the refusal "OpenGL 3.0 or later is
// required, but the driver offers ...": its version string when that names a version below 3.0
// (or none at all), or "no <function>" for the first entry point missing. None when it has all.
std::optional<std::string> gl_shortfall(const GLubyte* versionString,
                                        const char* missingEntryPoint);

// Whether the current context is fit to draw the scene: OpenGL 3.0 or later by its version,
// and then every entry point the program calls. When it is not, one line on standard error
// says what the driver offers instead.
bool gl_requirements_met();
