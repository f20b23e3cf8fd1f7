/*
 * Checks that printable_gl_string returns given text unchanged and "(none)" for a null pointer.
 */
#include "app/driver_info.h"

#include <gtest/gtest.h>

namespace {

TEST(PrintableGlString, GivesTheTextOrAPlaceholder) {
    const GLubyte renderer[] = "llvmpipe";
    EXPECT_STREQ(printable_gl_string(renderer), "llvmpipe");
    EXPECT_STREQ(printable_gl_string(nullptr), "(none)");
}

} // namespace
