#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Writes the small synthetic seed inputs of fuzz/corpus/: model files made
here (no third-party data), each followed by the fuzzers' control bytes
(testing/model_life.h). Run it again after changing it; the outputs are committed."""
import os
import struct

CONTROL = 32
here = os.path.dirname(os.path.abspath(__file__))


def text(s, n):
    b = s.encode("latin-1")[:n]
    return b + b"\0" * (n - len(b))


def ms3d(version=4, comments=True, extras_version=2, shadow_controls=b""):
    out = text("MS3D000000", 10) + struct.pack("<i", version)
    verts = [(-1, 0, 0, 0), (1, 0, 0, 0), (0, 2, 0, 1), (0, 1, 1, 255)]
    out += struct.pack("<H", len(verts))
    for x, y, z, bone in verts:
        out += struct.pack("<B3fBB", 0, x, y, z, bone, 1)
    tris = [(0, 1, 2), (0, 2, 3)]
    out += struct.pack("<H", len(tris))
    for a, b, c in tris:
        out += struct.pack("<H3H", 0, a, b, c)
        out += struct.pack("<9f", *([0, 0, 1] * 3))
        out += struct.pack("<3f", 0, 1, 0.5) + struct.pack("<3f", 0, 0, 1)
        out += struct.pack("<BB", 1, 0)
    groups = [("body", [0, 1], 0), ("none", [1], 255)]
    out += struct.pack("<H", len(groups))
    for name, idx, mat in groups:
        out += struct.pack("<B", 0) + text(name, 32) + struct.pack("<H", len(idx))
        out += b"".join(struct.pack("<H", i) for i in idx) + struct.pack("<B", mat)
    mats = [("skin", "skin.png"), ("metal", "metal.png"), ("again", "skin.png")]
    out += struct.pack("<H", len(mats))
    for name, tex in mats:
        out += text(name, 32) + struct.pack("<16f", *([0.5, 0.5, 0.5, 1.0] * 4))
        out += struct.pack("<ffB", 10.0, 0.75, 0) + text(tex, 128) + text("", 128)
    out += struct.pack("<ffi", 24.0, 0.0, 30)
    joints = [("root", "", 2, 2), ("arm", "root", 3, 1)]
    out += struct.pack("<H", len(joints))
    for name, parent, r, p in joints:
        out += struct.pack("<B", 0) + text(name, 32) + text(parent, 32)
        out += struct.pack("<3f", 0.1, 0.2, 0.3) + struct.pack("<3f", 0, 1, 0)
        out += struct.pack("<HH", r, p)
        for k in range(r):
            out += struct.pack("<4f", k * 0.5, 0.1 * k, 0.2, -0.3 * k)
        for k in range(p):
            out += struct.pack("<4f", k * 0.5, 0.0, 0.5 * k, 0.0)
    if comments:
        out += struct.pack("<i", 1)
        out += struct.pack("<i", 1) + struct.pack("<ii", 0, 5) + b"hello"
        out += struct.pack("<i", 1) + struct.pack("<ii", 2, 3) + b"mat"
        out += struct.pack("<i", 1) + struct.pack("<ii", 1, 4) + b"bone"
        out += struct.pack("<i", 1) + struct.pack("<i", 5) + b"model"
    if extras_version is not None:
        out += struct.pack("<i", extras_version)
        for _ in verts:
            out += bytes([1, 255, 255, 60, 40, 0])
            if extras_version == 2:
                out += struct.pack("<I", 7)
        out += struct.pack("<i", 1) + b"".join(struct.pack("<3f", 1, 0, 0) for _ in joints)
        out += struct.pack("<i", 1) + struct.pack("<fif", 1.0, 2, 0.5)
    return out


def md2(compressed=True, frames=3):
    verts = [(0, 0, 0, 0), (255, 0, 10, 5), (128, 255, 200, 161), (10, 20, 255, 42)]
    tris = [(0, 1, 2, 0, 1, 2), (0, 2, 3, 0, 2, 3)]
    st = [(0, 0), (64, 0), (64, 64), (0, 64)]
    skins = ["skin.pcx"]
    vsize = 4 if compressed else 13
    frame_size = 40 + vsize * len(verts)
    body = b"".join(text(s, 64) for s in skins)
    if compressed:
        body += b"".join(struct.pack("<hh", s, t) for s, t in st)
    else:
        body += b"".join(struct.pack("<ff", s / 64, t / 64) for s, t in st)
    body += b"".join(struct.pack("<6H", *t) for t in tris)
    for f in range(frames):
        body += struct.pack("<3f", 0.1, 0.1, 0.1 + 0.01 * f) + struct.pack("<3f", -5, -5, f)
        body += text("frame%d" % f, 16)
        for x, y, z, n in verts:
            x2 = (x + 17 * f) % 256
            if compressed:
                body += struct.pack("<4B", x2, y, z, n)
            else:
                body += struct.pack("<3fB", x2 * 0.1, y * 0.1, z * 0.1, n)
    offs = 68
    header = struct.pack("<4siii", b"IDP2", 8, 64, 64)
    header += struct.pack("<iiiiiii", frame_size, len(skins), len(verts), len(st), len(tris), 0, frames)
    header += struct.pack("<6i", offs, offs, offs, offs, offs, offs + len(body))
    return header + body


def md2_reordered(compressed=True, frames=3, gl_words=5):
    """md2() with its frames first, then GL commands, skins, texture
    coordinates and triangles, the header's offsets saying where each is."""
    plain = md2(compressed, frames)
    head = bytearray(plain[:68])
    counts = struct.unpack("<7i", plain[16:44])  # frame size, skins, vertices, st, tris, glcmds, frames
    frame_size, n_skins, _, n_st, n_tris, _, n_frames = counts
    sizes = [64 * n_skins, (4 if compressed else 8) * n_st, 12 * n_tris, frame_size * n_frames]
    parts, at = [], 68
    for size in sizes:
        parts.append(plain[at:at + size])
        at += size
    gl = struct.pack("<%di" % gl_words, *range(gl_words))
    order = [(3, parts[3]), (4, gl), (0, parts[0]), (1, parts[1]), (2, parts[2])]
    offsets, body = [0] * 5, b""
    for section, data in order:
        offsets[section] = 68 + len(body)
        body += data
    struct.pack_into("<i", head, 36, gl_words)
    struct.pack_into("<6i", head, 44, *offsets, 68 + len(body))
    return bytes(head) + body


def control(pattern):
    return bytes((pattern * (i + 1) + 7) & 0xFF for i in range(CONTROL))


def standard(ctrl):
    """Control bytes whose first bit keeps the standard MD2 variant."""
    return bytes([ctrl[0] & 0xFE]) + ctrl[1:]


def hostile(ctrl):
    """Control bytes that switch on the hostile arguments (kHostileMark)."""
    return ctrl[:-1] + b"\xa5"


def write(folder, name, data):
    with open(os.path.join(here, "corpus", folder, name), "wb") as f:
        f.write(data)


write("ms3d", "full-v4.ms3d", ms3d() + bytes(CONTROL))
write("ms3d", "full-v4-features.ms3d", ms3d() + b"\xff" * CONTROL)
write("ms3d", "full-v4-mixed.ms3d", ms3d() + control(0x35))
write("ms3d", "plain-v3.ms3d", ms3d(version=3, comments=False, extras_version=None) + control(0x5b))
write("ms3d", "extras-v1.ms3d", ms3d(extras_version=1) + control(0x71))
write("md2", "standard.md2", md2() + bytes(CONTROL))
write("md2", "standard-features.md2", md2() + b"\xfe" * CONTROL)
write("md2", "standard-mixed.md2", md2() + standard(control(0x34)))
write("md2", "float.md2", md2(compressed=False) + b"\x01" + control(0x35)[1:])
write("md2", "one-frame.md2", md2(frames=1) + standard(control(0x62)))
write("md2", "reordered.md2", md2_reordered() + standard(control(0x4d)))
write("ms3d", "hostile-full-v4.ms3d", ms3d() + hostile(b"\xff" * CONTROL))
write("ms3d", "hostile-mixed.ms3d", ms3d() + hostile(control(0x2d)))
write("md2", "hostile-standard.md2", md2() + hostile(standard(b"\xfe" * CONTROL)))
write("md2", "hostile-mixed.md2", md2() + hostile(standard(control(0x3b))))
