#include "tests/support/gl_driver.h"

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
    };
    return drivers;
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
