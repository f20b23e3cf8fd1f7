// The desktop tests' probes of the picture, for a capture of the web page's canvas:
//
//   canvas_probe picture CAPTURE.ppm PICTURE.bmp [TEXEL_RADIUS]
//                                                  the square shows the picture, each sample
//                                                  within the texels this far around (1.5)
//   canvas_probe quadrants CAPTURE.ppm             the quadrant picture, upright and unmirrored
//   canvas_probe uniform CAPTURE.ppm R G B SLACK   the square in one colour
//   canvas_probe drawn CAPTURE.ppm                 a square of the right extent
//   canvas_probe black CAPTURE.ppm                 black all over, the square too
//   canvas_probe write-quadrants FILE.bmp          writes the quadrant picture
//
// Prints what does not match and exits with 1, or exits with 0 when the probe passes.
#include "tests/support/picture_probes.h"
#include "tests/support/ppm_file.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

namespace {

int report(const std::optional<std::string>& mismatch) {
    if (mismatch) {
        std::cout << *mismatch << "\n";
        return 1;
    }
    return 0;
}

int usage() {
    std::cerr << "usage: canvas_probe picture|quadrants|uniform|drawn|black CAPTURE.ppm ... , or "
                 "canvas_probe write-quadrants FILE.bmp\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        return usage();
    }
    const std::string what = argv[1];
    try {
        if (what == "write-quadrants") {
            std::ofstream(argv[2], std::ios::binary) << quadrant_bmp_file();
            return 0;
        }
        const Screenshot shot = read_ppm(argv[2]);
        if (what == "picture" && (argc == 4 || argc == 5)) {
            const double texelRadius = argc == 5 ? std::atof(argv[4]) : 1.5;
            return report(probe_picture(shot, load_picture(argv[3]), texelRadius, 6));
        }
        if (what == "quadrants") {
            return report(probe_quadrants(shot));
        }
        if (what == "uniform" && argc == 7) {
            const Rgb colour{std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5])};
            return report(probe_uniform_square(shot, colour, std::atoi(argv[6])));
        }
        if (what == "drawn") {
            return square_drawn(shot) ? 0 : report("no square of the right extent");
        }
        if (what == "black") {
            return report(probe_rect(shot, 0, 0, shot.width, shot.height, Rgb{0, 0, 0}, 0));
        }
    } catch (const std::exception& error) {
        std::cout << error.what() << "\n";
        return 1;
    }
    return usage();
}
