/*
 * Turns P6 bytes into a Screenshot of 8-bit channels, and writes one back out. parse_ppm walks the
 * bytes with a single offset, which header_number moves past the width, the height and the channel
 * maximum in turn, so those three calls must keep their order. Malformed input ends in
 * std::runtime_error, to which read_ppm adds the path.
 */
#include "tests/support/ppm_file.h"

#include "tests/support/temp_dir.h"

#include <cctype>
#include <fstream>
#include <stdexcept>

namespace {

// Reads the header's next number, after white space and comments, from `at` on.
int header_number(const std::string& bytes, std::size_t& at) {
    // Loops because a comment may be followed by more white space or another comment. A comment
    // without a line end sets `at` to npos, so no digit follows and the number is refused.
    for (;;) {
        while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at]))) {
            ++at;
        }
        if (at < bytes.size() && bytes[at] == '#') {
            at = bytes.find('\n', at);
            continue;
        }
        break;
    }
    long value = 0;
    const std::size_t start = at;
    // The bound stops the loop long before value could overflow; 16777216 itself still passes.
    while (at < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[at])) &&
           value <= 1 << 24) {
        value = value * 10 + (bytes[at] - '0');
        ++at;
    }
    if (at == start || value > 1 << 24) {
        throw std::runtime_error("not a PPM header's number");
    }
    return static_cast<int>(value);
}

} // namespace

Screenshot parse_ppm(const std::string& bytes) {
    if (bytes.compare(0, 2, "P6") != 0) {
        throw std::runtime_error("not a binary PPM file");
    }
    std::size_t at = 2;
    Screenshot shot;
    shot.width = header_number(bytes, at);
    shot.height = header_number(bytes, at);
    const int maxValue = header_number(bytes, at);
    if (maxValue == 0 || maxValue > 65535 || shot.width == 0 || shot.height == 0) {
        throw std::runtime_error("not a PPM file's header: " + std::to_string(shot.width) + " by " +
                                 std::to_string(shot.height) + ", channels up to " +
                                 std::to_string(maxValue));
    }
    // Skipping more than one would eat pixel bytes that happen to equal white space, such as 10.
    ++at; // the one white space character after the header
    // Channels of two bytes, the most significant first, above 255: xwdtopnm writes them for
    // pixels of 3 bytes.
    const std::size_t channelBytes = maxValue > 255 ? 2 : 1;
    const std::size_t channels = std::size_t{3} * shot.width * shot.height;
    // When the header is the whole file, `at` is now one past the end and the unsigned subtraction
    // would wrap, hence the first test. Surplus bytes are refused too.
    if (at > bytes.size() || bytes.size() - at != channels * channelBytes) {
        throw std::runtime_error("the PPM file's pixels are not its size");
    }
    shot.pixels.resize(channels);
    for (std::size_t i = 0; i < channels; ++i) {
        const auto byte = [&](std::size_t k) {
            return static_cast<unsigned>(
                static_cast<unsigned char>(bytes[at + i * channelBytes + k]));
        };
        const unsigned value = channelBytes == 2 ? byte(0) << 8 | byte(1) : byte(0);
        // Rounds to the nearest of 0 to 255: 32768 of 65535 gives (8355840 + 32767) / 65535 = 128.
        // With a maximum of 255 the values stay as they are.
        shot.pixels[i] = static_cast<std::uint8_t>((value * 255 + maxValue / 2) / maxValue);
    }
    return shot;
}

Screenshot read_ppm(const std::string& path) {
    try {
        return parse_ppm(read_whole_file(path));
    } catch (const std::runtime_error& error) {
        throw std::runtime_error(std::string(error.what()) + ": " + path);
    }
}

void write_ppm(const Screenshot& shot, const std::string& path) {
    std::ofstream file(path, std::ios::binary);
    file << "P6\n" << shot.width << " " << shot.height << "\n255\n";
    file.write(reinterpret_cast<const char*>(shot.pixels.data()),
               static_cast<std::streamsize>(shot.pixels.size()));
}
