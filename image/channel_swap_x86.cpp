// The channel swap on x86 processors, built with GCC or clang: SSSE3's byte shuffle where the
// processor has it, the portable loop where it has not.
#include "image/channel_swap.h"

#include <immintrin.h>

#include <array>

namespace {

// Sixteen pixels fill three 16-byte vectors exactly. Output byte j comes from input byte j+2,
// j or j-2 (for j mod 3 = 0, 1, 2), which may lie in the neighbouring vector, so each output
// vector is the OR of byte shuffles of up to three input vectors; 0x80 selects a zero byte.
using ShuffleMask = std::array<std::int8_t, 16>;

constexpr ShuffleMask shuffle_mask(int outputVector, int inputVector) {
    ShuffleMask mask{};
    for (int i = 0; i < 16; ++i) {
        const int j = outputVector * 16 + i;
        const int source = j + 2 - 2 * (j % 3) - inputVector * 16;
        mask[i] = source >= 0 && source < 16 ? static_cast<std::int8_t>(source)
                                             : static_cast<std::int8_t>(0x80);
    }
    return mask;
}

template <int Output, int Input> __attribute__((target("ssse3"))) __m128i shuffled(__m128i in) {
    static constexpr ShuffleMask mask = shuffle_mask(Output, Input);
    return _mm_shuffle_epi8(in, _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask.data())));
}

__attribute__((target("ssse3"))) void rgb_from_bgr_ssse3(std::uint8_t* pixels,
                                                         std::size_t numPixels) {
    const std::size_t numBlocks = numPixels / 16;
    for (std::size_t block = 0; block < numBlocks; ++block, pixels += 48) {
        __m128i* v = reinterpret_cast<__m128i*>(pixels);
        const __m128i a = _mm_loadu_si128(v);
        const __m128i b = _mm_loadu_si128(v + 1);
        const __m128i c = _mm_loadu_si128(v + 2);
        _mm_storeu_si128(v, _mm_or_si128(shuffled<0, 0>(a), shuffled<0, 1>(b)));
        _mm_storeu_si128(v + 1, _mm_or_si128(_mm_or_si128(shuffled<1, 0>(a), shuffled<1, 1>(b)),
                                             shuffled<1, 2>(c)));
        _mm_storeu_si128(v + 2, _mm_or_si128(shuffled<2, 1>(b), shuffled<2, 2>(c)));
    }
    rgb_from_bgr_scalar(pixels, numPixels % 16);
}

const bool haveSsse3 = (__builtin_cpu_init(), __builtin_cpu_supports("ssse3"));

} // namespace

void rgb_from_bgr(std::uint8_t* pixels, std::size_t numPixels) {
    if (haveSsse3) {
        rgb_from_bgr_ssse3(pixels, numPixels);
        return;
    }
    rgb_from_bgr_scalar(pixels, numPixels);
}
