// Time from start to the first frame on screen, for Quillmoss with its default data and for a
// program that only clears and swaps, measured alternately on one private X server.
#include "bench/first_frame.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_server.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int runsEach = 15;

} // namespace

int main() {
    PrivateXServer xServer;
    TempDir scratch;
    std::vector<double> quillmoss;
    std::vector<double> minimal;
    first_frame_ms(xServer, {{QUILLMOSS_BINARY}, {}}, QUILLMOSS_DATA_DIR); // warm the caches
    for (int i = 0; i < runsEach; ++i) {
        quillmoss.push_back(first_frame_ms(xServer, {{QUILLMOSS_BINARY}, {}}, QUILLMOSS_DATA_DIR));
        minimal.push_back(
            first_frame_ms(xServer, {{QUILLMOSS_MINIMAL_WINDOW}, {}}, scratch.path()));
    }
    const double q = median(quillmoss);
    const double m = median(minimal);
    std::printf("Start to first frame under Xvfb, median of %d runs each:\n", runsEach);
    std::printf("  %-44s %8.1f ms (fastest %.1f)\n", "quillmoss with its default data", q,
                *std::min_element(quillmoss.begin(), quillmoss.end()));
    std::printf("  %-44s %8.1f ms (fastest %.1f)\n", "minimal GLFW and GLEW program", m,
                *std::min_element(minimal.begin(), minimal.end()));
    std::printf("quillmoss takes %.2fx the minimal program's time (goal: at most 1.5x).\n", q / m);
    return 0;
}
