// Paints the program's default picture, red autumn leaves on a dark forest floor, and writes it
// as a 24-bit BMP file. Everything is procedural and seeded, so the same file comes out on
// every run: make_red_leaves OUTPUT.bmp
#include "tools/bmp_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int size = 512;
constexpr int numLeaves = 100;
constexpr double pi = 3.14159265358979323846;

struct Colour {
    double r, g, b;
};

Colour mix(Colour a, Colour b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Colour scale(Colour c, double f) {
    return {c.r * f, c.g * f, c.b * f};
}

// A small seeded generator, so that the picture never depends on the library's.
class Random {
  public:
    explicit Random(std::uint64_t seed) : state(seed) {}
    double next() { // in [0, 1)
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<double>(state >> 11) / 9007199254740992.0;
    }
    double between(double low, double high) { return low + (high - low) * next(); }

  private:
    std::uint64_t state;
};

// Smooth value noise on a lattice of the given cell size, for the ground's mottling.
double lattice(int x, int y) {
    std::uint32_t h =
        static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<double>((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

double value_noise(double x, double y) {
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const double fx = x - x0;
    const double fy = y - y0;
    const double sx = fx * fx * (3 - 2 * fx);
    const double sy = fy * fy * (3 - 2 * fy);
    const double top = lattice(x0, y0) + (lattice(x0 + 1, y0) - lattice(x0, y0)) * sx;
    const double bottom =
        lattice(x0, y0 + 1) + (lattice(x0 + 1, y0 + 1) - lattice(x0, y0 + 1)) * sx;
    return top + (bottom - top) * sy;
}

struct Leaf {
    double cx, cy, radius, angle;
    Colour colour;
};

// The leaf's outline in its own frame: five pointed, serrated lobes, the lobe towards the
// stem shortest. Returns the outline's distance from the centre in direction phi.
double outline(const Leaf& leaf, double phi) {
    const double lobes = std::pow(std::abs(std::cos(2.5 * phi)), 0.6);
    const double towardsTip = 0.72 + 0.28 * std::cos(phi);
    const double serration = 0.035 * std::sin(38.0 * phi);
    return leaf.radius * (0.5 + 0.5 * lobes + serration) * towardsTip;
}

void paint_leaf(std::vector<Colour>& picture, const Leaf& leaf) {
    const int reach = static_cast<int>(leaf.radius * 1.6) + 4;
    const double cosA = std::cos(leaf.angle);
    const double sinA = std::sin(leaf.angle);
    for (int y = std::max(0, static_cast<int>(leaf.cy) - reach);
         y < std::min(size, static_cast<int>(leaf.cy) + reach); ++y) {
        for (int x = std::max(0, static_cast<int>(leaf.cx) - reach);
             x < std::min(size, static_cast<int>(leaf.cx) + reach); ++x) {
            Colour& pixel = picture[static_cast<std::size_t>(y) * size + x];
            // A soft shadow, offset down and to the right.
            const double shadowU = (x - 4 - leaf.cx) * cosA + (y - 4 - leaf.cy) * sinA;
            const double shadowV = -(x - 4 - leaf.cx) * sinA + (y - 4 - leaf.cy) * cosA;
            const double shadowRho = std::hypot(shadowU, shadowV);
            if (shadowRho < outline(leaf, std::atan2(shadowV, shadowU))) {
                pixel = scale(pixel, 0.72);
            }

            const double u = (x - leaf.cx) * cosA + (y - leaf.cy) * sinA;
            const double v = -(x - leaf.cx) * sinA + (y - leaf.cy) * cosA;
            const double rho = std::hypot(u, v);
            const double phi = std::atan2(v, u);
            const double edge = outline(leaf, phi) - rho;
            // The stem runs from the centre away from the tip.
            const bool stem = u < 0 && u > -leaf.radius * 1.0 && std::abs(v) < 1.6;
            if (edge < -1 && !stem) {
                continue;
            }
            Colour colour = scale(leaf.colour, 0.78 + 0.3 * (rho / leaf.radius));
            // Veins along the five lobe directions, fading towards the edge.
            for (int k = -2; k <= 2; ++k) {
                const double along = phi - k * 2.0 * pi / 5.0;
                if (std::cos(along) > 0 && rho * std::abs(std::sin(along)) < 1.1 &&
                    rho < outline(leaf, phi) * 0.9) {
                    colour = scale(colour, 0.68);
                }
            }
            if (stem && edge < 0) {
                colour = Colour{92, 30, 18};
            }
            const double coverage = stem ? 1.0 : std::clamp(edge + 1, 0.0, 1.0);
            pixel = mix(pixel, colour, coverage);
        }
    }
}

std::vector<Colour> paint() {
    std::vector<Colour> picture(static_cast<std::size_t>(size) * size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double mottle =
                0.6 * value_noise(x / 40.0, y / 40.0) + 0.4 * value_noise(x / 9.0, y / 9.0);
            picture[static_cast<std::size_t>(y) * size + x] =
                mix(Colour{26, 22, 14}, Colour{62, 52, 30}, mottle);
        }
    }
    const Colour palette[] = {
        {128, 14, 16}, {172, 24, 20}, {205, 44, 22}, {222, 86, 28}, {214, 140, 40}};
    Random random(20261222);
    for (int i = 0; i < numLeaves; ++i) {
        Leaf leaf;
        leaf.cx = random.between(-20, size + 20);
        leaf.cy = random.between(-20, size + 20);
        leaf.radius = random.between(22, 52);
        leaf.angle = random.between(0, 2 * pi);
        const double pick = random.next();
        // Mostly reds, now and then an orange or a yellowing leaf.
        const int index = pick < 0.75 ? static_cast<int>(pick / 0.75 * 3) : (pick < 0.93 ? 3 : 4);
        leaf.colour = mix(palette[index], palette[std::min(index + 1, 4)], random.next() * 0.5);
        paint_leaf(picture, leaf);
    }
    return picture;
}

std::uint8_t to_byte(double value) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 255.0)));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.bmp\n", argv[0]);
        return 2;
    }
    const std::vector<Colour> picture = paint();
    // A BMP file stores its lowest row first; the picture was painted top row first.
    std::vector<std::uint8_t> rgb;
    rgb.reserve(picture.size() * 3);
    for (int y = size - 1; y >= 0; --y) {
        for (int x = 0; x < size; ++x) {
            const Colour& c = picture[static_cast<std::size_t>(y) * size + x];
            rgb.insert(rgb.end(), {to_byte(c.r), to_byte(c.g), to_byte(c.b)});
        }
    }
    const std::string file = bmp_writer::file(size, size, rgb);
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr || std::fwrite(file.data(), 1, file.size(), out) != file.size() ||
        std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
