// SPDX-License-Identifier: Apache-2.0
// Little-endian loads of 16- and 32-bit values at any byte address: each
// value is assembled from single bytes, least significant first, so neither
// alignment nor the host's byte order matters. A float is the same 32 bits
// reinterpreted, without conversion. The byte reader, both loaders (for
// sections whose size they have already checked) and the benchmarks decode
// with these.
#ifndef MODEL_IO_LITTLE_ENDIAN_H
#define MODEL_IO_LITTLE_ENDIAN_H

#include <cstdint>
#include <cstring>

inline uint16_t loadLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

inline uint32_t loadLe32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

inline int32_t loadLeInt32(const uint8_t* p) {
    const uint32_t bits = loadLe32(p);
    int32_t value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline float loadLeFloat(const uint8_t* p) {
    const uint32_t bits = loadLe32(p);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// n consecutive floats starting at p.
inline void loadLeFloats(const uint8_t* p, float* out, int n) {
    for (int i = 0; i < n; ++i) out[i] = loadLeFloat(p + 4 * i);
}

#endif
