#include "tests/support/desktop/close_button.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <tuple>

bool backdrop_shows(Rgb c) {
    return c.r > c.g + 100 && c.b > c.g + 100;
}

std::optional<ScreenPoint> find_close_button(const Screenshot& screen, const ClientArea& window) {
    const int right = window.x + window.pixels.width;
    const int top = window.y;
    // The title bar: the rows above the client area up to where the backdrop shows, looked at
    // clear of a rounded corner.
    int height = 0;
    while (top - height - 1 >= 0 && !backdrop_shows(screen.at(right - 12, top - height - 1))) {
        ++height;
    }
    if (height < 12 || height > 80) {
        return std::nullopt;
    }
    // The bar's own colour: the commonest along its middle row, near its right end.
    const int middle = top - height / 2 - 1;
    std::map<std::tuple<int, int, int>, int> counts;
    for (int x = right - 120; x < right; ++x) {
        const Rgb c = screen.at(x, middle);
        ++counts[{c.r, c.g, c.b}];
    }
    const auto commonest =
        std::max_element(counts.begin(), counts.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    const auto [r, g, b] = commonest->first;
    const Rgb bar{r, g, b};
    // The marks drawn on the bar, in the middle half of its rows; the rightmost is the button.
    const auto marked = [&](int x, int y) {
        const Rgb c = screen.at(x, y);
        return std::abs(c.r - bar.r) + std::abs(c.g - bar.g) + std::abs(c.b - bar.b) > 90;
    };
    const int firstRow = top - height + height / 4;
    const int lastRow = top - height / 4;
    int rightmost = -1;
    for (int x = right - 3; x > right - 90 && rightmost < 0; --x) {
        for (int y = firstRow; y < lastRow; ++y) {
            if (marked(x, y)) {
                rightmost = x;
                break;
            }
        }
    }
    if (rightmost < 0) {
        return std::nullopt;
    }
    long sumX = 0;
    long sumY = 0;
    long count = 0;
    for (int x = rightmost - 14; x <= rightmost; ++x) {
        for (int y = firstRow; y < lastRow; ++y) {
            if (marked(x, y)) {
                sumX += x;
                sumY += y;
                ++count;
            }
        }
    }
    return ScreenPoint{static_cast<int>(sumX / count), static_cast<int>(sumY / count)};
}
