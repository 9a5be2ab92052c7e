// SPDX-License-Identifier: Apache-2.0
#include "io/byte_reader.h"

#include "io/little_endian.h"

extern "C" {

thread_local int32_t gPosition = 0;

namespace {
thread_local int32_t tDataSize = 0;
thread_local int32_t tOverrun = 0;

// True when n bytes can be read at the cursor (which must lie inside the
// data: a negative cursor or one past the end reads nothing).
inline bool canRead(int32_t n) {
    if (gPosition < 0 || gPosition > tDataSize) return false;
    return sectionFits(tDataSize - gPosition, n, 1);
}

inline void overrun() {
    tOverrun = 1;
    gPosition = tDataSize;
}
}  // namespace

void setPosition(int32_t position) { gPosition = position; }
int32_t getPosition(void) { return gPosition; }

void setDataSize(int32_t size) {
    tDataSize = size < 0 ? 0 : size;
    tOverrun = 0;
}
int32_t getDataSize(void) { return tDataSize; }
int32_t readOverrun(void) { return tOverrun; }

int32_t bytesRemaining(void) {
    if (gPosition < 0 || gPosition > tDataSize) return 0;
    return tDataSize - gPosition;
}

uint8_t readUnsignedByte(const uint8_t* data) {
    if (!canRead(1)) {
        overrun();
        return 0;
    }
    return data[gPosition++];
}

int8_t readByte(const uint8_t* data) { return static_cast<int8_t>(readUnsignedByte(data)); }

int32_t readBoolean(const uint8_t* data) { return readUnsignedByte(data); }

uint16_t readUnsignedShort(const uint8_t* data) {
    if (!canRead(2)) {
        overrun();
        return 0;
    }
    const uint16_t value = loadLe16(data + gPosition);
    gPosition += 2;
    return value;
}

int16_t readShort(const uint8_t* data) { return static_cast<int16_t>(readUnsignedShort(data)); }

int32_t readInt(const uint8_t* data) {
    if (!canRead(4)) {
        overrun();
        return 0;
    }
    const int32_t value = loadLeInt32(data + gPosition);
    gPosition += 4;
    return value;
}

float readFloat(const uint8_t* data) {
    if (!canRead(4)) {
        overrun();
        return 0.0f;
    }
    const float value = loadLeFloat(data + gPosition);
    gPosition += 4;
    return value;
}

void readString(const uint8_t* data, char* destination, int32_t length) {
    if (!canRead(length)) {
        destination[0] = 0;
        overrun();
        return;
    }
    const uint8_t* p = data + gPosition;
    int32_t i = 0;
    while (i < length && p[i] != 0) {
        destination[i] = static_cast<char>(p[i]);
        ++i;
    }
    destination[i] = 0;
    gPosition += length;
}

}  // extern "C"
