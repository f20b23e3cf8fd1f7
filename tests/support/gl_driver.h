#pragma once

// The OpenGL drivers of Mesa that run without a GPU, as the tests of the program on X11 select
// them, with what each reports about itself and where it differs from the others for a reason.
#include <ostream>
#include <string>
#include <vector>

struct GlDriver {
    const char* name;
    std::vector<std::string> env; // what selects it
    const char* rendererPattern;  // the Renderer line's text, as a regular expression
    const char* versionPattern;   // its own OpenGL version, as a regular expression
};

inline std::ostream& operator<<(std::ostream& out, const GlDriver& driver) {
    return out << driver.name;
}

// llvmpipe, zink over lavapipe, softpipe; llvmpipe, the default, first.
const std::vector<GlDriver>& gl_drivers();
const GlDriver& gl_driver(const std::string& name); // throws for a name not in the table

// The start-up lines' Renderer line, or empty when it is not there yet.
std::string renderer_line(const std::string& stdoutText);
// The OpenGL version as the second start-up line gives it, or empty when it is not there yet.
std::string version_line(const std::string& stdoutText);
