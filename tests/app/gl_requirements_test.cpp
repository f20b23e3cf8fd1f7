/*
 * Checks the functions that decide whether an OpenGL context will do: one finds an entry point
 * that was not loaded, one reads a version string, and one turns both findings into the text of a
 * refusal. Each test loops over its own table of rows and needs no context, as the inputs are
 * plain strings and structs. The row's label or version string goes into the failure message,
 * since the loop hides which row failed.
 */
#include "app/gl_requirements.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

TEST(FirstMissingEntryPoint, NamesTheFirstOneNotLoaded) {
    struct Case {
        // Used in failure messages only; the function under test never gets it.
        const char* label;
        std::vector<GlEntryPoint> entryPoints;
        const char* expected;
    };
    const Case cases[] = {
        {"none listed", {}, nullptr},
        {"all loaded", {{"glCreateShader", true}, {"glGenBuffers", true}}, nullptr},
        {"one missing", {{"glGenBuffers", true}, {"glCreateShader", false}}, "glCreateShader"},
        {"first of several missing",
         {{"glGenBuffers", false}, {"glCreateShader", false}},
         "glGenBuffers"},
    };
    for (const Case& c : cases) {
        // The "none listed" row passes a count of 0, where data() may be null, so the function
        // must not read the array then.
        const char* missing = first_missing_entry_point(c.entryPoints.data(), c.entryPoints.size());
        if (c.expected == nullptr) {
            EXPECT_EQ(missing, nullptr) << c.label;
        } else {
            // Compares the text, as the expected name is a literal of its own and need not share
            // an address with the one returned.
            EXPECT_STREQ(missing, c.expected) << c.label;
        }
    }
}

TEST(GlVersionOf, ReadsTheVersionThatTheStringBeginsWith) {
    struct Case {
        const char* versionString;
        std::optional<GlVersion> expected;
    };
    // A version needs digits on both sides of the dot, so "4." and ".5" give nothing, while
    // "10.12" shows that either number may have several digits. The 20-digit major is too large
    // for an int and must give no version rather than a wrapped one.
    const Case cases[] = {
        {"4.5 (Compatibility Profile) Mesa 22.3.6", GlVersion{4, 5}},
        {"3.0 Mesa 25.0.7-2+deb13u1", GlVersion{3, 0}},
        {"3.3.0 NVIDIA 535.183.01", GlVersion{3, 3}},
        {"10.12", GlVersion{10, 12}},
        {"2.1 Mesa 22.3.6", GlVersion{2, 1}},
        {"OpenGL ES 3.0 (WebGL 2.0 (OpenGL ES 3.0 Chromium))", GlVersion{3, 0}},
        {"OpenGL ES 3.2 Mesa 22.3.6", GlVersion{3, 2}},
        {"OpenGL ES-CM 1.1 Mesa 22.3.6", GlVersion{1, 1}},
        {nullptr, std::nullopt},
        {"", std::nullopt},
        {"OpenGL ES", std::nullopt},
        {"Mesa 22.3.6", std::nullopt},
        {"4", std::nullopt},
        {"4.", std::nullopt},
        {".5", std::nullopt},
        {" 4.5", std::nullopt},
        {"99999999999999999999.0", std::nullopt},
    };
    for (const Case& c : cases) {
        const char* label = c.versionString != nullptr ? c.versionString : "(null)";
        const std::optional<GlVersion> version = gl_version_of(c.versionString);
        // Has to be fatal: the lines below read c.expected whenever a version came back, which is
        // valid only if both are present.
        ASSERT_EQ(version.has_value(), c.expected.has_value()) << label;
        if (version) {
            EXPECT_EQ(version->major, c.expected->major) << label;
            EXPECT_EQ(version->minor, c.expected->minor) << label;
        }
    }
}

TEST(GlShortfall, NamesTheVersionBelowThreeAndElseTheFirstMissingFunction) {
    struct Case {
        const char* versionString;
        const char* missing;
        // Empty when the context is good enough, else what the driver offers.
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"4.5 (Compatibility Profile) Mesa 22.3.6", nullptr, std::nullopt},
        {"3.0 Mesa 22.3.6", nullptr, std::nullopt},
        {"OpenGL ES 3.0 (WebGL 2.0)", nullptr, std::nullopt},
        // A driver that claims 4.5 but lacks a function is refused by the function, not by a
        // version it does claim.
        {"4.5 (Compatibility Profile) Mesa 22.3.6", "glGenVertexArrays", "no glGenVertexArrays"},
        {"3.0 Mesa 22.3.6", "glGetProgramInfoLog", "no glGetProgramInfoLog"},
        // Below 3.0 the version says it all, whatever else is missing.
        {"2.1 Mesa 22.3.6", nullptr, "2.1 Mesa 22.3.6"},
        {"2.1 Mesa 22.3.6", "glGenVertexArrays", "2.1 Mesa 22.3.6"},
        {"OpenGL ES 2.0 (WebGL 1.0)", nullptr, "OpenGL ES 2.0 (WebGL 1.0)"},
        {"Mesa", nullptr, "Mesa"},
        {nullptr, nullptr, "(none)"},
    };
    for (const Case& c : cases) {
        const char* label = c.versionString != nullptr ? c.versionString : "(null)";
        // The cast gives the string the type that glGetString returns, and a null stays null,
        // which the last row expects to read as "(none)".
        EXPECT_EQ(gl_shortfall(reinterpret_cast<const GLubyte*>(c.versionString), c.missing),
                  c.expected)
            << label << " without " << (c.missing != nullptr ? c.missing : "nothing");
    }
}

} // namespace
