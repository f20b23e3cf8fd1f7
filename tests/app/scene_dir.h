#pragma once

// Working directories for the program under test: the repository's data, or fixtures in its
// place.
#include "tests/support/temp_dir.h"

#include <string>

inline const std::string dataDir = QUILLMOSS_DATA_DIR;

inline std::string default_shaders() {
    return read_whole_file(dataDir + "/Quillmoss.glsl");
}

inline std::string default_picture_file() {
    return read_whole_file(dataDir + "/RedLeavesTexture.bmp");
}

// The repository's shaders with one mistake in the fragment shader, and the messages that
// compiling them must give.
inline std::string broken_shaders() {
    std::string shaders = default_shaders();
    const std::string call = "texture(theTextureMap, texCoord).rgb";
    shaders.replace(shaders.find(call), call.size(), "texture(theTextureMap, texCoord).rgbx");
    return shaders;
}
inline const std::string brokenShaderMessagesPattern =
    "GlShaderMgr compilation::Shader compilation failed!\n[^]*rgbx[^]*\n"
    "    Above error from compiling SquareFragment\\.\n";

// The repository's shaders with the fragment shader writing an alpha of 0 in place of 1.
inline std::string translucent_shaders() {
    std::string shaders = default_shaders();
    const std::string opaque = ".rgb, 1.0);";
    shaders.replace(shaders.find(opaque), opaque.size(), ".rgb, 0.0);");
    return shaders;
}

// A working directory with the given shaders and, unless it is empty, the given picture.
class SceneDir {
  public:
    explicit SceneDir(const std::string& bmpContent,
                      const std::string& shaderContent = default_shaders()) {
        dir.write_file("Quillmoss.glsl", shaderContent);
        if (!bmpContent.empty()) {
            dir.write_file("RedLeavesTexture.bmp", bmpContent);
        }
    }
    const std::string& path() const { return dir.path(); }

  private:
    TempDir dir;
};
