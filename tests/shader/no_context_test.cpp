// Paths of the shader manager that must make no OpenGL call: with no context and no entry
// points loaded, any call would crash these tests.
#include "shader/GlShaderMgr.h"
#include "shader/info_log.h"
#include "tests/shader/shader_sources.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Captures stderr around the one call, so the result is just what that call printed, while the
// program handle comes back through the reference.
std::string compile_and_link_messages(GLuint& program) {
    testing::internal::CaptureStderr();
    program = GlShaderMgr::CompileAndLinkAll();
    return testing::internal::GetCapturedStderr();
}

// Holds only while nothing has been loaded in this process, since nothing here empties the
// registry.
TEST(CompileAndLinkAllWithoutOpenGL, EmptyRegistryHasNothingToCompile) {
    GLuint program = 1;
    EXPECT_EQ(compile_and_link_messages(program),
              "GlShaderMgr::CompileAndLinkAll: No shaders to compile.\n");
    EXPECT_EQ(program, 0u);
}

TEST(CompileAndLinkAllWithoutOpenGL, CodeBlockFirstIsRefusedBeforeAnyCompilation) {
    TempDir dir;
    // The code block becomes entry 0 and the vertex shader entry 1, so the refusal has to come
    // while a block that could be compiled is still waiting.
    const std::string content = std::string(shader_sources::codeBlock) + shader_sources::vertex;
    ASSERT_TRUE(GlShaderMgr::LoadShaderSource(dir.write_file("c.glsl", content).c_str()));
    // A copy rather than a reference, since the check after the call needs the text as it was
    // before.
    const std::string codeBlockText = GlShaderMgr::ShdrInfos()[0].sourceText;

    GLuint program = 1;
    EXPECT_EQ(compile_and_link_messages(program),
              "GlShaderMgr::CompileAndLinkAll: Cannot compile a code block.\n");
    EXPECT_EQ(program, 0u);
    EXPECT_EQ(GlShaderMgr::ShdrInfos()[0].sourceText, codeBlockText);
    // The refusal must leave the source text of the entries after the code block in place as well.
    EXPECT_FALSE(GlShaderMgr::ShdrInfos()[1].sourceText.empty());
}

TEST(ReadInfoLog, BufferIsOneLongerThanTheLogAndTerminated) {
    struct Case {
        GLint length;
        bool fetchWhenEmpty;
        bool fetched;
        std::string text;
    };
    const Case cases[] = {
        {5, true, true, "abcde"}, {5, false, true, "abcde"},
        {0, true, true, ""},   // shader logs are fetched even when empty
        {0, false, false, ""}, // program logs are not
        {-3, true, true, ""},  // a nonsensical length is taken as empty
    };
    for (const Case& c : cases) {
        bool fetched = false;
        GLsizei fetchSize = -1;
        // The callback stands in for the OpenGL fetch and fills all the room it is offered. For
        // length 5 it is offered 5, writes "abcde", and the vector has 6 elements, the last a
        // terminator that the callback never touched.
        const std::vector<GLchar> log =
            read_info_log(c.length, c.fetchWhenEmpty, [&](GLsizei size, GLchar* buffer) {
                fetched = true;
                fetchSize = size;
                for (GLsizei i = 0; i < size; ++i) {
                    buffer[i] = static_cast<GLchar>('a' + i);
                }
            });
        EXPECT_EQ(fetched, c.fetched) << "length " << c.length;
        // Without a fetch the size is still -1 and there is nothing to compare; the log is then a
        // lone terminator.
        if (fetched) {
            EXPECT_EQ(fetchSize, static_cast<GLsizei>(c.text.size()));
        }
        EXPECT_EQ(log.size(), c.text.size() + 1) << "length " << c.length;
        EXPECT_EQ(std::string(log.data()), c.text);
        EXPECT_EQ(log.back(), '\0');
    }
}

} // namespace
