// What each of Mesa's drivers costs the program and how its picture compares with llvmpipe's:
// the time to the first frame, the processor time of an idle window, and the largest difference
// of any pixel of the 800 by 600 client area from llvmpipe's, each driver on a private X server.
#include "bench/first_frame.h"
#include "tests/support/gl_driver.h"
#include "tests/support/picture_probes.h"
#include "tests/support/program_run.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// An odd count gives the median a true middle: of nine sorted times, index 9 / 2 = 4 is the fifth.
constexpr int runsEach = 9;

// All zeros when no pixel differs, so a position of (0, 0) means something only beside a nonzero
// difference.
struct Difference {
    int largest = 0;
    int x = 0;
    int y = 0;
};

// Only the area common to both pictures is compared, so an empty one gives 0 at (0, 0). A pixel's
// difference is that of its worst channel: (10, 20, 30) against (12, 20, 25) counts as 5.
Difference largest_difference(const Screenshot& a, const Screenshot& b) {
    Difference d;
    for (int y = 0; y < std::min(a.height, b.height); ++y) {
        for (int x = 0; x < std::min(a.width, b.width); ++x) {
            const Rgb p = a.at(x, y);
            const Rgb q = b.at(x, y);
            const int most =
                std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
            // The strict comparison keeps the first of equally different pixels, in row order.
            if (most > d.largest) {
                d = {most, x, y};
            }
        }
    }
    return d;
}

// The values set here stay as they are for whatever could not be measured.
struct Figures {
    double firstFrameMs = -1;
    long long idleTicks = -1;
    Screenshot picture;
    std::string renderer;
};

Figures measure(const GlDriver& driver) {
    Figures figures;
    const ProgramCommand command{{QUILLMOSS_BINARY}, driver.env};
    {
        const PrivateXServer xServer;
        std::vector<double> times;
        first_frame_ms(xServer, command, QUILLMOSS_DATA_DIR); // warm up
        for (int i = 0; i < runsEach; ++i) {
            times.push_back(first_frame_ms(xServer, command, QUILLMOSS_DATA_DIR));
        }
        figures.firstFrameMs = median(times);
    }
    ProgramRun::Options options;
    options.command = command;
    options.workingDir = QUILLMOSS_DATA_DIR;
    ProgramRun run(options);
    // With no window, the start time is still reported, but the ticks stay -1 and the picture
    // stays empty.
    if (run.window().empty()) {
        return figures;
    }
    figures.picture = run.screenshot_when(square_drawn, 10s);
    // Waiting for rest first keeps the work of starting up out of the idle figure.
    wait_until_resting(run.process().pid(), resting_limit());
    // Holds the starting count until the subtraction below: 120 ticks now and 123 after the sleep
    // give 3.
    figures.idleTicks = process_cpu_ticks(run.process().pid());
    std::this_thread::sleep_for(3s);
    figures.idleTicks = process_cpu_ticks(run.process().pid()) - figures.idleTicks;
    figures.renderer = renderer_line(run.process().stdout_text());
    run.close_with_escape(10s);
    return figures;
}

} // namespace

int main() {
    std::printf("Each driver under Xvfb: start to first frame (median of %d runs), processor time "
                "of an idle window in 3 s, largest difference of a pixel from llvmpipe's:\n",
                runsEach);
    Screenshot reference;
    for (const GlDriver& driver : gl_drivers()) {
        const Figures f = measure(driver);
        // The first picture obtained becomes the reference and is then compared with itself, so
        // llvmpipe must come first in gl_drivers() for the heading to hold.
        if (reference.pixels.empty()) {
            reference = f.picture;
        }
        const Difference d = largest_difference(f.picture, reference);
        std::printf("  %-9s %-38s %7.1f ms  %3lld ticks  %3d at (%d, %d)\n", driver.name,
                    f.renderer.c_str(), f.firstFrameMs, f.idleTicks, d.largest, d.x, d.y);
    }
    return 0;
}
