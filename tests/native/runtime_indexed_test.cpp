// SPDX-License-Identifier: Apache-2.0
// Indexed instances of the public C API against corner instances of the same
// asset: every stream, expanded through the group's indices, is the corner
// fill bit for bit, on every real file, posed still and during a fade; a
// group of more than 65,535 distinct vertices has 32-bit indices only; and
// the attributes of skinning on the GPU are the fill's bind pose and
// influences, per corner and per distinct vertex.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "model_runtime.h"
#include "support/model_files.h"
#include "testing/files.h"
#include "testing/md2_writer.h"

namespace {

// Several folders feed this list and not each machine has them all, so the caller passes over the
// absent files one by one.
std::vector<std::string> realFiles() {
    const std::string samples = std::string(MODEL_SOURCE_DIR) + "/samples/";
    const std::string system = std::string(MODEL_SYSTEM_MODELS) + "/";
    const std::string shared = std::string(MODEL_SHARED_DIR) + "/models/ms3d/";
    return {samples + "robot.ms3d",          samples + "fish.md2",
            system + "MD2/faerie.md2",       system + "MD2/sydney.md2",
            system + "MS3D/Wuson.ms3d",      system + "MS3D/jeep1.ms3d",
            system + "MS3D/twospheres.ms3d", system + "MS3D/twospheres_withmats.ms3d",
            shared + "ninja.ms3d",           shared + "TBone.ms3d",
            shared + "Woman4.ms3d"};
}

// Switches on the normals, shadows and MD2 back normals, so that the comparison covers the streams
// that depend on them. The fit to a width of 3 and a height of 5 is meant for MD2 files.
ModelLoadOptions everything(bool fit) {
    ModelLoadOptions o;
    // Zeroing first leaves each option not set below at 0, including any added to the struct
    // later.
    std::memset(&o, 0, sizeof o);
    o.normals = 1;
    o.shadows = 1;
    o.md2BackNormals = 1;
    if (fit) {
        o.md2FitWidth = 3.0f;
        o.md2FitHeight = 5.0f;
    }
    return o;
}

// Every stream of every group an instance can fill, bound.
struct Streams {
    // Indexed by stream, then by group. A stream the asset can't give stays an empty vector.
    std::vector<std::vector<float>> of[MODEL_STREAM_COUNT];
    // Not bound like the streams: fill() copies the bounds here after each fill.
    float box[6];

    // Sizes come from the instance and not from the asset, so the same type serves both layouts:
    // three floats per corner or per distinct vertex for positions. The instance keeps writing
    // into these vectors, so they must keep their size and outlive its last fill.
    explicit Streams(ModelInstance* instance) {
        const ModelAsset* asset = modelInstanceAsset(instance);
        for (int s = 0; s < MODEL_STREAM_COUNT; ++s) {
            of[s].assign(modelGroupCount(asset), {});
            for (int32_t g = 0; g < modelGroupCount(asset); ++g) {
                const int32_t floats = modelInstanceStreamFloats(instance, g, s);
                // A negative size is an error code, such as the one for shadows that were not
                // loaded, and means there is nothing to bind.
                if (floats < 0) continue;
                // NaN everywhere the fill should write, to see what it leaves.
                of[s][g].assign(floats, std::nanf(""));
                // EXPECT and not ASSERT, since gtest's fatal checks return from the function and
                // can't be used in a constructor.
                EXPECT_EQ(modelInstanceBind(instance, g, s, of[s][g].data(), floats), MODEL_OK);
            }
        }
    }
};

// The indexed streams expanded to corners through the indices.
std::vector<float> expand(const std::vector<float>& values, const std::vector<uint32_t>& indices, int32_t width) {
    std::vector<float> out;
    // Copies one vertex's run of floats for each index: with width 3, the indices 0 and 2 take
    // floats 0 to 2 and 6 to 8. Each index must be below the number of vertices, or the iterators
    // run past the end.
    for (uint32_t i : indices) out.insert(out.end(), values.begin() + width * i, values.begin() + width * (i + 1));
    return out;
}

// Three indices per triangle, in the order of the corner layout, read as 32-bit numbers because
// these exist for groups of every size.
std::vector<uint32_t> indicesOf(const ModelAsset* asset, int32_t group) {
    std::vector<uint32_t> out(3 * static_cast<size_t>(modelTriangleCount(asset, group)));
    EXPECT_EQ(modelIndices32(asset, group, out.data(), out.size()), MODEL_OK);
    return out;
}

// Takes the corner streams as the reference and rebuilds them from the indexed ones, group by
// group. Both sets must have been filled at the same pose.
void expectIndexedIsCorners(const ModelAsset* asset, const Streams& corners, const Streams& indexed,
                            const std::string& what) {
    for (int32_t g = 0; g < modelGroupCount(asset); ++g) {
        const std::vector<uint32_t> indices = indicesOf(asset, g);
        for (int s = 0; s < MODEL_STREAM_COUNT; ++s) {
            // The width of a vertex follows from the corner stream: two triangles have 6 indices
            // and 18 position floats, so 3 each. A group without triangles divides by 1 instead of
            // 0, and an absent stream gives width 0 and expands to nothing.
            const std::vector<float>& c = corners.of[s][g];
            const std::vector<float> e = expand(indexed.of[s][g], indices,
                                                static_cast<int32_t>(c.size() / (indices.size() ? indices.size() : 1)));
            // The sizes must agree before the bytes are compared, as memcmp reads the length of c
            // from both.
            ASSERT_EQ(c.size(), e.size()) << what << ": stream " << s << ", group " << g;
            // Comparing bytes tells 0 from -0 and also catches a NaN that the fill left in one
            // layout but overwrote in the other, which comparing values would treat differently.
            EXPECT_TRUE(c.empty() || std::memcmp(c.data(), e.data(), 4 * c.size()) == 0)
                << what << ": stream " << s << ", group " << g;
        }
    }
    EXPECT_EQ(std::memcmp(corners.box, indexed.box, sizeof corners.box), 0) << what << ": bounds";
}

// A negative result is an error. The bounds are read right after the fill, so the box and the
// streams belong to the same pose. A fatal failure here leaves this helper, not the test that
// called it.
void fill(ModelInstance* instance, Streams* streams) {
    ASSERT_GE(modelInstanceFill(instance), 0);
    ASSERT_EQ(modelInstanceBounds(instance, streams->box), MODEL_OK);
}

TEST(RuntimeIndexed, IndexedStreamsExpandToTheCornerFillOnEveryRealFile) {
    modelfiles::Missing missing;
    for (const std::string& path : realFiles()) {
        if (missing.absent(path)) continue;
        const std::vector<uint8_t> bytes = testfiles::readFile(path);
        // The format is told by the last four characters of the path, and it decides whether the
        // second pass, with the fit, is run.
        const bool md2 = path.size() > 4 && path.compare(path.size() - 4, 4, ".md2") == 0;
        for (bool fit : {false, true}) {
            if (fit && !md2) continue;
            const ModelLoadOptions options = everything(fit);
            ModelAsset* asset = modelLoad(bytes.data(), bytes.size(), &options, nullptr);
            ASSERT_NE(asset, nullptr) << path;
            // Both instances share one asset and are driven by the same calls, so a difference in
            // their output can come from the layout alone.
            ModelInstance* corner = modelInstanceCreate(asset);
            ModelInstance* indexed = modelInstanceCreateIndexed(asset);
            ASSERT_EQ(modelInstanceLayout(indexed), MODEL_LAYOUT_INDEXED);
            ASSERT_EQ(modelInstanceLayout(corner), MODEL_LAYOUT_CORNERS);
            Streams c(corner), i(indexed);
            int64_t corners = 0, vertices = 0;
            for (int32_t g = 0; g < modelGroupCount(asset); ++g) {
                const int32_t n = modelIndexedVertexCount(asset, g);
                const std::vector<uint32_t> indices = indicesOf(asset, g);
                // Each group of these files is expected to be small enough for 16-bit indices, so
                // null is a failure here.
                const uint16_t* shorts = modelIndices16(asset, g);
                ASSERT_NE(shorts, nullptr) << path;
                for (size_t k = 0; k < indices.size(); ++k) {
                    // Checked before anything is expanded, since expand() trusts its indices.
                    ASSERT_LT(indices[k], static_cast<uint32_t>(n)) << path;
                    ASSERT_EQ(shorts[k], indices[k]) << path;
                }
                corners += static_cast<int64_t>(indices.size());
                vertices += n;
            }
            // Sharing vertices can save some but can't add any: at worst each corner is a vertex
            // of its own.
            EXPECT_LE(vertices, corners) << path;
            const float last = modelLastFrame(asset);
            // New (the asset's fresh pose), posed, then half-way through a
            // fade, and a fade asked during it (from the snapshot).
            fill(corner, &c);
            fill(indexed, &i);
            expectIndexedIsCorners(asset, c, i, path + " new");
            // A last frame of 100 gives 30.25, a pose between two keys and not on one.
            for (ModelInstance* instance : {corner, indexed})
                ASSERT_EQ(modelInstanceSetFrame(instance, last * 0.3f + 0.25f), MODEL_OK);
            fill(corner, &c);
            fill(indexed, &i);
            expectIndexedIsCorners(asset, c, i, path + " posed");
            for (ModelInstance* instance : {corner, indexed}) {
                ASSERT_EQ(modelInstanceCrossFade(instance, 0.0f, last, 1, 1.0), MODEL_OK);
                ASSERT_EQ(modelInstanceUpdate(instance, 0.4), MODEL_OK);
                // Asked 0.4 s into a fade of 1 s, so it starts from a blended pose. The 0.3 s that
                // follow leave this second fade unfinished as well, and the fill has to blend.
                ASSERT_EQ(modelInstanceCrossFade(instance, last * 0.5f, last, 1, 1.0), MODEL_OK);
                ASSERT_EQ(modelInstanceUpdate(instance, 0.3), MODEL_OK);
                // The scale is asked of MS3D models alone, while the shadow height below is set
                // for both formats.
                if (modelFormat(asset) == MODEL_FORMAT_MS3D) {
                    ASSERT_EQ(modelInstanceSetScale(instance, 1.5f, 0.75f), MODEL_OK);
                }
                ASSERT_EQ(modelInstanceSetShadowHeight(instance, 0.7f), MODEL_OK);
            }
            fill(corner, &c);
            fill(indexed, &i);
            expectIndexedIsCorners(asset, c, i, path + " fading");
            modelInstanceRelease(corner);
            modelInstanceRelease(indexed);
            modelRelease(asset);
        }
    }
    // Asked after the loop, so that the files that are present have been compared before the test
    // reports any as missing.
    MODEL_SKIP_IF_ANY_MISSING(missing);
}

// An MD2 whose one group has more distinct vertices than 16 bits number:
// 300 vertices, each corner a vertex and texture coordinate pair of its own.
std::vector<uint8_t> wideMd2() {
    // 30,000 triangles have 90,000 corners, and each must differ from the others for the group to
    // pass 65,535 distinct vertices.
    md2w::Model m;
    m.skinWidth = 512;
    m.skinHeight = 512;
    for (int t = 0; t < 300; ++t)
        m.texCoords.push_back(md2w::TexCoord{static_cast<float>(t), static_cast<float>(t / 2)});
    md2w::Frame frame;
    // The remainder and the quotient by 256 together give each vertex its own position within the
    // range of a byte: vertex 299 lies at (43, 1, 7). The normal index stays below 162, the size
    // of the MD2 table of normals.
    for (int v = 0; v < 300; ++v)
        frame.vertices.push_back(md2w::Vertex{static_cast<float>(v % 256), static_cast<float>(v / 256), 7.0f,
                                              static_cast<uint8_t>(v % 162)});
    m.frames.push_back(frame);
    for (int i = 0; i < 30000; ++i) {
        md2w::Triangle t;
        for (int k = 0; k < 3; ++k) {
            // The corner number is split in base 300: corner 601 takes vertex 1 and texture
            // coordinate 2. As 300 * 300 = 90,000, no pair comes twice.
            const int c = 3 * i + k;
            t.vertex[k] = static_cast<uint16_t>(c % 300);
            t.texCoord[k] = static_cast<uint16_t>((c / 300) % 300);
        }
        m.triangles.push_back(t);
    }
    return md2w::write(m);
}

TEST(RuntimeIndexed, AGroupOfMoreThan65535VerticesHas32BitIndicesOnly) {
    const std::vector<uint8_t> bytes = wideMd2();
    const ModelLoadOptions options = everything(false);
    ModelAsset* asset = modelLoad(bytes.data(), bytes.size(), &options, nullptr);
    ASSERT_NE(asset, nullptr);
    // As many vertices as corners, since no two corners share a pair.
    EXPECT_EQ(modelIndexedVertexCount(asset, 0), 90000);
    // Null tells the caller to use the 32-bit indices, rather than handing out numbers cut to 16
    // bits.
    EXPECT_EQ(modelIndices16(asset, 0), nullptr);
    ModelInstance* corner = modelInstanceCreate(asset);
    ModelInstance* indexed = modelInstanceCreateIndexed(asset);
    Streams c(corner), i(indexed);
    fill(corner, &c);
    fill(indexed, &i);
    expectIndexedIsCorners(asset, c, i, "wide");
    modelInstanceRelease(corner);
    modelInstanceRelease(indexed);
    modelRelease(asset);
}

TEST(RuntimeIndexed, SizesAndRefusals) {
    const std::string path = std::string(MODEL_SOURCE_DIR) + "/samples/robot.ms3d";
    const std::vector<uint8_t> bytes = testfiles::readFile(path);
    ModelLoadOptions options = everything(false);
    // Loaded without shadows, so that asking for a shadow stream below is refused as unsupported.
    options.shadows = 0;
    ModelAsset* asset = modelLoad(bytes.data(), bytes.size(), &options, nullptr);
    ASSERT_NE(asset, nullptr);
    ModelInstance* indexed = modelInstanceCreateIndexed(asset);
    const int32_t n = modelIndexedVertexCount(asset, 0);
    ASSERT_GT(n, 0);
    // Sizes are counted in distinct vertices, not corners: 3 floats for a position and 2 for a
    // texture coordinate.
    EXPECT_EQ(modelInstanceStreamFloats(indexed, 0, MODEL_STREAM_POSITIONS), 3 * n);
    EXPECT_EQ(modelInstanceStreamFloats(indexed, 0, MODEL_STREAM_TEXCOORDS), 2 * n);
    EXPECT_EQ(modelInstanceStreamFloats(indexed, 0, MODEL_STREAM_SHADOW_COLORS), MODEL_ERROR_UNSUPPORTED);
    // The group count is one past the last group, the smallest index that is out of range.
    EXPECT_EQ(modelInstanceStreamFloats(indexed, modelGroupCount(asset), MODEL_STREAM_POSITIONS), MODEL_ERROR_ARGUMENT);
    EXPECT_EQ(modelInstanceStreamFloats(nullptr, 0, MODEL_STREAM_POSITIONS), MODEL_ERROR_NULL);
    std::vector<float> out(3 * static_cast<size_t>(n));
    // One float short is refused, and the exact size is accepted next.
    EXPECT_EQ(modelInstanceBind(indexed, 0, MODEL_STREAM_POSITIONS, out.data(), out.size() - 1), MODEL_ERROR_CAPACITY);
    EXPECT_EQ(modelInstanceBind(indexed, 0, MODEL_STREAM_POSITIONS, out.data(), out.size()), MODEL_OK);
    // This call gives -1 for a bad group and a null asset alike, while the calls that return a
    // status tell the two apart.
    EXPECT_EQ(modelIndexedVertexCount(asset, -1), -1);
    EXPECT_EQ(modelIndexedVertexCount(nullptr, 0), -1);
    EXPECT_EQ(modelIndices16(asset, modelGroupCount(asset)), nullptr);
    std::vector<uint32_t> indices(3 * static_cast<size_t>(modelTriangleCount(asset, 0)));
    EXPECT_EQ(modelIndices32(asset, 0, indices.data(), indices.size() - 1), MODEL_ERROR_CAPACITY);
    EXPECT_EQ(modelIndices32(asset, 0, nullptr, indices.size()), MODEL_ERROR_NULL);
    EXPECT_EQ(modelIndices32(asset, -1, indices.data(), indices.size()), MODEL_ERROR_ARGUMENT);
    EXPECT_EQ(modelInstanceLayout(nullptr), MODEL_ERROR_NULL);
    EXPECT_EQ(modelInstanceCreateIndexed(nullptr), nullptr);
    modelInstanceRelease(indexed);
    modelRelease(asset);
}

}  // namespace

namespace {

// Asks for the size first and then reads exactly that much, for either layout.
std::vector<float> attribute(const ModelAsset* asset, int32_t group, int32_t layout, int32_t attribute) {
    const int32_t floats = modelSkinAttributeFloats(asset, group, layout, attribute);
    EXPECT_GE(floats, 0);
    // A negative error code would turn into a huge size, so it becomes an empty vector and the
    // test goes on after the failed check.
    std::vector<float> out(floats > 0 ? floats : 0);
    EXPECT_EQ(modelSkinAttributes(asset, group, layout, attribute, out.data(), out.size()), MODEL_OK);
    return out;
}

// What a skinning vertex shader computes from the attributes and the
// palette: the fill's positions up to rounding, per corner and per distinct
// vertex (whose attributes expand to the corners' bit for bit).
TEST(RuntimeIndexed, SkinAttributesWithThePaletteGiveTheFillsPositions) {
    const std::string path = std::string(MODEL_SHARED_DIR) + "/models/ms3d/ninja.ms3d";
    MODEL_SKIP_IF_MISSING(path);
    const std::vector<uint8_t> bytes = testfiles::readFile(path);
    ModelAsset* asset = modelLoad(bytes.data(), bytes.size(), nullptr, nullptr);
    ASSERT_NE(asset, nullptr);
    ModelInstance* instance = modelInstanceCreateIndexed(asset);
    // Posed away from the start, so the palette has to move the vertices. The fill and the palette
    // below are taken from this one pose.
    ASSERT_EQ(modelInstanceSetFrame(instance, modelLastFrame(asset) * 0.4f), MODEL_OK);
    Streams filled(instance);
    fill(instance, &filled);
    // Twelve floats per joint: three rows of four, with the translation in the last column.
    std::vector<float> palette(12 * static_cast<size_t>(modelJointCount(asset)));
    ASSERT_EQ(modelInstanceSkinPalette(instance, palette.data(), palette.size()), MODEL_OK);
    for (int32_t g = 0; g < modelGroupCount(asset); ++g) {
        const std::vector<uint32_t> indices = indicesOf(asset, g);
        for (int32_t a = 0; a < MODEL_SKIN_ATTRIBUTE_COUNT; ++a) {
            const std::vector<float> corners = attribute(asset, g, MODEL_LAYOUT_CORNERS, a);
            // Floats per corner, for instance 3 for positions and 4 for weights. The same width
            // then steps through the indexed attribute.
            const int32_t width = static_cast<int32_t>(corners.size() / indices.size());
            const std::vector<float> expanded = expand(attribute(asset, g, MODEL_LAYOUT_INDEXED, a), indices, width);
            ASSERT_EQ(corners.size(), expanded.size());
            EXPECT_EQ(std::memcmp(corners.data(), expanded.data(), 4 * corners.size()), 0) << "attribute " << a;
        }
        const std::vector<float> p = attribute(asset, g, MODEL_LAYOUT_INDEXED, MODEL_SKIN_POSITIONS);
        const std::vector<float> j = attribute(asset, g, MODEL_LAYOUT_INDEXED, MODEL_SKIN_JOINTS);
        const std::vector<float> w = attribute(asset, g, MODEL_LAYOUT_INDEXED, MODEL_SKIN_WEIGHTS);
        const std::vector<float>& out = filled.of[MODEL_STREAM_POSITIONS][g];
        for (size_t v = 0; v < p.size() / 3; ++v) {
            float sum[3] = {0.0f, 0.0f, 0.0f};
            // The first weight decides: when it is 0 no joint moves the vertex, and the position
            // attribute itself is what the fill must give.
            const bool skinned = w[4 * v] > 0.0f;
            for (int i = 0; i < 4; ++i) {
                // Joint numbers are stored as floats, as a shader reads them. The palette is
                // addressed even for influences of weight 0, so their joint number must be a valid
                // one too.
                const float* m = &palette[12 * static_cast<size_t>(j[4 * v + i])];
                // Row r times the bind-pose position plus the translation, scaled by the weight.
                // The weighted results of the four influences add up to the skinned position.
                for (int r = 0; r < 3; ++r)
                    sum[r] += w[4 * v + i] * (m[4 * r] * p[3 * v] + m[4 * r + 1] * p[3 * v + 1] +
                                              m[4 * r + 2] * p[3 * v + 2] + m[4 * r + 3]);
            }
            // A tolerance is needed because this sum rounds differently from the fill, unlike the
            // attributes above, which must match to the bit.
            for (int r = 0; r < 3; ++r)
                EXPECT_NEAR(skinned ? sum[r] : p[3 * v + r], out[3 * v + r], 1e-3f)
                    << "group " << g << ", vertex " << v;
        }
    }
    modelInstanceRelease(instance);
    // Layout 2 is neither corners nor indexed, and the attribute count is one past the last
    // attribute.
    EXPECT_EQ(modelSkinAttributeFloats(asset, 0, 2, MODEL_SKIN_POSITIONS), MODEL_ERROR_ARGUMENT);
    EXPECT_EQ(modelSkinAttributeFloats(asset, 0, MODEL_LAYOUT_INDEXED, MODEL_SKIN_ATTRIBUTE_COUNT),
              MODEL_ERROR_ARGUMENT);
    // A single float can't hold the weights of a group, four for each corner.
    std::vector<float> small(1);
    EXPECT_EQ(modelSkinAttributes(asset, 0, MODEL_LAYOUT_CORNERS, MODEL_SKIN_WEIGHTS, small.data(), small.size()),
              MODEL_ERROR_CAPACITY);
    modelRelease(asset);
    const std::vector<uint8_t> md2 = testfiles::readFile(std::string(MODEL_SOURCE_DIR) + "/samples/fish.md2");
    ModelAsset* fish = modelLoad(md2.data(), md2.size(), nullptr, nullptr);
    ASSERT_NE(fish, nullptr);
    // An MD2 model has no joints to skin with, since its frames store whole sets of vertices, so
    // the size is refused even for positions.
    EXPECT_EQ(modelSkinAttributeFloats(fish, 0, MODEL_LAYOUT_CORNERS, MODEL_SKIN_POSITIONS), MODEL_ERROR_UNSUPPORTED);
    modelRelease(fish);
}

}  // namespace
