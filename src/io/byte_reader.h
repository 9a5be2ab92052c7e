// SPDX-License-Identifier: Apache-2.0
// Little-endian byte reader shared by both loaders.
//
// The loaders' section readers read through a ByteReader of their own (the
// data, its size, the cursor and the overrun mark, passed explicitly; the
// byteReader namespace below). The exported C functions keep one such state
// per thread for callers of the interface: a read takes the data pointer,
// reads one value at the thread's cursor and advances the cursor past it, so
// loads on different threads cannot disturb each other.
//
// Bounds: setDataSize() tells the reader how many bytes the data holds. A read
// that would pass the end reads nothing, returns 0 (readString stores an
// empty text), leaves the cursor at the end of the data and marks the overrun,
// which readOverrun() reports until setDataSize() is called again. Every read
// inside the data behaves as a plain little-endian read. A ByteReader follows
// the same rules, its size given when it is made.
#ifndef MODEL_IO_BYTE_READER_H
#define MODEL_IO_BYTE_READER_H

#include <cstdint>

#include "fixed_interface.h"

extern "C" {

// Byte offset of the next read; one value per thread.
extern thread_local int32_t gPosition;

MODEL_FIXED void setPosition(int32_t position);
MODEL_FIXED int32_t getPosition(void);

// Sets the number of readable bytes and clears the overrun mark. Until it is
// first called on a thread the size is 0, so every read there overruns.
void setDataSize(int32_t size);
int32_t getDataSize(void);
// 1 when a read since the last setDataSize() would have passed the end.
int32_t readOverrun(void);
// Bytes left between the cursor and the end of the data (0 when past it).
int32_t bytesRemaining(void);

MODEL_FIXED int8_t readByte(const uint8_t* data);
MODEL_FIXED uint8_t readUnsignedByte(const uint8_t* data);
MODEL_FIXED int32_t readBoolean(const uint8_t* data);
MODEL_FIXED int16_t readShort(const uint8_t* data);
MODEL_FIXED uint16_t readUnsignedShort(const uint8_t* data);
MODEL_FIXED int32_t readInt(const uint8_t* data);
MODEL_FIXED float readFloat(const uint8_t* data);
// Copies up to length bytes, stopping at the first 0, then terminates the
// text: destination must hold length + 1 bytes. Always consumes length bytes.
// A negative length, or a field that passes the end of the data, stores an
// empty text and marks the overrun.
MODEL_FIXED void readString(const uint8_t* data, char* destination, int32_t length);

}  // extern "C"

// A reader's whole state. Made by byteReader::over(); the fields may be read
// directly (position is the offset of the next read).
struct ByteReader {
    const uint8_t* data;
    int32_t size;  // readable bytes, 0 or more
    int32_t position;  // may lie outside 0 .. size after a seek: reads there overrun
    int32_t overrun;  // 1 once a read would have passed the end
};

namespace byteReader {

// A reader at the start of size bytes at data (a negative size reads nothing).
inline ByteReader over(const uint8_t* data, int32_t size) { return ByteReader{data, size < 0 ? 0 : size, 0, 0}; }

// Bytes left between the cursor and the end of the data (0 when outside it).
inline int32_t remaining(const ByteReader& r) {
    return r.position < 0 || r.position > r.size ? 0 : r.size - r.position;
}

// The values below read as the exported functions of the same name do, on r.
uint8_t u8(ByteReader& r);
uint16_t u16(ByteReader& r);
int32_t i32(ByteReader& r);
float f32(ByteReader& r);
void text(ByteReader& r, char* destination, int32_t length);

// The thread's reader of the exported functions, over data; and storing a
// reader's size, cursor and overrun mark back as the thread's, as if its reads
// had been made through the exported functions.
ByteReader threadReader(const uint8_t* data);
void setThreadReader(const ByteReader& r);

}  // namespace byteReader

// The section check of both loaders: true when count entries of entryBytes
// bytes each fit in bytesLeft bytes (pass bytesRemaining() for the bytes
// between the cursor and the end of the data). A negative count, a negative
// number of bytes or an entry size below 1 never fits. The bytes left are
// the end minus the cursor, never the cursor plus a length, and count is
// compared with the number of whole entries those bytes hold, never
// multiplied by the entry size: no value can overflow, whatever the file
// holds.
inline bool sectionFits(int64_t bytesLeft, int64_t count, int64_t entryBytes) {
    return count >= 0 && entryBytes > 0 && bytesLeft >= 0 && count <= bytesLeft / entryBytes;
}

#endif
