// Reads one large BMP file from the warm page cache three ways and prints the figures side by
// side: a plain fread into a page-aligned buffer, the project's reader, and stb_image.
#include "image/BitmapImage.h"
#include "tools/bmp_writer.h"

#include <stb_image.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// A row of 8191 pixels takes 24573 bytes, which BMP pads to 24576, so the picture has padding in
// each row; 8192 such rows make 192 MiB of pixels.
constexpr int width = 8191;
constexpr int height = 8192;
constexpr int repetitions = 7;

// Writes the header and then the rows one at a time, so the whole picture is never held in this
// process's memory, where it would raise the peak that is measured later. Ends the program if the
// file cannot be created.
std::string write_picture(const std::string& path) {
    bmp_writer::Header header;
    header.width = width;
    header.height = height;
    const std::string head = bmp_writer::header_bytes(header);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::perror(path.c_str());
        std::exit(1);
    }
    std::fwrite(head.data(), 1, head.size(), file);
    std::vector<char> row(static_cast<std::size_t>(BitmapImage::Stride(width)));
    for (int y = 0; y < height; ++y) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            // Varies the bytes along the row and from row to row; the cast keeps the low 8 bits,
            // so i = 10 and y = 5 give 315, stored as 59.
            row[i] = static_cast<char>(i * 31 + y);
        }
        std::fwrite(row.data(), 1, row.size(), file);
    }
    std::fclose(file);
    return path;
}

// The baseline for the other readers: the whole file, header included, in a single fread. The
// allocation and the release are inside the timed call, as they are for the other two.
void plain_fread(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::rewind(file);
    void* buffer = nullptr;
    // The order matters: fread may run only once the allocation has succeeded, which the
    // short-circuit of || ensures.
    if (posix_memalign(&buffer, 4096, static_cast<std::size_t>(size)) != 0 ||
        std::fread(buffer, 1, static_cast<std::size_t>(size), file) !=
            static_cast<std::size_t>(size)) {
        std::fprintf(stderr, "fread failed\n");
        std::exit(1);
    }
    std::fclose(file);
    std::free(buffer);
}

void project_reader(const std::string& path) {
    BitmapImage image;
    if (!image.ReadBmpFile(path.c_str())) {
        std::exit(1);
    }
}

void stb_reader(const std::string& path) {
    int w = 0;
    int h = 0;
    int channels = 0;
    // The last argument asks for three channels per pixel, the same amount of data as the 24-bit
    // file holds.
    stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &channels, 3);
    if (pixels == nullptr) {
        std::fprintf(stderr, "stbi_load failed: %s\n", stbi_failure_reason());
        std::exit(1);
    }
    stbi_image_free(pixels);
}

double best_milliseconds(const std::function<void(const std::string&)>& read,
                         const std::string& path) {
    // Larger than any real timing, so the first run replaces it. The minimum is kept because other
    // work on the machine can only add time to a run.
    double best = 1e300;
    for (int i = 0; i < repetitions; ++i) {
        const auto start = std::chrono::steady_clock::now();
        read(path);
        const std::chrono::duration<double, std::milli> elapsed =
            std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count());
    }
    return best;
}

// Growth of the peak resident memory over one read, measured in a fresh child process.
double peak_growth_mib(const std::function<void(const std::string&)>& read,
                       const std::string& path) {
    int fds[2];
    if (pipe(fds) != 0) {
        std::exit(1);
    }
    // ru_maxrss is a peak that never falls within a process, so a reader that ran after a hungrier
    // one in the same process would seem to need nothing.
    const pid_t child = fork();
    if (child == 0) {
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        read(path);
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        // Linux counts ru_maxrss in KiB, hence the single division by 1024 at the end: 2048
        // becomes 2 MiB.
        const long growthKiB = after.ru_maxrss - before.ru_maxrss;
        if (write(fds[1], &growthKiB, sizeof growthKiB) != sizeof growthKiB) {
            _exit(1);
        }
        // Unlike exit, _exit does not flush stdio, so report lines still buffered in the copy
        // inherited from the parent are not printed twice.
        _exit(0);
    }
    long growthKiB = 0;
    // The qualifier is needed: plain read would name the function parameter, not the system call.
    if (::read(fds[0], &growthKiB, sizeof growthKiB) != sizeof growthKiB) {
        growthKiB = -1;
    }
    waitpid(child, nullptr, 0);
    close(fds[0]);
    close(fds[1]);
    return static_cast<double>(growthKiB) / 1024.0;
}

} // namespace

int main() {
    const char* tmp = std::getenv("TMPDIR");
    const std::string path =
        write_picture(std::string(tmp != nullptr ? tmp : "/tmp") + "/quillmoss-bench.bmp");
    const double bufferMiB =
        static_cast<double>(BitmapImage::Stride(width)) * height / (1024.0 * 1024.0);
    plain_fread(path); // warm the page cache

    struct Method {
        const char* name;
        std::function<void(const std::string&)> read;
    };
    // The order is relied on below: ms[0] must be fread's time, and the summary takes index 1 for
    // the project's reader and index 2 for stb_image.
    const Method methods[] = {
        {"fread into a page-aligned buffer", plain_fread},
        {"BitmapImage::ReadBmpFile", project_reader},
        {"stbi_load", stb_reader},
    };
    std::printf("Reading a %d x %d 24-bit BMP (%.1f MiB of pixels) from the page cache, best of "
                "%d:\n",
                width, height, bufferMiB, repetitions);
    std::printf("  %-34s %10s %12s %18s\n", "method", "ms", "vs fread", "peak growth MiB");
    std::vector<double> ms;
    std::vector<double> growth;
    for (const Method& method : methods) {
        ms.push_back(best_milliseconds(method.read, path));
        growth.push_back(peak_growth_mib(method.read, path));
        // The time is added before the division, so the first row divides fread's time by itself
        // and shows 1.00x.
        std::printf("  %-34s %10.1f %11.2fx %18.1f\n", method.name, ms.back(), ms.back() / ms[0],
                    growth.back());
    }
    // Both ratios are better for the project's reader when its time is low: with 100 ms for fread,
    // 120 for ReadBmpFile and 360 for stbi_load they are 1.20x and 3.00x. The pixel buffer is
    // taken off the peak, so a growth of 200 MiB counts as 8. The goals are only printed and do
    // not affect the exit status.
    std::printf("ReadBmpFile: %.2fx the time of fread (goal: at most 1.25x), %.2fx faster than "
                "stbi_load (goal: at least 2.5x), peak memory %.1f MiB over its %.1f MiB buffer "
                "(goal: at most 16 MiB).\n",
                ms[1] / ms[0], ms[2] / ms[1], growth[1] - bufferMiB, bufferMiB);
    std::remove(path.c_str());
    return 0;
}
