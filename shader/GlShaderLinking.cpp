/*
 * Compiles the shader texts held in shdrInfos and links the results into one program.
 * CompileAndLinkAll collects the new shader ids in order and passes them to LinkShaderProgram,
 * which checks them, links them and records the program in linkedPrograms. Failures are written as
 * message lines and reported to the caller as 0. The calls need a current OpenGL context.
 */
#include "shader/GlShaderMgr.h"

#include "shader/glsl_dialect.h"
#include "shader/info_log.h"
#include "shader/message_line.h"

#include <algorithm>
#include <new>

namespace {

GLint shader_parameter(GLuint shaderId, GLenum parameter) {
    // glGetShaderiv writes nothing when it fails, so starting from 0 makes a failed query read as
    // "not compiled" or an empty log.
    GLint value = 0;
    glGetShaderiv(shaderId, parameter, &value);
    return value;
}

} // namespace

// Memory too short for the list of shaders, a rewritten block or a driver's log ends it with a
// report, as any other failure does.
GLuint GlShaderMgr::CompileAndLinkAll() try {
    if (shdrInfos.empty()) {
        write_message_line({"GlShaderMgr::CompileAndLinkAll: No shaders to compile."});
        return 0;
    }

    std::vector<GLuint> linkList;
    for (ShdrInfo& info : shdrInfos) {
        if (info.shaderId != 0) {
            continue; // compiled by an earlier call
        }
        if (info.typeIndex == codeBlockTypeIndex) {
            write_message_line({"GlShaderMgr::CompileAndLinkAll: Cannot compile a code block."});
            return 0;
        }
        const GLenum shaderType = glShaderTypes[info.typeIndex];
        if (const char* missingStage = missing_shader_stage(shaderType)) {
            write_message_line({"GlShaderMgr::CompileAndLinkAll: Cannot compile ", info.blockName,
                                ": ", missingStage, "."});
            return 0;
        }
        const GLuint shaderId = glCreateShader(shaderType);
        // Declared outside the call so that it outlives the returned reference, which may refer to
        // it. glShaderSource copies the text, so both can go at the end of this pass.
        std::string rewritten;
        const std::string& source = glsl_for_context(info.sourceText, rewritten);
        const GLchar* text = source.data();
        // Passing the length means that GL does not look for a terminating zero.
        const GLint length = static_cast<GLint>(source.size());
        glShaderSource(shaderId, 1, &text, &length);
        glCompileShader(shaderId);
        if (check_compile_status(shaderId) == 0) {
            write_message_line({"    Above error from compiling ", info.blockName, "."});
            return 0;
        }
        // Stored only after a successful compile, so a nonzero id here marks a shader that
        // compiled.
        info.shaderId = shaderId;
        linkList.push_back(shaderId);
    }

    const GLuint program = LinkShaderProgram(static_cast<int>(linkList.size()), linkList.data());

    // The texts are no longer needed; shaders attached to the program live on inside it.
    for (ShdrInfo& info : shdrInfos) {
        // Swapping with an empty temporary gives the text's memory back, which clear() need not
        // do. This loop runs even when linking returned 0.
        std::string().swap(info.sourceText);
        // glIsShader is false for 0, so entries without a shader are passed over.
        if (glIsShader(info.shaderId)) {
            glDeleteShader(info.shaderId);
            // GL may hand out a deleted name again, so the old id must not be kept.
            info.shaderId = 0;
        }
    }
    return program;
} catch (const std::bad_alloc&) {
    write_message_line(
        {"GlShaderMgr::CompileAndLinkAll: Unable to allocate memory for compiling shaders."});
    return 0;
}

// Returns the program's id, or 0 after a report. The shaders must already be compiled, and stay
// the caller's to delete.
GLuint GlShaderMgr::LinkShaderProgram(int numShaders, const GLuint* shaderIds) {
    if (!check_ok_to_link(numShaders, shaderIds)) {
        return 0;
    }
    const GLuint program = glCreateProgram();
    for (int i = 0; i < numShaders; ++i) {
        glAttachShader(program, shaderIds[i]);
    }
    glLinkProgram(program);

    // glCreateProgram gives 0 on failure, and glIsProgram rejects that before the link status is
    // asked for.
    if (!glIsProgram(program)) {
        write_message_line(
            {"GlShaderMgr linking: Not a shader program! Possibly an allocation error."});
        return 0;
    }
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked == 0) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        const std::vector<GLchar> log =
            read_info_log(length, false, [program](GLsizei size, GLchar* buffer) {
                glGetProgramInfoLog(program, size, nullptr, buffer);
            });
        write_message_line({"GlShaderMgr linking: Shader program link failed!\n", log.data()});
        return 0;
    }
    // Reached only after a successful link, so the list holds no failed program.
    linkedPrograms.push_back(program);
    return program;
}

// Accepts at most one shader of each type: for vertex, fragment, vertex, the third is refused
// because its type is already in the list. An empty list passes.
bool GlShaderMgr::check_ok_to_link(int numShaders, const GLuint* shaderIds) {
    std::vector<GLint> types;
    for (int i = 0; i < numShaders; ++i) {
        const GLuint shaderId = shaderIds[i];
        // The order matters: asking a name that is not a shader for its compile status would raise
        // a GL error.
        if (!glIsShader(shaderId) || shader_parameter(shaderId, GL_COMPILE_STATUS) == 0) {
            write_message_line(
                {"GlShaderMgr::check_ok_to_link: Shader is not valid or did not compile. "});
            return false;
        }
        const GLint type = shader_parameter(shaderId, GL_SHADER_TYPE);
        if (std::find(types.begin(), types.end(), type) != types.end()) {
            write_message_line(
                {"GlShaderMgr::check_ok_to_link: Cannot link with two shaders of the same type!"});
            return false;
        }
        types.push_back(type);
    }
    return true;
}

// Gives back the id itself when the shader compiled and 0 otherwise, so the caller needs only to
// compare with 0.
GLuint GlShaderMgr::check_compile_status(GLuint shaderId) {
    if (!glIsShader(shaderId)) {
        write_message_line(
            {"GlShaderMgr compilation: Not a shader! Possibly an allocation error."});
        return 0;
    }
    if (shader_parameter(shaderId, GL_COMPILE_STATUS) != 0) {
        return shaderId;
    }
    // The log stays in a named vector because the message below uses a pointer into it.
    const std::vector<GLchar> log =
        read_info_log(shader_parameter(shaderId, GL_INFO_LOG_LENGTH), true,
                      [shaderId](GLsizei size, GLchar* buffer) {
                          glGetShaderInfoLog(shaderId, size, nullptr, buffer);
                      });
    write_message_line({"GlShaderMgr compilation::Shader compilation failed!\n", log.data()});
    return 0;
}
