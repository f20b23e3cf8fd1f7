/*
 * Judges captures of a window that should show one square on black. square_in predicts which
 * pixels the square covers, and the probes compare a capture with that prediction, returning
 * nothing on a match or a text naming the first mismatch. The probes of the square's content check
 * its extent first, so a misplaced square is reported as such and not as wrong colours. Rectangles
 * leave out their right column and bottom row. Capture rows count downwards and picture rows
 * upwards, so vertical positions are flipped between the two.
 */
#include "tests/support/picture_probes.h"

#include "image/BitmapImage.h"
#include "tools/bmp_writer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

const Rgb black{0, 0, 0};

bool is_black(const Screenshot& shot, int x, int y) {
    return colours_match(shot.at(x, y), black, 0);
}

std::string at(int x, int y) {
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// The quadrant picture's colours, in the order of the file's rows: the lower two first.
struct Quadrant {
    const char* name;
    Rgb colour;
    bool upper;
    bool right;
};

// quadrant_bmp_file indexes this table with 2 for the upper half plus 1 for the right, so the
// order must stay.
const Quadrant quadrants[] = {
    {"lower left", {255, 0, 0}, false, false},
    {"lower right", {0, 255, 0}, false, true},
    {"upper left", {0, 0, 255}, true, false},
    {"upper right", {255, 255, 255}, true, true},
};

// A quadrant's interior in the square of the client area, clear of the seams and of the
// blending across the square's edges by a margin of 20 pixels.
SquareRect quadrant_interior(const Quadrant& quadrant, const SquareRect& square) {
    // In an 800 by 600 client area the square is 80..720 by 60..540, and the upper right interior
    // becomes 420..700 by 80..280. A quadrant needs more than 40 pixels each way for the interior
    // to hold any.
    const int inset = 20;
    const int middleX = (square.left + square.right) / 2;
    const int middleY = (square.top + square.bottom) / 2;
    const int left = quadrant.right ? middleX : square.left;
    const int right = quadrant.right ? square.right : middleX;
    const int top = quadrant.upper ? square.top : middleY;
    const int bottom = quadrant.upper ? middleY : square.bottom;
    return {left + inset, top + inset, right - inset, bottom - inset};
}

// Whether the square's top left corner is at (x, y): a run of exactly `width` pixels without
// black starts there, with black just left and right of it, above it, and beside every row.
bool square_corner_at(const Screenshot& shot, int x, int y, int width, int height) {
    // The loops read one column on either side and one row above, but none below, so y + height
    // may equal the capture's height while x + width may not.
    if (x < 1 || y < 1 || x + width >= shot.width || y + height > shot.height) {
        return false;
    }
    for (int column = x; column < x + width; ++column) {
        if (!is_black(shot, column, y - 1) || is_black(shot, column, y)) {
            return false;
        }
    }
    // Only the square's outline is read, so black inside a picture does not prevent a match, while
    // black on its left, right or top edge does.
    for (int row = y; row < y + height; ++row) {
        if (!is_black(shot, x - 1, row) || is_black(shot, x, row) ||
            is_black(shot, x + width - 1, row) || !is_black(shot, x + width, row)) {
            return false;
        }
    }
    return true;
}

} // namespace

SquareRect square_in(int width, int height) {
    // The pixels whose centres lie inside the corners once the viewport maps them, counted from
    // the lower edge in OpenGL and turned to capture rows. The rasterizer places a corner to a
    // 256th of a pixel (Mesa's software rasterizers keep 8 bits below the pixel), so where the
    // mapped corner falls within that of a pixel's centre, as 0.8 of 1005 rows does, the centre
    // lies on the edge: inside on the lower and left edges, outside on the upper and right.
    const double corner = 0.8f;
    // A pixel's centre is at its index plus 0.5, so an edge at 80.0 gives ceil(79.5) = 80, and one
    // at exactly 100.5 still gives pixel 100.
    const auto first_pixel = [](double edge) { return static_cast<int>(std::ceil(edge - 0.5)); };
    const auto to_window = [](double ndc, int size) {
        // For 1005 rows the float 0.8 maps slightly above 904.5. Unrounded, that would give 905;
        // rounded to a 256th it is 904.5 and gives 904.
        return std::round((ndc + 1.0) * size / 2.0 * 256.0) / 256.0;
    };
    const int lowestRow = first_pixel(to_window(-corner, height));
    const int rowAbove = first_pixel(to_window(corner, height));
    return {first_pixel(to_window(-corner, width)), height - rowAbove,
            first_pixel(to_window(corner, width)), height - lowestRow};
}

Rgb Picture::texel(int column, int row) const {
    // Coordinates wrap as in a repeating texture. The remainder of a negative number is negative
    // in C++, hence the second step: column -1 of 64 gives -1, then 63. Width and height must not
    // be zero.
    column = ((column % width) + width) % width;
    row = ((row % height) + height) % height;
    const std::size_t offset = (static_cast<std::size_t>(row) * width + column) * 3;
    return {rgb[offset], rgb[offset + 1], rgb[offset + 2]};
}

Picture load_picture(const std::string& path) {
    BitmapImage image;
    if (!image.ReadBmpFile(path.c_str())) {
        throw std::runtime_error("cannot read the picture " + path);
    }
    // Rows lie `stride` bytes apart in the image but are packed here at three bytes a pixel, the
    // spacing texel() computes its offsets from.
    Picture picture{image.GetNumColumns(), image.GetNumRows(), {}};
    const std::int64_t stride = BitmapImage::Stride(picture.width);
    for (int row = 0; row < picture.height; ++row) {
        const std::uint8_t* start = image.GetImageData() + row * stride;
        picture.rgb.insert(picture.rgb.end(), start, start + 3 * picture.width);
    }
    return picture;
}

std::string quadrant_bmp_file() {
    const int size = 64;
    std::vector<std::uint8_t> rgb;
    for (int row = 0; row < size; ++row) { // the file's first row is the lowest
        for (int column = 0; column < size; ++column) {
            const bool upper = row >= size / 2;
            const bool right = column >= size / 2;
            // Row 40, column 10 is upper and not right: index 2, the blue upper left.
            const Rgb c = quadrants[(upper ? 2 : 0) + (right ? 1 : 0)].colour;
            rgb.insert(rgb.end(), {static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
                                   static_cast<std::uint8_t>(c.b)});
        }
    }
    return bmp_writer::file(size, size, rgb);
}

std::optional<std::string> probe_square_extent(const Screenshot& clientArea, int blend) {
    const SquareRect square = square_in(clientArea.width, clientArea.height);
    // A ring of `blend` pixels along the square and along the client area's border is left out.
    const int w = clientArea.width - blend;
    // Both w and h are exclusive limits, not sizes. With a blend of 1 at 800 by 600, the band
    // above the square is 1..799 by 1..59.
    const int h = clientArea.height - blend;
    const SquareRect outside[] = {{blend, blend, w, square.top - blend},
                                  {blend, square.bottom + blend, w, h},
                                  {blend, blend, square.left - blend, h},
                                  {square.right + blend, blend, w, h}};
    for (const SquareRect& band : outside) {
        if (auto mismatch =
                probe_rect(clientArea, band.left, band.top, band.right, band.bottom, black, 0)) {
            return "outside the square " + *mismatch;
        }
    }
    // The bands cannot notice a square that is too small, so its outermost pixels must not be
    // black. This holds for any blend, and a picture with black along its edges would fail here.
    for (int x = square.left; x < square.right; ++x) {
        for (int y : {square.top, square.bottom - 1}) {
            if (is_black(clientArea, x, y)) {
                return "black edge pixel at " + at(x, y);
            }
        }
    }
    for (int y = square.top; y < square.bottom; ++y) {
        for (int x : {square.left, square.right - 1}) {
            if (is_black(clientArea, x, y)) {
                return "black edge pixel at " + at(x, y);
            }
        }
    }
    return std::nullopt;
}

std::optional<std::string> probe_picture(const Screenshot& clientArea, const Picture& picture,
                                         double texelRadius, int slack) {
    if (auto mismatch = probe_square_extent(clientArea)) {
        return mismatch;
    }
    const SquareRect square = square_in(clientArea.width, clientArea.height);
    const int gridColumns = 32;
    const int gridRows = 24;
    const double squareWidth = square.right - square.left;
    const double squareHeight = square.bottom - square.top;
    for (int gy = 0; gy < gridRows; ++gy) {
        for (int gx = 0; gx < gridColumns; ++gx) {
            // Takes the middle of each grid cell: at 800 by 600 the cells are 20 pixels wide and
            // the first x is 80 + 10 = 90.
            const int x = square.left + static_cast<int>((gx + 0.5) * squareWidth / gridColumns);
            const int y = square.top + static_cast<int>((gy + 0.5) * squareHeight / gridRows);
            // The position was cut to a whole pixel, so the texture coordinate comes from that
            // pixel's centre and not from the grid.
            const double s = (x + 0.5 - square.left) / squareWidth;
            const double t = (square.bottom - (y + 0.5)) / squareHeight; // 0 at the lower edge
            // Texel centres fall on whole numbers after the 0.5 is taken off. For x = 90 and a
            // picture 64 wide, s is 10.5 / 640 and u is 0.55; a radius of 1 then covers columns -1
            // to 2, the first wrapping to 63.
            const double u = s * picture.width - 0.5;
            const double v = t * picture.height - 0.5;
            // Starts inverted, so that the first texel sets both bounds.
            Rgb low{255, 255, 255};
            Rgb high{0, 0, 0};
            for (int row = static_cast<int>(std::floor(v - texelRadius));
                 row <= static_cast<int>(std::ceil(v + texelRadius)); ++row) {
                for (int column = static_cast<int>(std::floor(u - texelRadius));
                     column <= static_cast<int>(std::ceil(u + texelRadius)); ++column) {
                    const Rgb c = picture.texel(column, row);
                    low = {std::min(low.r, c.r), std::min(low.g, c.g), std::min(low.b, c.b)};
                    high = {std::max(high.r, c.r), std::max(high.g, c.g), std::max(high.b, c.b)};
                }
            }
            const Rgb observed = clientArea.at(x, y);
            // A weighted mean of texels stays between their lowest and highest value in each
            // channel, so no exact filter weights are needed. With bounds 100 and 120, a slack of
            // 2 accepts 98 to 122.
            const auto within = [slack](int value, int lowest, int highest) {
                return value >= lowest - slack && value <= highest + slack;
            };
            if (!within(observed.r, low.r, high.r) || !within(observed.g, low.g, high.g) ||
                !within(observed.b, low.b, high.b)) {
                return "picture at " + at(x, y) + ": expected " + describe(low) + " to " +
                       describe(high) + ", observed " + describe(observed);
            }
        }
    }
    return std::nullopt;
}

std::optional<std::string> probe_uniform_square(const Screenshot& clientArea, Rgb colour,
                                                int tolerance) {
    if (auto mismatch = probe_square_extent(clientArea)) {
        return mismatch;
    }
    const SquareRect square = square_in(clientArea.width, clientArea.height);
    // Covers the square up to its edges, with no margin for blending.
    if (auto mismatch = probe_rect(clientArea, square.left, square.top, square.right, square.bottom,
                                   colour, tolerance)) {
        return "inside the square " + *mismatch;
    }
    return std::nullopt;
}

std::optional<std::string> probe_quadrants(const Screenshot& clientArea, int blend) {
    if (auto mismatch = probe_square_extent(clientArea, blend)) {
        return mismatch;
    }
    const SquareRect square = square_in(clientArea.width, clientArea.height);
    for (const Quadrant& quadrant : quadrants) {
        const SquareRect r = quadrant_interior(quadrant, square);
        // The tolerance of 2 applies to the interiors alone; the black outside is matched with
        // none.
        if (auto mismatch =
                probe_rect(clientArea, r.left, r.top, r.right, r.bottom, quadrant.colour, 2)) {
            return std::string(quadrant.name) + " quadrant " + *mismatch;
        }
    }
    return std::nullopt;
}

bool square_drawn(const Screenshot& clientArea) {
    return !probe_square_extent(clientArea).has_value();
}

std::optional<ClientArea> locate_client_area(const Screenshot& shot, int width, int height) {
    const SquareRect square = square_in(width, height);
    const int squareWidth = square.right - square.left;
    const int squareHeight = square.bottom - square.top;
    // Starting at the square's own offset keeps the client area's origin from going negative, and
    // the loop conditions keep its far sides within the capture, so the crop always fits. A corner
    // found at (90, 90) for an 800 by 600 area puts the origin at (10, 30). The first match from
    // the top wins.
    for (int y = square.top; y + height - square.top <= shot.height; ++y) {
        for (int x = square.left; x + width - square.left <= shot.width; ++x) {
            if (square_corner_at(shot, x, y, squareWidth, squareHeight)) {
                return ClientArea{x - square.left, y - square.top,
                                  shot.crop(x - square.left, y - square.top, width, height)};
            }
        }
    }
    return std::nullopt;
}

std::optional<Screenshot> find_client_area(const Screenshot& shot, int width, int height) {
    if (auto found = locate_client_area(shot, width, height)) {
        return found->pixels;
    }
    return std::nullopt;
}
