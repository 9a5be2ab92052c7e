// SPDX-License-Identifier: Apache-2.0
// MS3D as glTF: the groups as primitives of one skinned mesh, the joints as
// nodes with a skin, the materials, and the animations as joint curves
// (resample.h).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "export/export_context.h"
#include "export/json_writer.h"
#include "export/resample.h"
#include "ms3d/skinning.h"

namespace {

// Turns an MS3D model into a mesh with one primitive per non-empty group, a node per joint, a skin
// and animations. gltfWriteMs3d checks and measures the positions, decides how vertices without a
// joint are bound, and passes that to writeMesh in a Skinning; then it adds nodes and skin and
// calls writeAnimations. Node order matters: node j has to be joint j, with the extra root right
// after the joints, because the skin and the curves use joint numbers as node indices. The model
// size has to be known before the animations, whose error bound scales with it.
struct CornerKey {
    uint32_t vertex;
    uint32_t bits[5];  // normal, texture coordinates
    bool operator==(const CornerKey& o) const {
        return vertex == o.vertex && std::memcmp(bits, o.bits, sizeof bits) == 0;
    }
};

// Equal keys give equal hashes, as the map needs; a collision costs only time, since operator==
// decides. Vertex numbers follow the order of insertion and the map is not iterated, so the hash
// has no effect on the output.
struct CornerHash {
    size_t operator()(const CornerKey& k) const {
        size_t h = k.vertex * 0x9E3779B97F4A7C15ull;
        for (uint32_t b : k.bits) h = (h ^ b) * 0x100000001B3ull;
        return h;
    }
};

// Copied with memcpy because C++ does not allow a float to be read through an integer pointer. 0
// and -0 have different bits and so make different corners.
uint32_t bitsOf(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// An infinity takes `otherwise` too, rather than being held to 0 or 1.
float clamp01(float v, float otherwise) { return std::isfinite(v) ? std::min(1.0f, std::max(0.0f, v)) : otherwise; }

// The glTF material of a group's MS3D material (null: none) and image.
std::string materialJson(const Ms3dModel* model, const Ms3dMaterial* m, int32_t texture) {
    JsonWriter w;
    w.beginObject();
    if (m != nullptr) w.key("name").value(m->name);
    // White and fully rough remain when m is null, so a group with just an image shows its texture
    // untinted.
    float color[4] = {1, 1, 1, 1};
    // A shininess of 32 gives 1 - 32 / 128 = 0.75; one that is not finite leaves 1.
    float roughness = 1.0f;
    if (m != nullptr) {
        for (int c = 0; c < 3; ++c) color[c] = clamp01(m->diffuse[c], 1.0f);
        // The file's transparency is used as alpha as it stands: 1 is opaque.
        color[3] = clamp01(m->transparency, 1.0f);
        // Shininess 0..128 (the exponent of the file's specular term) read as
        // smoothness.
        if (std::isfinite(m->shininess)) roughness = 1.0f - std::min(128.0f, std::max(0.0f, m->shininess)) / 128.0f;
    }
    w.key("pbrMetallicRoughness").beginObject().key("baseColorFactor").floats(color, 4);
    if (texture >= 0) w.key("baseColorTexture").beginObject().key("index").value(texture).endObject();
    w.key("metallicFactor").value(0.0f).key("roughnessFactor").value(roughness).endObject();
    if (m != nullptr) {
        float emissive[3];
        for (int c = 0; c < 3; ++c) emissive[c] = clamp01(m->emissive[c], 0.0f);
        // Black is glTF's default, so the factor is written only when some channel is above 0.
        if (emissive[0] > 0 || emissive[1] > 0 || emissive[2] > 0) w.key("emissiveFactor").floats(emissive, 3);
        // For an opaque material alphaMode is left out, which glTF reads as OPAQUE.
        if (color[3] < 1.0f) {
            // Transparency mode 1 tests alpha against the reference; the others blend.
            if (model->transparencyMode == 1) {
                // 0.5 is also glTF's own default cutoff; it is used when the reference is not
                // finite.
                w.key("alphaMode").value("MASK").key("alphaCutoff").value(clamp01(model->alphaRef, 0.5f));
            } else {
                w.key("alphaMode").value("BLEND");
            }
        }
    }
    w.endObject();
    return w.text();
}

// Settled by gltfWriteMs3d before writeMesh runs. The joint list of the skin, written later, has
// to agree with it, as the vertices already hold indices into that list.
struct Skinning {
    bool skinned = false;  // the model has joints
    int32_t staticJoint = -1;  // skin joint of the vertices no joint moves, -1 when none
    bool wideJoints = false;  // joint indices need 16 bits
};

// The influences of a vertex as glTF takes them: distinct joints, weights
// over their sum; the rest joint 0 weight 0.
void vertexJoints(const Ms3dModel* model, const Ms3dVertex* v, const Skinning& skin, uint16_t joints[4],
                  float weights[4]) {
    uint8_t j[4];
    float w[4];
    int32_t n = ms3dVertexInfluences(v, model->numJoints, j, w);
    for (int k = 0; k < 4; ++k) joints[k] = 0, weights[k] = 0.0f;
    if (n == 0) {
        // staticJoint is set whenever this is reached: gltfWriteMs3d has looked for such vertices
        // with the same ms3dVertexInfluences call.
        joints[0] = static_cast<uint16_t>(skin.staticJoint);
        weights[0] = 1.0f;
        return;
    }
    // m counts the distinct joints so far. Joints 3, 5, 3 with weights 0.5, 0.25, 0.25 become 3
    // and 5 with 0.75 and 0.25, since glTF does not allow a joint twice with weight on one vertex.
    int32_t m = 0;
    for (int32_t k = 0; k < n; ++k) {
        int32_t at = 0;
        while (at < m && joints[at] != j[k]) ++at;
        if (at == m) joints[m++] = j[k];
        weights[at] += w[k];
    }
    // glTF wants the weights of a vertex to add up to 1.
    float sum = 0.0f;
    for (int32_t k = 0; k < m; ++k) sum += weights[k];
    for (int32_t k = 0; k < m; ++k) weights[k] /= sum;
}

// *meshOut is written only if at least one group has triangles; otherwise the caller's -1 stands
// and no mesh node is added. Vertices are shared within a group but not between groups, as each
// primitive gets its own accessors.
void writeMesh(ExportContext* cx, const Skinning& skin, int32_t* meshOut) {
    const Ms3dModel* model = cx->asset->ms3d;
    GltfDocument& doc = cx->doc;
    // One glTF material per pair of MS3D material and image, in the order
    // groups first use them.
    std::vector<std::pair<int32_t, int32_t>> materialKeys;
    JsonWriter mesh;
    mesh.beginObject().key("name").value("model").key("primitives").beginArray();
    int32_t primitives = 0;
    for (int32_t g = 0; g < model->numGroups; ++g) {
        const Ms3dGroup* group = &model->groups[g];
        if (group->numTriangles == 0) continue;
        std::unordered_map<CornerKey, uint32_t, CornerHash> seen;
        std::vector<float> pos, nrm, uv, wts;
        std::vector<uint16_t> jts;
        std::vector<uint32_t> idx;
        for (int32_t t = 0; t < group->numTriangles; ++t) {
            // The group lists triangles by their index in the model, while its texture coordinates
            // below are indexed by t, the position within the group.
            const Ms3dTriangle* tri = &model->triangles[group->triangleIndices[t]];
            for (int c = 0; c < 3; ++c) {
                float n[3] = {tri->vertexNormals[c][0], tri->vertexNormals[c][1], tri->vertexNormals[c][2]};
                // Computed in double so that squaring very small or very large floats neither
                // vanishes nor overflows. The test below is written as !(len > 1e-12) so that a
                // NaN length fails it as well.
                double len = std::sqrt(static_cast<double>(n[0]) * n[0] + static_cast<double>(n[1]) * n[1] +
                                       static_cast<double>(n[2]) * n[2]);
                if (!(len > 1e-12) || !std::isfinite(len)) {
                    n[0] = 0, n[1] = 1, n[2] = 0;  // no direction given: glTF needs one
                } else if (std::fabs(len - 1.0) > 1e-6) {
                    // Normals already within 1e-6 of unit length skip this and keep their exact
                    // bits.
                    for (float& x : n) x = static_cast<float>(x / len);
                }
                float st[2] = {group->texCoords[6 * t + 2 * c], group->texCoords[6 * t + 2 * c + 1]};
                for (float& x : st)
                    if (!std::isfinite(x)) x = 0.0f;
                // Built from the repaired normal and coordinates, so corners that differ only in
                // what was repaired share one vertex.
                CornerKey key{tri->vertexIndices[c],
                              {bitsOf(n[0]), bitsOf(n[1]), bitsOf(n[2]), bitsOf(st[0]), bitsOf(st[1])}};
                auto found = seen.find(key);
                if (found != seen.end()) {
                    idx.push_back(found->second);
                    continue;
                }
                // pos holds three floats per vertex, so this is the next free index; it has to be
                // taken before pos grows.
                uint32_t at = static_cast<uint32_t>(pos.size() / 3);
                seen.emplace(key, at);
                idx.push_back(at);
                const Ms3dVertex* v = &model->vertices[tri->vertexIndices[c]];
                pos.insert(pos.end(), v->vertex, v->vertex + 3);
                nrm.insert(nrm.end(), n, n + 3);
                uv.insert(uv.end(), st, st + 2);
                if (skin.skinned) {
                    uint16_t j[4];
                    float w[4];
                    vertexJoints(model, v, skin, j, w);
                    jts.insert(jts.end(), j, j + 4);
                    wts.insert(wts.end(), w, w + 4);
                }
            }
        }
        const int32_t count = static_cast<int32_t>(pos.size() / 3);
        JsonWriter attrs;
        attrs.beginObject();
        attrs.key("POSITION").value(doc.addFloatAccessor(pos.data(), count, 3, kGltfArrayBuffer, true));
        attrs.key("NORMAL").value(doc.addFloatAccessor(nrm.data(), count, 3, kGltfArrayBuffer, false));
        attrs.key("TEXCOORD_0").value(doc.addFloatAccessor(uv.data(), count, 2, kGltfArrayBuffer, false));
        if (skin.skinned) {
            int32_t view;
            if (skin.wideJoints) {
                view = doc.addView(jts.data(), jts.size() * 2, 0, kGltfArrayBuffer);
            } else {
                // Without wideJoints every skin joint index is at most 255, so the narrowing loses
                // nothing.
                std::vector<uint8_t> narrow(jts.begin(), jts.end());
                view = doc.addView(narrow.data(), narrow.size(), 0, kGltfArrayBuffer);
            }
            attrs.key("JOINTS_0")
                .value(doc.addAccessor(view, skin.wideJoints ? kGltfUnsignedShort : kGltfUnsignedByte, count, "VEC4",
                                       false, ""));
            attrs.key("WEIGHTS_0").value(doc.addFloatAccessor(wts.data(), count, 4, kGltfArrayBuffer, false));
        }
        attrs.endObject();
        int32_t indices;
        if (count <= 65536) {
            std::vector<uint16_t> narrow(idx.begin(), idx.end());
            indices = doc.addAccessor(doc.addView(narrow.data(), narrow.size() * 2, 0, kGltfElementArrayBuffer),
                                      kGltfUnsignedShort, static_cast<int32_t>(idx.size()), "SCALAR", false, "");
        } else {
            indices = doc.addAccessor(doc.addView(idx.data(), idx.size() * 4, 0, kGltfElementArrayBuffer),
                                      kGltfUnsignedInt, static_cast<int32_t>(idx.size()), "SCALAR", false, "");
        }
        mesh.beginObject().key("attributes").raw(attrs.text()).key("indices").value(indices);
        // An index past the end counts as no material, and so does a negative one, by the mi >= 0
        // tests below.
        const int32_t mi = group->materialIndex < model->numMaterials ? group->materialIndex : -1;
        const ModelExportImage* image = gltfImageForGroup(cx->options, g);
        const int32_t texture = image != nullptr ? gltfAddTexture(&doc, image) : -1;
        if (mi >= 0 || texture >= 0) {
            std::pair<int32_t, int32_t> key{mi, texture};
            auto at = std::find(materialKeys.begin(), materialKeys.end(), key);
            // materialKeys and doc.materials grow together, so a position in one is the index in
            // the other. That holds only if the document had no materials when writeMesh began.
            if (at == materialKeys.end()) {
                at = materialKeys.insert(at, key);
                doc.materials.push_back(materialJson(model, mi >= 0 ? &model->materials[mi] : nullptr, texture));
            }
            mesh.key("material").value(static_cast<int32_t>(at - materialKeys.begin()));
        }
        mesh.endObject();
        ++primitives;
    }
    mesh.endArray().endObject();
    if (primitives == 0) return;
    doc.meshes.push_back(mesh.text());
    *meshOut = static_cast<int32_t>(doc.meshes.size() - 1);
}

// Turns the joint's three rotation angles into a quaternion in the order x, y, z, w, which is how
// glTF stores it.
void quatOf(const Ms3dJoint* joint, float out[4]) {
    quat4f q;
    AngleQuaternion(vector3f{joint->rotation[0], joint->rotation[1], joint->rotation[2]}, &q);
    out[0] = q.x, out[1] = q.y, out[2] = q.z, out[3] = q.w;
}

// Writes one sampler and one channel per curve, in the same order, so channel s uses sampler s. A
// curve's joint is used directly as the node index.
std::string animationJson(GltfDocument* doc, const char* name, const std::vector<JointCurve>& curves) {
    JsonWriter samplers, channels;
    samplers.beginArray();
    channels.beginArray();
    int32_t s = 0;
    for (const JointCurve& c : curves) {
        const int32_t keys = static_cast<int32_t>(c.times.size());
        int32_t input = doc->addFloatAccessor(c.times.data(), keys, 1, 0, true);
        // A cubic curve has three values per key (in-tangent, value, out-tangent), so 10 keys of a
        // cubic rotation make 30 elements of 4 floats.
        int32_t output = doc->addFloatAccessor(c.values.data(), keys * (c.cubic ? 3 : 1), c.rotation ? 4 : 3, 0, false);
        samplers.beginObject().key("input").value(input).key("output").value(output);
        samplers.key("interpolation").value(c.cubic ? "CUBICSPLINE" : "LINEAR").endObject();
        channels.beginObject().key("sampler").value(s++).key("target").beginObject().key("node").value(c.joint);
        channels.key("path").value(c.rotation ? "rotation" : "translation").endObject().endObject();
    }
    samplers.endArray();
    channels.endArray();
    JsonWriter w;
    w.beginObject().key("name").value(name).key("channels").raw(channels.text());
    w.key("samplers").raw(samplers.text()).endObject();
    return w.text();
}

// The ends may be fractional and go to the curve builder unrounded.
struct Range {
    const char* name;
    float first, last;
};

// Builds the curves of all ranges, measures how far the resulting poses stray from the model, and
// retries with a finer tolerance if needed. Only the curves of the last attempt reach the
// document, so abandoned ones leave no data in the buffer.
void writeAnimations(ExportContext* cx) {
    const Ms3dModel* model = cx->asset->ms3d;
    const float fps = cx->asset->framesPerSecond;
    std::vector<Range> ranges;
    // A model whose last frame is 0 gets no "all" animation, but the caller's clips are still
    // added.
    if (cx->asset->lastFrame > 0.0f) ranges.push_back({"all", 0.0f, cx->asset->lastFrame});
    for (int32_t i = 0; i < cx->options->clipCount; ++i) {
        const ModelClip& c = cx->options->clips[i];
        ranges.push_back({c.name, c.firstFrame, c.lastFrame});
    }
    // Each resampled channel first gets a share of the bound by the depth of
    // the skeleton; the bound is tightened until the whole pose keeps it.
    int32_t depth = 1;
    // Counts the joints on the longest path up to a root: a chain of three joints gives 3. The
    // errors of the joints above add up in the ones below.
    for (int32_t j = 0; j < model->numJoints; ++j) {
        int32_t d = 1;
        for (int32_t p = gltfJointParent(model, j); p >= 0; p = gltfJointParent(model, p)) ++d;
        depth = std::max(depth, d);
    }
    // A model without extent would make the bound 0, so 1 stands in for its size.
    const double size = cx->modelSize > 0.0 ? cx->modelSize : 1.0;
    const bool cubic = cx->options->cubic != 0;
    // Exact curves leave only the channels whose keys do not ascend to
    // resampling: those are held to a bound far below what a check of the
    // exact curves allows.
    const double bound = (cubic ? 1e-6 : 1e-3) * size;
    // For a size of 100 without cubic, the bound is 0.1, and a depth of 5 gives each channel 0.01
    // to start with.
    double tolerance = bound / (2.0 * depth);
    std::vector<std::vector<JointCurve>> all;
    double worst = 0.0;
    for (int attempt = 0; attempt < 5; ++attempt) {
        // Kept to judge progress: if the worst deviation falls from 0.3 to 0.2, it is still above
        // half of 0.3 and the loop ends; a fall to 0.1 would let it go on if the bound is not met.
        const double before = worst;
        all.clear();
        worst = 0.0;
        for (const Range& r : ranges) {
            // One entry is added per range even if it stays empty, so all[i] belongs to ranges[i]
            // below.
            all.emplace_back();
            gltfBuildMs3dCurves(model, fps, r.first, r.last, cubic, tolerance, &all.back());
            worst = std::max(worst, gltfMeasureMs3dDeviation(model, cx->asset->inverseBind, fps, r.first, r.last,
                                                             all.back(), !cubic));
        }
        // Done within the bound, or when a tighter one no longer helps: what
        // is left comes from the curves' times, which glTF stores as 32-bit
        // floats.
        if (worst <= bound || (attempt > 0 && worst > 0.5 * before)) break;
        // From 0.01 the next attempts use 0.0025, 0.000625 and so on, five attempts at most.
        tolerance *= 0.25;
    }
    // The loop can end above the bound; the curves are written all the same, and the caller learns
    // the deviation from here.
    cx->worstDeviation = worst;
    // A range without curves is skipped, since a glTF animation needs at least one channel.
    for (size_t i = 0; i < ranges.size(); ++i)
        if (!all[i].empty()) cx->doc.animations.push_back(animationJson(&cx->doc, ranges[i].name, all[i]));
}

}  // namespace

// Expects a document without nodes, skins or materials, because their indices are counted from 0
// here. A non-finite vertex position sets the status and returns before anything is added.
void gltfWriteMs3d(ExportContext* cx) {
    const Ms3dModel* model = cx->asset->ms3d;
    GltfDocument& doc = cx->doc;
    double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    for (int32_t v = 0; v < model->numVertices; ++v)
        for (int c = 0; c < 3; ++c) {
            float x = model->vertices[v].vertex[c];
            if (!std::isfinite(x)) {
                cx->status = MODEL_EXPORT_ERROR_NOT_FINITE;
                cx->message = "a vertex position is not a finite number";
                return;
            }
            // The first vertex replaces the starting zeros, which would otherwise pull the origin
            // into the box.
            if (v == 0 || x < lo[c]) lo[c] = x;
            if (v == 0 || x > hi[c]) hi[c] = x;
        }
    cx->modelSize = std::sqrt((hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]) +
                              (hi[2] - lo[2]) * (hi[2] - lo[2]));

    Skinning skin;
    const int32_t nj = model->numJoints;
    skin.skinned = nj > 0;
    int32_t roots = 0;
    for (int32_t j = 0; j < nj; ++j)
        if (gltfJointParent(model, j) < 0) ++roots;
    // One vertex without influences is enough to need the extra skin joint, so the search stops at
    // the first.
    bool unmoved = false;
    if (skin.skinned)
        for (int32_t v = 0; v < model->numVertices && !unmoved; ++v) {
            uint8_t j[4];
            float w[4];
            unmoved = ms3dVertexInfluences(&model->vertices[v], nj, j, w) == 0;
        }
    // glTF wants the joints of a skin to have a common root, so several roots are put under an
    // extra node. That node also serves as the joint for unmoved vertices, which is why one such
    // vertex calls for it even with a single root.
    const bool rootNode = skin.skinned && (roots > 1 || unmoved);
    // The extra node follows the nj joints, so nj is both its node index and its place in the
    // skin.
    if (unmoved) skin.staticJoint = nj;
    // With 256 joints and an unmoved vertex there are 257 skin joints, and the last index, 256, no
    // longer fits in a byte.
    skin.wideJoints = nj + (unmoved ? 1 : 0) > 256;

    int32_t mesh = -1;
    writeMesh(cx, skin, &mesh);

    // Nodes: the joints (node j is joint j), the root, the mesh.
    for (int32_t j = 0; j < nj; ++j) {
        const Ms3dJoint* joint = &model->joints[j];
        JsonWriter w;
        w.beginObject().key("name").value(joint->name);
        float q[4];
        quatOf(joint, q);
        w.key("rotation").floats(q, 4).key("translation").floats(joint->position, 3);
        std::vector<int32_t> children;
        // Only later joints are searched, so a parent has to come before its children in the
        // model.
        for (int32_t c = j + 1; c < nj; ++c)
            if (gltfJointParent(model, c) == j) children.push_back(c);
        if (!children.empty()) {
            w.key("children").beginArray();
            for (int32_t c : children) w.value(c);
            w.endArray();
        }
        w.endObject();
        doc.nodes.push_back(w.text());
        // These values bypass addFloatAccessor, and JsonWriter writes a non-finite number as 0, so
        // the flag has to be set here. One NaN or infinity is enough to make the sum non-finite.
        if (!std::isfinite(q[0] + q[1] + q[2] + q[3] + joint->position[0] + joint->position[1] + joint->position[2]))
            doc.notFinite = true;
    }
    // Without the extra node there is a single root, and with parents before children that is
    // joint 0.
    int32_t skeletonRoot = 0;
    if (rootNode) {
        JsonWriter w;
        w.beginObject().key("name").value("root").key("children").beginArray();
        for (int32_t j = 0; j < nj; ++j)
            if (gltfJointParent(model, j) < 0) w.value(j);
        w.endArray().endObject();
        doc.nodes.push_back(w.text());
        skeletonRoot = nj;
    }
    // Only the top of the skeleton is listed; the other joints hang below it as children.
    if (skin.skinned) doc.sceneNodes.push_back(skeletonRoot);
    if (mesh >= 0) {
        JsonWriter w;
        w.beginObject().key("name").value("model").key("mesh").value(mesh);
        // Refers ahead to the one skin, which is added further down.
        if (skin.skinned) w.key("skin").value(0);
        w.endObject();
        doc.nodes.push_back(w.text());
        doc.sceneNodes.push_back(static_cast<int32_t>(doc.nodes.size() - 1));
    }
    if (skin.skinned) {
        const int32_t joints = nj + (unmoved ? 1 : 0);
        std::vector<float> ibm(static_cast<size_t>(joints) * 16, 0.0f);
        for (int32_t j = 0; j < nj; ++j) modelColumnMajor(&cx->asset->inverseBind[j], 1.0f, 1.0f, &ibm[16 * j]);
        // The static joint gets an identity matrix, with ones at elements 0, 5, 10 and 15. Its
        // node has no transform either, so vertices bound to it stay where the file puts them.
        if (unmoved)
            for (int k = 0; k < 4; ++k) ibm[16 * nj + 5 * k] = 1.0f;
        JsonWriter w;
        w.beginObject().key("name").value("skeleton");
        w.key("inverseBindMatrices").value(doc.addFloatAccessor(ibm.data(), joints, 16, 0, false));
        w.key("skeleton").value(skeletonRoot).key("joints").beginArray();
        // Skin joint j is node j; when there are unmoved vertices the list ends with nj, the extra
        // root.
        for (int32_t j = 0; j < joints; ++j) w.value(j);
        w.endArray().endObject();
        doc.skins.push_back(w.text());
        writeAnimations(cx);
    }
}
