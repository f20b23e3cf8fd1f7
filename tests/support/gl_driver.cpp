#include "tests/support/gl_driver.h"

#include <algorithm>
#include <regex>
#include <stdexcept>

const std::vector<GlDriver>& gl_drivers() {
    static const std::vector<GlDriver> drivers = {
        {"Llvmpipe", {}, "llvmpipe \\(LLVM [^\n]+\\)", "4\\.5 \\(Compatibility Profile\\) Mesa .+"},
        // OpenGL over Vulkan, as some GPUs get their OpenGL, here over Mesa's software Vulkan
        // (package mesa-vulkan-drivers). Only the loader's override selects it with a working
        // presentation: GALLIUM_DRIVER=zink shows a black window for any program. Mesa 25 names
        // the Vulkan version too: "zink Vulkan 1.4(llvmpipe (LLVM 19.1.7, 256 bits) (...))".
        {"Zink",
         {"LIBGL_ALWAYS_SOFTWARE=1", "MESA_LOADER_DRIVER_OVERRIDE=zink"},
         "zink (Vulkan [0-9.]+)?\\(llvmpipe \\(LLVM [^\n]+\\)\\)",
         "4\\.6 \\(Compatibility Profile\\) Mesa .+"},
        // Mesa's reference rasteriser: an OpenGL 3.3 driver.
        {"Softpipe",
         {"GALLIUM_DRIVER=softpipe"},
         "softpipe",
         "3\\.3 \\(Compatibility Profile\\) Mesa .+"},
        // What a Raspberry Pi 4 or 5 offers on a newer Mesa, OpenGL 3.1 with GLSL 1.40, made on
        // llvmpipe by Mesa's version overrides. (A Pi 3, or an older Mesa, offers 2.1 with GLSL
        // 1.20, which the program refuses: a case of the version tests.)
        {"LlvmpipeAsAPi4",
         {"MESA_GL_VERSION_OVERRIDE=3.1", "MESA_GLSL_VERSION_OVERRIDE=140"},
         "llvmpipe \\(LLVM [^\n]+\\)",
         "3\\.1 Mesa .+"},
    };
    return drivers;
}

std::vector<GlDriver> drivers_at_their_own_version() {
    std::vector<GlDriver> own;
    for (const GlDriver& driver : gl_drivers()) {
        const auto overrides = [](const std::string& entry) {
            return entry.rfind("MESA_GL_VERSION_OVERRIDE=", 0) == 0;
        };
        if (std::none_of(driver.env.begin(), driver.env.end(), overrides)) {
            own.push_back(driver);
        }
    }
    return own;
}

const GlDriver& gl_driver(const std::string& name) {
    for (const GlDriver& driver : gl_drivers()) {
        if (driver.name == name) {
            return driver;
        }
    }
    throw std::invalid_argument("no driver " + name);
}

std::string renderer_line(const std::string& stdoutText) {
    std::smatch match;
    static const std::regex line("^Renderer: ([^\n]*)\n");
    return std::regex_search(stdoutText, match, line) ? match[1].str() : "";
}

std::string version_line(const std::string& stdoutText) {
    std::smatch match;
    static const std::regex line("OpenGL version supported ([^\n]*)\n");
    return std::regex_search(stdoutText, match, line) ? match[1].str() : "";
}
