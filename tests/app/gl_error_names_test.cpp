/*
 * Compares gl_error_name with a table of codes, some with names of their own and the rest sharing
 * one fallback text.
 */
#include "app/gl_error_report.h"

#include <gtest/gtest.h>

namespace {

struct ErrorNameCase {
    GLenum code;
    const char* name;
};

// 0x04FF and 0x0507 lie just outside the run of named codes, so a lookup bound off by one fails
// here.
const ErrorNameCase errorNameCases[] = {
    {0x0500, "GL_INVALID_ENUM"},
    {0x0501, "GL_INVALID_VALUE"},
    {0x0502, "GL_INVALID_OPERATION"},
    {0x0503, "GL_STACK_OVERFLOW"},
    {0x0504, "GL_STACK_UNDERFLOW"},
    {0x0505, "GL_OUT_OF_MEMORY"},
    {0x0506, "GL_INVALID_FRAMEBUFFER_OPERATION"},
    {0x04FF, "Unknown OpenGL error"},
    {0x0507, "Unknown OpenGL error"}, // GL_CONTEXT_LOST, newer than the table
    {0x8031, "Unknown OpenGL error"},
    {0xFFFFFFFF, "Unknown OpenGL error"},
};

TEST(GlErrorName, EveryCodeMapsToItsOwnName) {
    for (const ErrorNameCase& c : errorNameCases) {
        EXPECT_STREQ(gl_error_name(c.code), c.name) << "code 0x" << std::hex << c.code;
    }
}

} // namespace
