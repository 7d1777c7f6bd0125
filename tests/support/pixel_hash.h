#pragma once
// FNV-1a (64-bit) over 16-bit pixels: the tests compare frames and buffers by it, and the stored
// frame hashes are made with it.
#include <cstddef>
#include <cstdint>

constexpr uint64_t kFnvOffsetBasis = 14695981039346656037ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

inline uint64_t HashStep(uint64_t hash, uint64_t value)
{
    return (hash ^ value) * kFnvPrime;
}

inline uint64_t PixelHash(const uint16_t* pixels, size_t count, uint64_t hash = kFnvOffsetBasis)
{
    for (size_t i = 0; i < count; ++i)
        hash = HashStep(hash, pixels[i]);
    return hash;
}

// A width x height picture whose rows start stride pixels apart: a surface's visible part.
inline uint64_t PixelHash(const uint16_t* pixels, int width, int height, int stride)
{
    uint64_t hash = kFnvOffsetBasis;
    for (int y = 0; y < height; ++y)
        hash = PixelHash(pixels + size_t(y) * size_t(stride), size_t(width), hash);
    return hash;
}
