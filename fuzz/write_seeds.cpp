// Writes a few small BMP files into the directory given, as the fuzzer's first inputs.
#include "tools/bmp_writer.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

bool write(const std::string& path, const std::string& content) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size();
    // Buffered bytes may fail to reach the disk until the close, so its result counts too. It
    // stands first so that the file is closed even after a short write.
    return std::fclose(file) == 0 && written;
}

// Gives each pixel its own colour, so that swapped channels or misplaced rows show: pixel 14 is
// 182, 98, 14.
std::vector<std::uint8_t> gradient(int width, int height) {
    std::vector<std::uint8_t> rgb;
    for (int i = 0; i < width * height; ++i) {
        rgb.insert(rgb.end(), {static_cast<std::uint8_t>(i * 13), static_cast<std::uint8_t>(i * 7),
                               static_cast<std::uint8_t>(i)});
    }
    return rgb;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    std::error_code error;
    // A failure here does not throw; it shows when the first write cannot open its file.
    std::filesystem::create_directories(dir, error);
    bmp_writer::Header shortInfo;
    // An info size below 40 makes the reader skip the compression field.
    shortInfo.infoSize = 12;
    shortInfo.pixelOffset = 30;
    shortInfo.width = 2;
    shortInfo.height = 2;
    // Stops at the first failure. The last file is cut at 60 bytes, too few for its headers and 48
    // pixel bytes.
    const bool ok =
        write(dir + "/one-pixel.bmp", bmp_writer::file(1, 1, gradient(1, 1))) &&
        write(dir + "/five-by-three.bmp", bmp_writer::file(5, 3, gradient(5, 3))) &&
        write(dir + "/short-info.bmp",
              bmp_writer::header_bytes(shortInfo) + bmp_writer::pixel_rows(2, 2, gradient(2, 2))) &&
        write(dir + "/cut.bmp", bmp_writer::file(4, 4, gradient(4, 4)).substr(0, 60));
    return ok ? 0 : 1;
}
