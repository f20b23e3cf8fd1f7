#pragma once

#include <GL/glew.h>

#include <iterator>
#include <string>
#include <vector>

// One shader code block read from a container file.
struct ShdrInfo {
    int typeIndex;          // index into GlShaderMgr's shader type names
    std::string blockName;  // as written in the file, case preserved; unique in the registry
    std::string sourceText; // the block's lines, each followed by a line feed
    GLuint shaderId;        // the compiled shader object, 0 while there is none
};

// The shader manager: a registry of named, typed GLSL code blocks read from container files,
// compiled and linked into one program. All members are static; it is never instantiated.
//
// A container file holds blocks of the form
//     #beginglsl <type name> <block name>
//     ...GLSL source lines...
//     #endglsl
// where the type name is vertexshader, fragmentshader, geometryshader or codeblock (in any
// case). Lines outside blocks are ignored.
class GlShaderMgr {
  public:
    GlShaderMgr() = delete;

    // Reads a container file and appends its blocks to the registry. True when the whole file
    // was read without error and registered at least one block. Reports every problem on
    // standard error; blocks registered before an error stay registered.
    static bool LoadShaderSource(const char* fileName);

    // Compiles every registered block that has no shader object yet and links them into one
    // program. Returns the program, or 0 after reporting the failure on standard error.
    static GLuint CompileAndLinkAll();

    // Links the given compiled shaders, in this order, into a new program and records it.
    // Returns the program, or 0 after reporting the failure on standard error.
    static GLuint LinkShaderProgram(int numShaders, const GLuint* shaderIds);

    // Read-only views of the registry and of the programs linked so far.
    static const std::vector<ShdrInfo>& ShdrInfos() { return shdrInfos; }
    static const std::vector<GLuint>& LinkedPrograms() { return linkedPrograms; }

  private:
    // Appends a block with an empty source text. Lower-cases typeName in place. False, after
    // reporting it, when the type name is unknown or the block name is already registered.
    static bool AllocateShdrInfo(std::string& typeName, const std::string& blockName);

    static bool check_ok_to_link(int numShaders, const GLuint* shaderIds);
    static GLuint check_compile_status(GLuint shaderId);

    // The type names, a block's type being its index, and the OpenGL shader type of each name
    // that has one; the name after those, "codeblock", marks a code block, which is never
    // compiled.
    static const std::string shaderTypeNames[4];
    static const GLenum glShaderTypes[3];
    static constexpr int numTypeNames = static_cast<int>(std::size(shaderTypeNames));
    static constexpr int codeBlockTypeIndex = static_cast<int>(std::size(glShaderTypes));
    static std::vector<ShdrInfo> shdrInfos;
    static std::vector<GLuint> linkedPrograms;
};
