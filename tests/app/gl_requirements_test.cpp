#include "app/gl_requirements.h"

#include <gtest/gtest.h>

namespace {

TEST(FirstMissingEntryPoint, NamesTheFirstOneNotLoaded) {
    struct Case {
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
        const char* missing = first_missing_entry_point(c.entryPoints.data(), c.entryPoints.size());
        if (c.expected == nullptr) {
            EXPECT_EQ(missing, nullptr) << c.label;
        } else {
            EXPECT_STREQ(missing, c.expected) << c.label;
        }
    }
}

} // namespace
