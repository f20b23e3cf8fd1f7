// Compiling the registry and linking it, on the real driver. Every test runs in a process of
// its own with a fresh context, since the registry only ever grows.
#include "shader/GlShaderMgr.h"
#include "tests/shader/shader_sources.h"
#include "tests/support/gl_context.h"
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <regex>
#include <string>

namespace {

namespace src = shader_sources;

// The assignment to an undeclared name makes compilation fail. Both that name and the block name
// must turn up in the messages.
const char* const badFragment = "#beginglsl fragmentshader broken\n"
                                "#version 330 core\n"
                                "void main() { undeclaredName = 1.0; }\n"
                                "#endglsl\n";
// Compiles by itself, since a missing main is an error only at link time. That lets a test reach
// the link step and fail there.
const char* const vertexWithoutMain = "#beginglsl vertexshader nomain\n"
                                      "#version 330 core\n"
                                      "void helper() {}\n"
                                      "#endglsl\n";
// Valid on its own, so a refusal when it is paired with the first vertex shader comes from the
// check on types and not from a compile error.
const char* const secondVertex = "#beginglsl vertexshader vertex2\n"
                                 "#version 330 core\n"
                                 "void main() { gl_Position = vec4(0.0); }\n"
                                 "#endglsl\n";

// Shared steps for the tests: load fills the registry and remembers its texts, compile_and_link
// runs the manager and keeps its messages, and the helpers then look at the registry and at the
// driver's objects.
class LinkingTest : public GlContextTest {
  protected:
    // Saves the texts before compiling, because a successful pass through the link step empties
    // them. A failed ASSERT here leaves only this helper, and the calling test carries on.
    void load(const std::string& content) {
        ASSERT_TRUE(GlShaderMgr::LoadShaderSource(dir.write_file("shaders.glsl", content).c_str()));
        originalTexts.clear();
        for (const ShdrInfo& info : GlShaderMgr::ShdrInfos()) {
            originalTexts.push_back(info.sourceText);
        }
    }

    GLuint compile_and_link() {
        testing::internal::CaptureStderr();
        const GLuint program = GlShaderMgr::CompileAndLinkAll();
        messages = testing::internal::GetCapturedStderr();
        return program;
    }

    // An index past the end of the registry throws instead of reading a stray entry.
    const ShdrInfo& entry(std::size_t index) const { return GlShaderMgr::ShdrInfos().at(index); }

    // After the link step every text is emptied and every shader deleted.
    void expect_registry_released() const {
        for (const ShdrInfo& info : GlShaderMgr::ShdrInfos()) {
            EXPECT_EQ(info.sourceText, "") << info.blockName;
            EXPECT_EQ(info.shaderId, 0u) << info.blockName;
        }
    }

    // Counts the live shader and program objects among the first names the driver hands out.
    static int live_shaders() { return count_objects(glIsShader); }
    // Shaders and programs draw their names from one pool, so both counts walk the same range and
    // differ only in the query.
    static int live_programs() { return count_objects(glIsProgram); }

    TempDir dir;
    std::vector<std::string> originalTexts;
    std::string messages;

  private:
    // Asking about a name that is not in use gives GL_FALSE and raises no error, so the loop
    // leaves the error state as it was. Names from 64 up are not seen.
    template <typename IsObject> static int count_objects(IsObject isObject) {
        int count = 0;
        for (GLuint name = 1; name < 64; ++name) {
            count += isObject(name) ? 1 : 0;
        }
        return count;
    }
};

TEST_F(LinkingTest, VertexAndFragmentLinkIntoTheRecordedProgram) {
    load(std::string(src::vertex) + src::fragment);
    const GLuint program = compile_and_link();
    ASSERT_NE(program, 0u) << messages;
    EXPECT_EQ(messages, "");
    ASSERT_EQ(GlShaderMgr::LinkedPrograms().size(), 1u);
    EXPECT_EQ(GlShaderMgr::LinkedPrograms().back(), program);
    expect_registry_released();
    // The attached shaders live on inside the program, marked for deletion with it.
    GLuint attached[4] = {};
    // The array has room for four names, so a surplus shader would show up in this count instead
    // of being cut off.
    GLsizei numAttached = 0;
    glGetAttachedShaders(program, 4, &numAttached, attached);
    ASSERT_EQ(numAttached, 2);
    for (GLsizei i = 0; i < numAttached; ++i) {
        GLint deleted = GL_FALSE;
        // Deleting an attached shader only marks it; it goes away once no program holds it.
        // GL_TRUE therefore shows that the manager has already given up its own hold.
        glGetShaderiv(attached[i], GL_DELETE_STATUS, &deleted);
        EXPECT_EQ(deleted, GL_TRUE) << "shader " << attached[i] << " outlived the link step";
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(LinkingTest, VertexGeometryFragmentTripleLinks) {
    load(std::string(src::vertex) + src::geometry + src::fragment);
    const GLuint program = compile_and_link();
    ASSERT_NE(program, 0u) << messages;
    EXPECT_EQ(messages, "");
    EXPECT_EQ(GlShaderMgr::LinkedPrograms().back(), program);
    expect_registry_released();
}

// The code block comes last, so two shaders exist by the time compiling stops. The link step is
// not reached, and so nothing is released: the shader ids and all three texts stay.
TEST_F(LinkingTest, CodeBlockAfterCompiledEntriesStopsWithTheirShadersAlive) {
    load(std::string(src::vertex) + src::fragment + src::codeBlock);
    EXPECT_EQ(compile_and_link(), 0u);
    EXPECT_EQ(messages, "GlShaderMgr::CompileAndLinkAll: Cannot compile a code block.\n");
    EXPECT_TRUE(glIsShader(entry(0).shaderId));
    EXPECT_TRUE(glIsShader(entry(1).shaderId));
    EXPECT_EQ(entry(2).shaderId, 0u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(entry(i).sourceText, originalTexts[i]) << "entry " << i;
    }
    EXPECT_EQ(live_programs(), 0);
    EXPECT_TRUE(GlShaderMgr::LinkedPrograms().empty());
}

TEST_F(LinkingTest, CompileFailureInTheMiddleLeavesTheRestUntouched) {
    load(std::string(src::vertex) + badFragment + src::geometry);
    EXPECT_EQ(compile_and_link(), 0u);
    // In this regex dialect a dot does not match a line feed, so [^]* stands for the driver's log,
    // which may run over several lines.
    EXPECT_TRUE(std::regex_match(messages,
                                 std::regex("GlShaderMgr compilation::Shader compilation failed!\n"
                                            "[^]*undeclaredName[^]*\n"
                                            "    Above error from compiling broken\\.\n")))
        << messages;
    EXPECT_TRUE(glIsShader(entry(0).shaderId));
    EXPECT_EQ(entry(1).shaderId, 0u);
    EXPECT_EQ(entry(2).shaderId, 0u);
    // The two are the vertex shader of entry 0 and the failed fragment shader, whose id entry 1
    // does not hold. The geometry block after them was never compiled.
    EXPECT_EQ(live_shaders(), 2) << "the failed shader is neither recorded nor deleted";
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(entry(i).sourceText, originalTexts[i]) << "entry " << i;
    }
}

// Both shaders compile, and the refusal comes before a program is created. The registry is
// released all the same, so no shader is left alive.
TEST_F(LinkingTest, TwoShadersOfOneTypeAreNotLinked) {
    load(std::string(src::vertex) + secondVertex);
    EXPECT_EQ(compile_and_link(), 0u);
    EXPECT_EQ(messages,
              "GlShaderMgr::check_ok_to_link: Cannot link with two shaders of the same type!\n");
    expect_registry_released();
    EXPECT_EQ(live_shaders(), 0);
    EXPECT_EQ(live_programs(), 0) << "no program object may be made";
}

TEST_F(LinkingTest, LinkFailurePrintsTheLogAndRecordsNothing) {
    load(std::string(vertexWithoutMain) + src::fragment);
    EXPECT_EQ(compile_and_link(), 0u);
    EXPECT_TRUE(std::regex_match(
        messages, std::regex("GlShaderMgr linking: Shader program link failed!\n[^]*main[^]*\n")))
        << messages;
    EXPECT_TRUE(GlShaderMgr::LinkedPrograms().empty());
    expect_registry_released();
    // The failed program can be found only by asking the driver, since LinkedPrograms does not
    // list it and the caller got 0.
    EXPECT_EQ(live_programs(), 1) << "the failed program is kept, not deleted";
}

// Calls LinkShaderProgram directly, past the registry, with a shader that failed to compile and
// with a number that was never created as a shader. Both must give the same message and no
// program.
TEST_F(LinkingTest, CheckBeforeLinkRefusesShadersThatAreNotCompiled) {
    const GLuint failed = glCreateShader(GL_VERTEX_SHADER);
    const GLchar* text = "#version 330 core\nvoid main() { nonsense; }\n";
    glShaderSource(failed, 1, &text, nullptr);
    glCompileShader(failed);
    const GLuint notAShader = 777;
    for (const GLuint id : {failed, notAShader}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(GlShaderMgr::LinkShaderProgram(1, &id), 0u);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "GlShaderMgr::check_ok_to_link: Shader is not valid or did not compile. \n");
    }
    EXPECT_EQ(live_programs(), 0);
}

// Drivers differ on whether a program without shaders links, so either outcome is accepted as long
// as the return value, the messages and the list of linked programs agree.
TEST_F(LinkingTest, LinkingNoShadersGivesWhatTheDriverSays) {
    testing::internal::CaptureStderr();
    const GLuint program = GlShaderMgr::LinkShaderProgram(0, nullptr);
    messages = testing::internal::GetCapturedStderr();
    if (program != 0) {
        EXPECT_EQ(messages, "");
        EXPECT_EQ(GlShaderMgr::LinkedPrograms().back(), program);
    } else {
        EXPECT_TRUE(std::regex_match(
            messages, std::regex("GlShaderMgr linking: Shader program link failed!\n[^]*\n")))
            << messages;
        EXPECT_TRUE(GlShaderMgr::LinkedPrograms().empty());
    }
    // Holds for both outcomes, because a program that fails to link is kept too.
    EXPECT_EQ(live_programs(), 1);
    std::printf("linking no shaders on this driver: %s\n", program != 0 ? "linked" : "failed");
}

// Without geometry shaders (an OpenGL 3.0 context), glCreateShader gives 0 for one.
class OpenGl30LinkingTest : public LinkingTest {
  protected:
    // The override has to be in the environment before the base class sets up, as Mesa reads it
    // when a context is created. TearDown removes it last, so that it does not reach later
    // contexts.
    void SetUp() override {
        setenv("MESA_GL_VERSION_OVERRIDE", "3.0", 1);
        LinkingTest::SetUp();
    }
    void TearDown() override {
        LinkingTest::TearDown();
        unsetenv("MESA_GL_VERSION_OVERRIDE");
    }
};

TEST_F(OpenGl30LinkingTest, ShaderTypeUnknownToTheContextIsNotAShader) {
    load(std::string(src::vertex) + src::geometry);
    EXPECT_EQ(compile_and_link(), 0u);
    EXPECT_EQ(messages, "GlShaderMgr compilation: Not a shader! Possibly an allocation error.\n"
                        "    Above error from compiling geometry.\n");
    // The vertex shader compiled before the failure keeps its id, as after any other compile
    // failure.
    EXPECT_NE(entry(0).shaderId, 0u);
    EXPECT_EQ(entry(1).shaderId, 0u);
    // The calls on shader 0 leave their errors for the application's error report.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_ENUM));
}

} // namespace
