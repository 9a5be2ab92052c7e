// SPDX-License-Identifier: Apache-2.0
#include "io/byte_reader.h"

#include "io/little_endian.h"

namespace {
// With gPosition these two make up the thread's reader: threadReader copies all three out and
// setThreadReader writes them back.
thread_local int32_t tDataSize = 0;
thread_local int32_t tOverrun = 0;

// True when n bytes can be read at the cursor (which must lie inside the
// data: a negative cursor or one past the end reads nothing).
inline bool canRead(const ByteReader& r, int32_t n) {
    // Checked before the subtraction below, which a negative position could overflow. A position
    // equal to size passes, so an empty field at the very end still reads.
    if (r.position < 0 || r.position > r.size) return false;
    // With size 10 and position 8, two bytes are left: a u16 fits, an i32 does not. A negative n
    // is refused too.
    return sectionFits(r.size - r.position, n, 1);
}

inline void overrun(ByteReader& r) {
    r.overrun = 1;
    // Skipping the leftover bytes makes the following reads fail as well, until a seek, instead of
    // decoding from the middle of a value.
    r.position = r.size;
}

// One read of the thread's reader through f.
template <typename T, T (*kRead)(ByteReader&)>
T onThread(const uint8_t* data) {
    // The read works on a copy, so the state must be stored back after success and overrun alike.
    ByteReader r = byteReader::threadReader(data);
    const T value = kRead(r);
    byteReader::setThreadReader(r);
    return value;
}
}  // namespace

namespace byteReader {

uint8_t u8(ByteReader& r) {
    if (!canRead(r, 1)) {
        overrun(r);
        return 0;
    }
    return r.data[r.position++];
}

uint16_t u16(ByteReader& r) {
    if (!canRead(r, 2)) {
        overrun(r);
        return 0;
    }
    const uint16_t value = loadLe16(r.data + r.position);
    r.position += 2;
    return value;
}

int32_t i32(ByteReader& r) {
    if (!canRead(r, 4)) {
        overrun(r);
        return 0;
    }
    const int32_t value = loadLeInt32(r.data + r.position);
    r.position += 4;
    return value;
}

float f32(ByteReader& r) {
    if (!canRead(r, 4)) {
        overrun(r);
        return 0.0f;
    }
    const float value = loadLeFloat(r.data + r.position);
    r.position += 4;
    return value;
}

void text(ByteReader& r, char* destination, int32_t length) {
    if (!canRead(r, length)) {
        // Written even for a length of 0 or less that is refused, so destination needs room for at
        // least one byte.
        destination[0] = 0;
        overrun(r);
        return;
    }
    const uint8_t* p = r.data + r.position;
    int32_t i = 0;
    while (i < length && p[i] != 0) {
        destination[i] = static_cast<char>(p[i]);
        ++i;
    }
    destination[i] = 0;
    // Advances by the whole field, not by i: "abc" in a 32-byte field stores 4 bytes but moves the
    // cursor 32.
    r.position += length;
}

ByteReader threadReader(const uint8_t* data) { return ByteReader{data, tDataSize, gPosition, tOverrun}; }

void setThreadReader(const ByteReader& r) {
    tDataSize = r.size;
    gPosition = r.position;
    tOverrun = r.overrun;
}

}  // namespace byteReader

extern "C" {

thread_local int32_t gPosition = 0;

void setPosition(int32_t position) { gPosition = position; }
int32_t getPosition(void) { return gPosition; }

void setDataSize(int32_t size) {
    // The cursor stays where it was, so starting on new data also needs setPosition.
    tDataSize = size < 0 ? 0 : size;
    tOverrun = 0;
}
int32_t getDataSize(void) { return tDataSize; }
int32_t readOverrun(void) { return tOverrun; }

// Null is enough here because remaining looks only at size and position.
int32_t bytesRemaining(void) { return byteReader::remaining(byteReader::threadReader(nullptr)); }

uint8_t readUnsignedByte(const uint8_t* data) { return onThread<uint8_t, byteReader::u8>(data); }

int8_t readByte(const uint8_t* data) { return static_cast<int8_t>(readUnsignedByte(data)); }

// Gives the byte itself, not reduced to 0 or 1: a stored 2 returns 2.
int32_t readBoolean(const uint8_t* data) { return readUnsignedByte(data); }

uint16_t readUnsignedShort(const uint8_t* data) { return onThread<uint16_t, byteReader::u16>(data); }

int16_t readShort(const uint8_t* data) { return static_cast<int16_t>(readUnsignedShort(data)); }

int32_t readInt(const uint8_t* data) { return onThread<int32_t, byteReader::i32>(data); }

float readFloat(const uint8_t* data) { return onThread<float, byteReader::f32>(data); }

void readString(const uint8_t* data, char* destination, int32_t length) {
    ByteReader r = byteReader::threadReader(data);
    byteReader::text(r, destination, length);
    byteReader::setThreadReader(r);
}

}  // extern "C"
