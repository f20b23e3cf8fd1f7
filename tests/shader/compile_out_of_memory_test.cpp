// Compiling a block that the registry holds but that the memory left could not hold twice, on
// the real driver: no exception leaves the shader manager, and the program gets 0. It runs in
// a child process with a context of its own on a private X server, under an address-space limit.
#include "shader/GlShaderMgr.h"
#include "tests/support/memory_limit.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_server.h"

#include <GLFW/glfw3.h>

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr std::size_t blockBytes = 64 << 20;

// A vertex shader whose text is mostly comment lines.
std::string big_vertex_block() {
    const std::string comment = "// a comment line of a very long vertex shader\n";
    std::string file = "#beginglsl vertexshader big\n#version 330 core\n";
    file.reserve(blockBytes + 256);
    while (file.size() < blockBytes) {
        file += comment;
    }
    return file + "void main() { gl_Position = vec4(0.0); }\n#endglsl\n";
}

bool make_context() {
    if (glfwInit() != GLFW_TRUE) {
        return false;
    }
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(64, 64, "Quillmoss test", nullptr, nullptr);
    if (window == nullptr) {
        return false;
    }
    glfwMakeContextCurrent(window);
    return glewInit() == GLEW_OK && glCreateShader != nullptr;
}

TEST(CompileOutOfMemory, BlockTooBigToCopyGivesNoProgramAndNoException) {
    TempDir dir;
    const std::string path = dir.write_file("big.glsl", big_vertex_block());
    const PrivateXServer xServer;
    xServer.direct_this_process();
    const ChildOutcome compile = run_in_child([&]() -> std::string {
        if (!make_context()) {
            return "no context";
        }
        if (!GlShaderMgr::LoadShaderSource(path.c_str())) {
            return "not loaded";
        }
        if (!limit_memory_growth(blockBytes / 2)) {
            return memoryUnlimited;
        }
        return "program " + std::to_string(GlShaderMgr::CompileAndLinkAll());
    });
    ASSERT_NE(compile.report, memoryUnlimited) << "the address-space limit limits nothing here";
    ASSERT_TRUE(compile.returned) << "the compile step did not come back, " << how_it_ended(compile)
                                  << ": " << compile.messages;
    EXPECT_EQ(compile.report, "program 0") << compile.messages;
}

} // namespace
