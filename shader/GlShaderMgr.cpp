/*
 * Turns container files into entries of a registry that all loads share. LoadShaderSource reads a
 * file line by line, has each line classified and keeps one flag for whether a block is open. A
 * begin line goes through AllocateShdrInfo, which checks the names and appends an entry with no
 * text. The source lines after it are then added to the registry's last entry until the end line
 * closes the block.
 */
#include "shader/GlShaderMgr.h"

#include "shader/container_line.h"
#include "shader/message_line.h"
#include "shader/source_file.h"

#include <cstdio>
#include <new>

// Spelled in lower case because AllocateShdrInfo lower-cases a name before comparing; an entry
// with a capital would never match.
const std::string GlShaderMgr::shaderTypeNames[4] = {"vertexshader", "fragmentshader",
                                                     "geometryshader", "codeblock"};
const GLenum GlShaderMgr::glShaderTypes[3] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER,
                                              GL_GEOMETRY_SHADER};
std::vector<ShdrInfo> GlShaderMgr::shdrInfos;
std::vector<GLuint> GlShaderMgr::linkedPrograms;

namespace {

constexpr const char* loadPrefix = "GlShaderMgr::LoadShaderSource: ";

// The line number as text, without taking memory, which may be short when it is reported.
struct LineNumberText {
    // A 64-bit long takes at most 20 characters with its sign, so 24 leaves room for the
    // terminator.
    explicit LineNumberText(long number) { std::snprintf(digits, sizeof digits, "%ld", number); }
    char digits[24];
};

} // namespace

bool GlShaderMgr::LoadShaderSource(const char* fileName) {
    // Earlier loads may have filled the registry already, so success is judged by its growth, not
    // by its being non-empty.
    const std::size_t startCount = shdrInfos.size();
    bool insideBlock = false;
    long lineNumber = 1;
    // Captures by reference, so it reports the line reached when it is called, not the first.
    const auto fail = [&](const char* fault) {
        if (fault != nullptr) {
            write_message_line({loadPrefix, fault});
        }
        write_message_line(
            {"     Error on line ", LineNumberText(lineNumber).digits, " of ", fileName, "."});
        return false;
    };

    // Memory too short for a line, a block or the registry ends the load with a report, as any
    // other fault does.
    try {
        SourceFile file(fileName);
        if (!file) {
            write_message_line({loadPrefix, "Failed to open shader source file ", fileName, "."});
            return false;
        }
        for (std::string line; file.read_line(line); ++lineNumber) {
            const ContainerLine parsed =
                parse_container_line(lineNumber == 1 ? without_byte_order_mark(line) : line);
            switch (parsed.kind) {
            case ContainerLine::Begin: {
                if (insideBlock) {
                    return fail("Unexpected #beginglsl while reading source code.");
                }
                // A copy, since AllocateShdrInfo changes the name in place and the parsed view is
                // read-only.
                std::string typeName(parsed.typeName);
                if (!AllocateShdrInfo(typeName, std::string(parsed.blockName))) {
                    return fail(nullptr); // the fault's own line is printed already
                }
                insideBlock = true;
                break;
            }
            case ContainerLine::End:
                if (!insideBlock) {
                    return fail("Unexpected #endglsl encountered.");
                }
                insideBlock = false;
                break;
            case ContainerLine::Source:
                if (insideBlock) {
                    // In one step with its line feed, so that a block too big to hold keeps
                    // whole lines.
                    line.push_back('\n');
                    // The last entry is the open block: the flag is set only once AllocateShdrInfo
                    // has appended it.
                    shdrInfos.back().sourceText.append(line);
                }
                break;
            }
        }
    } catch (const std::bad_alloc&) {
        return fail("Unable to allocate memory for shader source.");
    }

    if (insideBlock) {
        return fail("Unexpected EOF encountered, missing #endglsl.");
    }
    if (shdrInfos.size() <= startCount) {
        return fail("File contained no #beginglsl line!");
    }
    return true;
}

bool GlShaderMgr::AllocateShdrInfo(std::string& typeName, const std::string& blockName) {
    for (char& c : typeName) {
        // Only ASCII letters change, whatever the locale: "VertexShader" becomes "vertexshader",
        // index 0.
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    int typeIndex = 0;
    while (typeIndex < numTypeNames && shaderTypeNames[typeIndex] != typeName) {
        ++typeIndex;
    }
    if (typeIndex == numTypeNames) {
        write_message_line(
            {"GlShaderMgr::AllocateShdrInfo: Invalid shader type name `", typeName, "'."});
        return false;
    }
    // Names from files loaded earlier count too, and case matters here.
    for (const ShdrInfo& info : shdrInfos) {
        if (info.blockName == blockName) {
            write_message_line(
                {"GlShaderMgr::AllocateShdrInfo: Duplicated shader code block name `", blockName,
                 "'."});
            return false;
        }
    }
    shdrInfos.push_back(ShdrInfo{typeIndex, blockName, std::string(), 0});
    return true;
}
