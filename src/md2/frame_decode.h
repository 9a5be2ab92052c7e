// SPDX-License-Identifier: Apache-2.0
// Decoding of one MD2 frame's vertices into the frame block (md2/loader.cpp
// allocates the block and walks the frames).
//
// A frame's positions (numVertices x 3 floats, library axes (X, Z, -Y)) are
// followed by its normals (the same count), and the decoders write a few
// floats past each element with four-float stores: the last normal's fourth
// float lands on the next frame's first position, or on the four floats of
// padding after the block's last frame. They fold the frame's box as the
// per-vertex definition does (the maximum takes p when p > max, the minimum
// unless p > min, from the seeds 65535 and -65535), bit for bit.
//
// The standard variant (a byte per axis and a normal index per vertex) has
// several forms, one per instruction set (math/kernel_forms.h): plain
// everywhere, four vertices a step with SSE2 on x86 and with NEON on
// AArch64, eight a step with AVX2 on x86 processors that have it. The loads
// use md2StandardDecoder(), the widest form the processor runs, chosen once;
// md2DecodeForms lists every form of the build for the tests. The float
// variant has one form.
#ifndef MODEL_MD2_FRAME_DECODE_H
#define MODEL_MD2_FRAME_DECODE_H

#include <cstddef>
#include <cstdint>

#include "math/kernel_forms.h"
#include "math/lanes4.h"

// Bytes of a frame's header: scale, translate (three floats each) and a
// 16-byte name.
constexpr int64_t kMd2FrameHeaderBytes = 40;

// The normal table in library axes, one four-float value per entry (the
// fourth lane 0): (nx, nz, ny), or (nx, nz, -ny) with reverseNormal. Entries
// 162 to 255 are zero, so that a bad index read from a byte stays inside the
// table until the frame is rejected.
void md2NormalTable(int reverseNormal, lanes4::f4 table[256]);

// Reads a frame's header at p (which has kMd2FrameHeaderBytes bytes): scale
// and translate into header[0..2] and header[3..5], the name up to its first
// NUL (16 bytes at most) then a NUL into name[17]. Returns p past the header.
const uint8_t* md2FrameHeader(const uint8_t* p, char name[17], float header[6]);

// Decodes numVertices entries at entry into positions vo and normals no,
// and the frame's box into *low and *high (lanes 0 to 2). Returns false on a
// normal index outside the table; vo and no are then partly written.
typedef bool (*Md2StandardDecode)(const uint8_t* entry, int32_t numVertices, const float header[6],
                                  const lanes4::f4 table[256], float* vo, float* no, lanes4::f4* low, lanes4::f4* high);

struct Md2DecodeForm {
    kernelforms::Isa isa;
    Md2StandardDecode decode;
};

// Every form of the standard variant's decode in this build, the plain one
// first; *count receives their number. Only those with kernelforms::runs(isa)
// may be called.
const Md2DecodeForm* md2DecodeForms(size_t* count);
// The form the loads use: the widest the processor runs, chosen at the first
// call.
Md2StandardDecode md2StandardDecoder();

// The float variant (three little-endian floats and a normal index per
// vertex, 13 bytes), value by value.
bool md2DecodeFloatFrame(const uint8_t* entry, int32_t numVertices, const lanes4::f4 table[256], float* vo, float* no,
                         lanes4::f4* low, lanes4::f4* high);

#endif
