#pragma once

// The OpenGL drivers of Mesa that run without a GPU, as the tests of the program on X11 select
// them, with what each reports about itself and where it differs from the others for a reason;
// and the context a GPU's driver offers where the program must run on it, made by Mesa's version
// overrides on one of them.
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

// llvmpipe, zink over lavapipe, softpipe, and llvmpipe offering what a Raspberry Pi 4 offers;
// llvmpipe, the default, first.
const std::vector<GlDriver>& gl_drivers();
// Those at the version of their own, with which other versions are made by overrides.
std::vector<GlDriver> drivers_at_their_own_version();
const GlDriver& gl_driver(const std::string& name); // throws for a name not in the table

// The start-up lines' Renderer line, or empty when it is not there yet.
std::string renderer_line(const std::string& stdoutText);
// The OpenGL version as the second start-up line gives it, or empty when it is not there yet.
std::string version_line(const std::string& stdoutText);
