#pragma once

#include <cstddef>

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

// Whether the current context is fit to draw the scene: OpenGL 3.0 or later by its version,
// and then every entry point the program calls. When it is not, one line on standard error
// says what the driver offers instead.
bool gl_requirements_met();
