// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "io/byte_reader.h"
#include "md2/loader.h"
#include "ms3d/loader.h"
#include "testing/md2_writer.h"
#include "testing/ms3d_writer.h"

namespace {

// Owns a byte buffer and points the calling thread's cursor at its start. The read functions
// receive only the data pointer; size, position and overrun mark are kept per thread, so building
// another Reader takes the cursor away from the previous one. Each test therefore builds a Reader
// just before its reads, which also starts them with the overrun mark cleared.
struct Reader {
    std::vector<uint8_t> bytes;
    explicit Reader(std::vector<uint8_t> b) : bytes(std::move(b)) {
        setDataSize(static_cast<int32_t>(bytes.size()));
        setPosition(0);
    }
    const uint8_t* data() const { return bytes.data(); }
};

TEST(ByteReader, LittleEndianValues) {
    // The same bit patterns are read twice through different types: FF FF gives -1 signed and
    // 65535 unsigned, and 00 00 80 3F is 0x3F800000, which is 1.0f or 1065353216. The widths
    // 2+2+2+4+4 account for the final position 14.
    Reader r({0x01, 0x02, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x80, 0x3F});
    EXPECT_EQ(readShort(r.data()), 513);
    EXPECT_EQ(readShort(r.data()), -1);
    EXPECT_EQ(readUnsignedShort(r.data()), 65535);
    EXPECT_EQ(readFloat(r.data()), 1.0f);
    EXPECT_EQ(readInt(r.data()), 1065353216);
    EXPECT_EQ(getPosition(), 14);
    EXPECT_EQ(readOverrun(), 0);
}

TEST(ByteReader, BytesAtTheCursor) {
    Reader r({10, 20, 30, 40, 50, 0xF6, 70});
    // Byte 5 is 0xF6: 246 unsigned, or 246 - 256 = -10 signed. The second read leaves the cursor
    // on the 70, so the boolean read sees a nonzero byte.
    setPosition(5);
    EXPECT_EQ(readByte(r.data()), -10);
    EXPECT_EQ(getPosition(), 6);
    setPosition(5);
    EXPECT_EQ(readUnsignedByte(r.data()), 246);
    EXPECT_NE(readBoolean(r.data()), 0);
}

TEST(ByteReader, FixedWidthStrings) {
    std::vector<uint8_t> b;
    for (char c : std::string("MS3D000000")) b.push_back(static_cast<uint8_t>(c));
    b.push_back('x');
    Reader r(b);
    char id[11];
    // The nonzero fill means the terminator in id[10] can only come from readString, so a buffer
    // needs one byte more than the field width.
    std::memset(id, 0x55, sizeof id);
    readString(r.data(), id, 10);
    EXPECT_STREQ(id, "MS3D000000");
    EXPECT_EQ(getPosition(), 10);

    std::vector<uint8_t> name = {'a', 'b', 'c', 0};
    // Bytes after the terminator are filler: the text ends at "abc", yet the cursor must cross all
    // 32 bytes or the next field would be read from the wrong place.
    name.resize(32, 'z');
    Reader n(name);
    char text[33];
    readString(n.data(), text, 32);
    EXPECT_STREQ(text, "abc");
    EXPECT_EQ(getPosition(), 32);

    readString(n.data(), text, 0);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(getPosition(), 32);
}

TEST(ByteReader, ReadsPastTheEndReturnZeroAndMarkTheOverrun) {
    Reader r({1, 2, 3});
    // Four bytes are wanted and three remain, so the result is 0 rather than a partial value, and
    // the cursor moves to the end, making the following one-byte read fail too.
    EXPECT_EQ(readInt(r.data()), 0);
    EXPECT_EQ(readOverrun(), 1);
    EXPECT_EQ(getPosition(), 3);
    EXPECT_EQ(readUnsignedByte(r.data()), 0);

    Reader s({1, 2, 3});
    EXPECT_EQ(readUnsignedShort(s.data()), 0x0201);
    EXPECT_EQ(readOverrun(), 0);
    EXPECT_EQ(readUnsignedShort(s.data()), 0);
    EXPECT_EQ(readOverrun(), 1);

    Reader t({'a', 'b', 'c'});
    char text[8] = "zzzzzzz";
    readString(t.data(), text, 4);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(readOverrun(), 1);

    Reader u({'a', 'b', 'c'});
    // A negative width is refused like a read past the end: it sets the mark, which the new Reader
    // had cleared.
    readString(u.data(), text, -1);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(readOverrun(), 1);

    Reader v({1, 2, 3, 4});
    // Four bytes are available, but a read from before the buffer must fail without touching
    // memory.
    setPosition(-2);
    EXPECT_EQ(readShort(v.data()), 0);
    EXPECT_EQ(readOverrun(), 1);
}

TEST(ByteReader, EachThreadHasItsOwnCursor) {
    std::vector<uint8_t> a(4000), b(4000);
    for (size_t i = 0; i < a.size(); ++i) {
        a[i] = static_cast<uint8_t>(i);
        b[i] = static_cast<uint8_t>(255 - (i & 0xFF));
    }
    // Size and position are set inside the lambda because they belong to the thread that runs it.
    // An overrun yields -1, which no sum of unsigned bytes can equal.
    auto sum = [](const std::vector<uint8_t>* bytes, long* out) {
        setDataSize(static_cast<int32_t>(bytes->size()));
        setPosition(0);
        long s = 0;
        for (size_t i = 0; i < bytes->size(); ++i) s += readUnsignedByte(bytes->data());
        *out = readOverrun() ? -1 : s;
    };
    long sa = 0, sb = 0;
    std::thread ta(sum, &a, &sa), tb(sum, &b, &sb);
    ta.join();
    tb.join();
    long ea = 0, eb = 0;
    for (uint8_t x : a) ea += x;
    for (uint8_t x : b) eb += x;
    EXPECT_EQ(sa, ea);
    EXPECT_EQ(sb, eb);
}

// The loaders read through the reader they are given: a load through a
// reader of its own leaves the thread's cursor, size and overrun mark as they
// were, stops its own reader where the thread's would have stopped, and gives
// the same record.
TEST(ByteReader, LoadsThroughTheirOwnReaderLeaveTheThreadsCursorAlone) {
    const std::vector<uint8_t> md2 = md2w::write(md2w::sampleModel());
    const std::vector<uint8_t> ms3d = ms3dw::write(ms3dw::sampleModel());
    const Md2LoadOptions md2Options = {1, 0, 1, 0};
    const Ms3dLoadOptions ms3dOptions = {static_cast<int32_t>(ms3d.size()), 1};

    Md2Model* a = static_cast<Md2Model*>(std::calloc(1, sizeof(Md2Model)));
    Md2Model* b = static_cast<Md2Model*>(std::calloc(1, sizeof(Md2Model)));
    ASSERT_EQ(md2LoadModelData(a, md2.data(), static_cast<int32_t>(md2.size()), &md2Options), MODEL_LOAD_OK);
    // Taken before the next load, which moves this same thread cursor.
    const int32_t md2End = getPosition();
    Ms3dModel* c = static_cast<Ms3dModel*>(std::calloc(1, sizeof(Ms3dModel)));
    Ms3dModel* d = static_cast<Ms3dModel*>(std::calloc(1, sizeof(Ms3dModel)));
    ASSERT_EQ(ms3dLoadModelData(c, ms3d.data(), static_cast<int32_t>(ms3d.size()), &ms3dOptions), MODEL_LOAD_OK);
    const int32_t ms3dEnd = getPosition();

    setDataSize(7);
    setPosition(5);
    readInt(md2.data());  // past the end: the cursor goes to 7, the overrun mark is set
    ByteReader r = byteReader::over(md2.data(), static_cast<int32_t>(md2.size()));
    EXPECT_EQ(md2LoadModelFrom(b, &r, &md2Options), MODEL_LOAD_OK);
    EXPECT_EQ(r.position, md2End);
    ByteReader q = byteReader::over(ms3d.data(), static_cast<int32_t>(ms3d.size()));
    EXPECT_EQ(ms3dLoadModelFrom(d, &q, &ms3dOptions), MODEL_LOAD_OK);
    EXPECT_EQ(q.position, ms3dEnd);
    EXPECT_EQ(getPosition(), 7);
    EXPECT_EQ(getDataSize(), 7);
    EXPECT_EQ(readOverrun(), 1);

    // The counts must match first, because the first record's counts set how many bytes are
    // compared in both.
    ASSERT_EQ(a->numFrames, b->numFrames);
    EXPECT_EQ(0, std::memcmp(a->frameData, b->frameData, 6 * sizeof(float) * a->numVertices * a->numFrames));
    ASSERT_EQ(c->numVertices, d->numVertices);
    EXPECT_EQ(0, std::memcmp(c->vertices, d->vertices, sizeof(Ms3dVertex) * c->numVertices));
    md2ReleaseModelData(a);
    md2ReleaseModelData(b);
    ms3dReleaseModelData(c);
    ms3dReleaseModelData(d);
}

}  // namespace
