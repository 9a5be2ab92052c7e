// SPDX-License-Identifier: Apache-2.0
// MD2 as glTF: frame 0 as the mesh, one morph target per frame, and the
// animations as one-hot weights (sparse) over the frames they show.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "export/export_context.h"
#include "export/json_writer.h"

namespace {

// The most morph targets one mesh carries (what Filament takes). A longer
// file is split into meshes of this many frames, each starting at the last
// frame of the one before, so that the two frames a blend needs are always
// in one mesh.
const int32_t kTargetsPerMesh = 256;
// Neighbouring meshes share one frame, so mesh m starts at frame 255 * m: mesh 0 holds frames 0 to
// 255, and mesh 1 starts at 255 again.
const int32_t kMeshStep = kTargetsPerMesh - 1;

// The mesh that shows the blend from this frame to the next. A shared frame counts for the later
// mesh, and the clamp keeps the file's last frame in the last mesh: with 511 frames in 2 meshes,
// frame 255 gives 1, and frame 510 gives 510 / 255 = 2, brought back to 1.
int32_t meshOfFrame(int32_t frame, int32_t meshes) { return std::min(frame / kMeshStep, meshes - 1); }

// The texture coordinates are compared as the bits of the floats, so only exactly equal pairs
// share a vertex (0 and -0 stay apart).
struct Corner {
    int32_t vertex;
    uint32_t uv[2];
    bool operator<(const Corner& o) const {
        if (vertex != o.vertex) return vertex < o.vertex;
        if (uv[0] != o.uv[0]) return uv[0] < o.uv[0];
        return uv[1] < o.uv[1];
    }
};

struct Range {
    std::string name;
    int32_t first, count;  // frames first .. first + count - 1
};

}  // namespace

// Each step uses indices returned by the ones before it, so the order is fixed: accessors,
// targets, material, meshes with their nodes, animations. A non-finite position sets the status
// and returns before anything is added to the document; a model without triangles returns with the
// status unchanged.
void gltfWriteMd2(ExportContext* cx) {
    const Md2Model* model = cx->asset->md2;
    GltfDocument& doc = cx->doc;
    const bool quantize = cx->options->quantize != 0;
    const int32_t frames = model->numFrames;
    // The frames after the first are divided into steps of 255, rounded up: 511 frames give (510 +
    // 254) / 255 = 2 meshes, 512 give 765 / 255 = 3.
    const int32_t meshes = frames <= kTargetsPerMesh ? 1 : (frames - 1 + kMeshStep - 1) / kMeshStep;

    // The corners: one vertex per pair of MD2 vertex and texture coordinates,
    // in the order the triangles first use them, each triangle written as
    // corners 0, 2, 1 (the library's front face is clockwise).
    std::map<Corner, uint32_t> seen;
    std::vector<int32_t> source;  // MD2 vertex of each glTF vertex
    std::vector<float> uv;
    std::vector<uint32_t> idx;
    for (int32_t t = 0; t < model->numTriangles; ++t) {
        static const int kOrder[3] = {0, 2, 1};
        for (int c : kOrder) {
            float st[2] = {model->triangleTexCoords[6 * t + 2 * c], model->triangleTexCoords[6 * t + 2 * c + 1]};
            // Done before the bits are taken, so that coordinates that are not finite share the
            // key of 0 and do not set notFinite later.
            for (float& x : st)
                if (!std::isfinite(x)) x = 0.0f;
            Corner key{model->triangles[t].vertexIndex[c], {0, 0}};
            std::memcpy(key.uv, st, sizeof st);
            auto found = seen.find(key);
            if (found != seen.end()) {
                idx.push_back(found->second);
                continue;
            }
            // source and uv grow together, one entry per new corner, so the size of source is the
            // next index.
            uint32_t at = static_cast<uint32_t>(source.size());
            seen.emplace(key, at);
            idx.push_back(at);
            source.push_back(key.vertex);
            uv.insert(uv.end(), st, st + 2);
        }
    }
    const int32_t count = static_cast<int32_t>(source.size());
    if (count == 0) return;
    // f is a frame and v a glTF vertex, which source turns into the MD2 vertex. The result points
    // at x and is indexed with 0 to 2, so y and z have to follow x directly in memory.
    auto positionOf = [&](int32_t f, int32_t v) { return &model->frames[f].vertices[source[v]].x; };
    auto normalOf = [&](int32_t f, int32_t v) { return &model->frames[f].normals[source[v]].x; };
    // The comparisons further down would pass over a NaN without a trace, so every frame is
    // checked first, for the vertices that triangles use.
    for (int32_t f = 0; f < frames; ++f)
        for (int32_t v = 0; v < count; ++v)
            for (int c = 0; c < 3; ++c)
                if (!std::isfinite(positionOf(f, v)[c])) {
                    cx->status = MODEL_EXPORT_ERROR_NOT_FINITE;
                    cx->message = "a frame position is not a finite number";
                    return;
                }

    // Quantised targets: position deltas as 16-bit integers of `unit`
    // (the mesh nodes scale by it, so the base is stored divided by it).
    double maxDelta = 0.0;
    float lo[3], hi[3];
    for (int c = 0; c < 3; ++c) lo[c] = hi[c] = positionOf(0, 0)[c];
    for (int32_t f = 0; f < frames; ++f)
        for (int32_t v = 0; v < count; ++v)
            for (int c = 0; c < 3; ++c) {
                float p = positionOf(f, v)[c];
                maxDelta = std::max(maxDelta, std::fabs(static_cast<double>(p) - positionOf(0, v)[c]));
                if (f == 0) lo[c] = std::min(lo[c], p), hi[c] = std::max(hi[c], p);
            }
    // The diagonal of the box around frame 0; the other frames do not count.
    cx->modelSize = std::sqrt((static_cast<double>(hi[0]) - lo[0]) * (static_cast<double>(hi[0]) - lo[0]) +
                              (static_cast<double>(hi[1]) - lo[1]) * (static_cast<double>(hi[1]) - lo[1]) +
                              (static_cast<double>(hi[2]) - lo[2]) * (static_cast<double>(hi[2]) - lo[2]));
    // One unit serves all frames and axes, because a single node scale has to undo it. A largest
    // delta of 32.767 gives a unit of 0.001, and a delta of 0.5 is then stored as 500. When
    // nothing moves the unit is 1, which avoids a division by zero.
    const float unit = quantize && maxDelta > 0.0 ? static_cast<float>(maxDelta / 32767.0) : 1.0f;

    std::vector<float> base(static_cast<size_t>(count) * 3), normals(static_cast<size_t>(count) * 3);
    for (int32_t v = 0; v < count; ++v)
        for (int c = 0; c < 3; ++c) {
            // The node scale multiplies the base and the deltas alike, so the base has to be
            // divided by the same unit.
            base[3 * v + c] = quantize ? positionOf(0, v)[c] / unit : positionOf(0, v)[c];
            normals[3 * v + c] = normalOf(0, v)[c];
        }
    // glTF demands min and max for POSITION but not for the other attributes.
    const int32_t posAccessor = doc.addFloatAccessor(base.data(), count, 3, kGltfArrayBuffer, true);
    const int32_t nrmAccessor = doc.addFloatAccessor(normals.data(), count, 3, kGltfArrayBuffer, false);
    const int32_t uvAccessor = doc.addFloatAccessor(uv.data(), count, 2, kGltfArrayBuffer, false);
    std::vector<uint16_t> narrow(idx.begin(), idx.end());
    const int32_t indices =
        count <= 65536 ? doc.addAccessor(doc.addView(narrow.data(), narrow.size() * 2, 0, kGltfElementArrayBuffer),
                                         kGltfUnsignedShort, static_cast<int32_t>(idx.size()), "SCALAR", false, "")
                       : doc.addAccessor(doc.addView(idx.data(), idx.size() * 4, 0, kGltfElementArrayBuffer),
                                         kGltfUnsignedInt, static_cast<int32_t>(idx.size()), "SCALAR", false, "");

    // One target per frame: POSITION and NORMAL deltas from frame 0 (frame
    // 0's own are zero: accessors without data).
    std::vector<std::pair<int32_t, int32_t>> targets(static_cast<size_t>(frames));
    for (int32_t f = 0; f < frames; ++f) {
        if (f == 0 && !quantize) {
            // Frame 0's deltas are zero; one accessor serves as both.
            std::vector<float> zero(static_cast<size_t>(count) * 3, 0.0f);
            // minMax is set because the accessor also serves as a POSITION.
            int32_t both = doc.addFloatAccessor(zero.data(), count, 3, kGltfArrayBuffer, true);
            targets[0] = {both, both};
            continue;
        }
        std::vector<float> dp(static_cast<size_t>(count) * 3), dn(static_cast<size_t>(count) * 3);
        for (int32_t v = 0; v < count; ++v)
            for (int c = 0; c < 3; ++c) {
                dp[3 * v + c] = positionOf(f, v)[c] - positionOf(0, v)[c];
                dn[3 * v + c] = normalOf(f, v)[c] - normalOf(0, v)[c];
            }
        if (!quantize) {
            // A braced list is evaluated left to right, so the POSITION accessor always gets the
            // lower index and the output stays the same from run to run.
            targets[f] = {doc.addFloatAccessor(dp.data(), count, 3, kGltfArrayBuffer, true),
                          doc.addFloatAccessor(dn.data(), count, 3, kGltfArrayBuffer, false)};
            continue;
        }
        // Four slots per vertex, the last left at 0: glTF wants vertex attributes to start at
        // multiples of 4 bytes, so three shorts take 8 bytes and three signed bytes take 4.
        std::vector<int16_t> qp(static_cast<size_t>(count) * 4, 0);
        std::vector<int8_t> qn(static_cast<size_t>(count) * 4, 0);
        // Each bound starts at the opposite limit, so the first vertex replaces it; there is at
        // least one vertex here.
        int32_t qlo[3] = {32767, 32767, 32767}, qhi[3] = {-32767, -32767, -32767};
        for (int32_t v = 0; v < count; ++v)
            for (int c = 0; c < 3; ++c) {
                double q = std::round(dp[3 * v + c] / static_cast<double>(unit));
                // unit was rounded to a float, so the largest delta may not come out at exactly
                // 32767; the clamp keeps the value inside 16 bits before the casts.
                int32_t qi = static_cast<int32_t>(std::max(-32767.0, std::min(32767.0, q)));
                qp[4 * v + c] = static_cast<int16_t>(qi);
                qlo[c] = std::min(qlo[c], qi), qhi[c] = std::max(qhi[c], qi);
                // A normalised signed byte stands for its value / 127: a delta of 0.5 gives 63.5,
                // stored as 64. Deltas beyond 1 either way are held to the limit.
                double n = std::max(-1.0, std::min(1.0, static_cast<double>(dn[3 * v + c])));
                qn[4 * v + c] = static_cast<int8_t>(std::lround(n * 127.0));
            }
        JsonWriter mm;
        // min and max are the stored integers, not scaled by unit, since glTF compares them with
        // the raw data.
        mm.beginObject().key("min").beginArray().value(qlo[0]).value(qlo[1]).value(qlo[2]).endArray();
        mm.key("max").beginArray().value(qhi[0]).value(qhi[1]).value(qhi[2]).endArray().endObject();
        int32_t pv = doc.addView(qp.data(), qp.size() * 2, 8, kGltfArrayBuffer);
        int32_t nv = doc.addView(qn.data(), qn.size(), 4, kGltfArrayBuffer);
        targets[f] = {doc.addAccessor(pv, kGltfShort, count, "VEC3", false, mm.text().substr(1, mm.text().size() - 2)),
                      doc.addAccessor(nv, kGltfByte, count, "VEC3", true, "")};
    }
    // Core glTF allows only floats for POSITION and NORMAL, so a reader that does not know the
    // extension has to be told to refuse the file.
    if (quantize) doc.use("KHR_mesh_quantization", true);

    int32_t material = -1;
    {
        // The model is written with one material, and its image is the one given for group 0.
        const ModelExportImage* image = gltfImageForGroup(cx->options, 0);
        JsonWriter w;
        w.beginObject().key("name").value("skin").key("pbrMetallicRoughness").beginObject();
        if (image != nullptr)
            w.key("baseColorTexture").beginObject().key("index").value(gltfAddTexture(&doc, image)).endObject();
        w.key("metallicFactor").value(0.0f).key("roughnessFactor").value(1.0f).endObject().endObject();
        doc.materials.push_back(w.text());
        material = static_cast<int32_t>(doc.materials.size() - 1);
    }

    // The meshes and their nodes (node m shows mesh m; with several, all but
    // the first start hidden).
    const int32_t firstNode = static_cast<int32_t>(doc.nodes.size());
    for (int32_t m = 0; m < meshes; ++m) {
        const int32_t from = m * kMeshStep;
        // Only the last mesh can be shorter: 300 frames give 0 to 255 and 255 to 299.
        const int32_t to = std::min(frames, from + kTargetsPerMesh);
        JsonWriter w;
        w.beginObject().key("name").value(
            meshes == 1 ? std::string("model") : "frames " + std::to_string(from) + "-" + std::to_string(to - 1));
        w.key("primitives").beginArray().beginObject().key("attributes").beginObject();
        // The meshes share the base attributes and the indices and differ only in their targets,
        // so a split repeats no vertex data.
        w.key("POSITION").value(posAccessor).key("NORMAL").value(nrmAccessor).key("TEXCOORD_0").value(uvAccessor);
        w.endObject().key("indices").value(indices).key("material").value(material).key("targets").beginArray();
        for (int32_t f = from; f < to; ++f) {
            w.beginObject().key("POSITION").value(targets[f].first).key("NORMAL").value(targets[f].second);
            w.endObject();
        }
        w.endArray().endObject().endArray().endObject();
        doc.meshes.push_back(w.text());
        JsonWriter n;
        n.beginObject().key("name").value(meshes == 1 ? std::string("model") : "frames " + std::to_string(from));
        n.key("mesh").value(static_cast<int32_t>(doc.meshes.size() - 1));
        // A hidden mesh is scaled to nothing. The first one carries unit, which undoes the
        // division of the base; if unit is 1 the scale is left out, as that is glTF's default.
        float scale = m == 0 ? unit : 0.0f;
        if (scale != 1.0f) {
            float s[3] = {scale, scale, scale};
            n.key("scale").floats(s, 3);
        }
        n.endObject();
        doc.nodes.push_back(n.text());
        doc.sceneNodes.push_back(static_cast<int32_t>(doc.nodes.size() - 1));
    }

    // The animations: all frames, the file's clips, the caller's.
    std::vector<Range> ranges{{"all", 0, frames}};
    for (int32_t i = 0; i < cx->asset->numClips; ++i) {
        const ModelClip& c = cx->asset->clips[i];
        int32_t first = static_cast<int32_t>(c.firstFrame);
        ranges.push_back({c.name, first, static_cast<int32_t>(c.lastFrame) - first + 1});
    }
    for (int32_t i = 0; i < cx->options->clipCount; ++i) {
        const ModelClip& c = cx->options->clips[i];
        // Rounded inward to whole frames: 2.5 to 7.2 becomes 3 to 7, a count of 5. A clip between
        // two frames, such as 2.2 to 2.8, gives 3 and 2 and is dropped.
        int32_t first = static_cast<int32_t>(std::ceil(c.firstFrame));
        int32_t last = static_cast<int32_t>(std::floor(c.lastFrame));
        if (last >= first) ranges.push_back({c.name, first, last - first + 1});
    }
    const float fps = cx->asset->framesPerSecond;
    for (const Range& r : ranges) {
        // Key k at k / fps shows frame first + k, and the last frame stays one
        // more step before a loop starts again.
        const int32_t keys = r.count + 1;
        std::vector<float> times(static_cast<size_t>(keys));
        std::vector<int32_t> shown(static_cast<size_t>(keys));
        for (int32_t k = 0; k < keys; ++k) {
            // Each time is computed from k on its own, so rounding errors do not add up along the
            // animation.
            times[k] = static_cast<float>(static_cast<double>(k) / fps);
            // With first 40 and count 6 there are 7 keys: k = 0 to 5 show frames 40 to 45, and k =
            // 6 shows 45 again.
            shown[k] = r.first + std::min(k, r.count - 1);
        }
        // All samplers of this animation share these times; glTF demands min and max on a
        // sampler's input.
        const int32_t input = doc.addFloatAccessor(times.data(), keys, 1, 0, true);
        JsonWriter samplers, channels;
        samplers.beginArray();
        channels.beginArray();
        int32_t s = 0;
        for (int32_t m = 0; m < meshes; ++m) {
            const int32_t from = m * kMeshStep;
            const int32_t targetsHere = std::min(frames, from + kTargetsPerMesh) - from;
            std::vector<uint32_t> at;
            std::vector<float> ones;
            // A shared frame passes this test in both meshes: mesh 0 needs its weight for frame
            // 255 to finish the blend from 254, and mesh 1 needs it to start the next.
            for (int32_t k = 0; k < keys; ++k)
                if (shown[k] >= from && shown[k] < from + targetsHere) {
                    // The weights of key k fill the block starting at k * targetsHere: key 2
                    // showing frame 10 in a mesh of 256 targets lands at 2 * 256 + 10 = 522. A key
                    // adds at most one entry and k rises, so the indices ascend as a sparse
                    // accessor needs.
                    at.push_back(static_cast<uint32_t>(k * targetsHere + (shown[k] - from)));
                    ones.push_back(1.0f);
                }
            const int32_t output = doc.addSparseFloats(keys * targetsHere, 1, at, ones);
            samplers.beginObject().key("input").value(input).key("output").value(output);
            samplers.key("interpolation").value("LINEAR").endObject();
            // s runs in step with the sampler objects, so each channel names the sampler written
            // just before it.
            channels.beginObject().key("sampler").value(s++).key("target").beginObject();
            channels.key("node").value(firstNode + m).key("path").value("weights").endObject().endObject();
            if (meshes > 1) {
                // Shown from each key whose step toward the next blends two
                // frames of this mesh.
                std::vector<float> scale(static_cast<size_t>(keys) * 3);
                for (int32_t k = 0; k < keys; ++k) {
                    // Frame 254 still belongs to mesh 0, which blends it toward 255; from the key
                    // of 255 on, mesh 1 shows. The visible value is unit and not 1, because the
                    // channel replaces the node's own scale.
                    float v = meshOfFrame(shown[k], meshes) == m ? unit : 0.0f;
                    scale[3 * k] = scale[3 * k + 1] = scale[3 * k + 2] = v;
                }
                const int32_t so = doc.addFloatAccessor(scale.data(), keys, 3, 0, false);
                samplers.beginObject().key("input").value(input).key("output").value(so);
                // With LINEAR the two meshes would shrink and grow into each other at a change
                // instead of swapping at the key.
                samplers.key("interpolation").value("STEP").endObject();
                channels.beginObject().key("sampler").value(s++).key("target").beginObject();
                channels.key("node").value(firstNode + m).key("path").value("scale").endObject().endObject();
            }
        }
        samplers.endArray();
        channels.endArray();
        JsonWriter w;
        w.beginObject().key("name").value(r.name).key("channels").raw(channels.text());
        w.key("samplers").raw(samplers.text()).endObject();
        doc.animations.push_back(w.text());
    }
}
