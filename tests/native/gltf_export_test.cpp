// SPDX-License-Identifier: Apache-2.0
// The glTF export of include/model_export.h: real and generated files give
// valid containers, the same bytes twice, and curves whose measured distance
// from the library's pose keeps the bounds; the measure itself sees a broken
// curve; refused arguments give no file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "export/resample.h"
#include "testing/files.h"
#include "testing/generated_models.h"
#include "testing/md2_writer.h"
#include "model_export.h"
#include "runtime/runtime.h"
#include "support/model_files.h"

namespace {

struct Exported {
    int32_t status;
    std::vector<std::vector<uint8_t>> files;
    double deviation, size;
    std::string json;  // the GLB's JSON chunk, or the first file of a .gltf
};

Exported exportBytes(const std::vector<uint8_t>& bytes, const ModelExportOptions& options) {
    ModelLoadOptions load{};
    load.normals = 1;
    ModelAsset* asset = modelLoad(bytes.data(), bytes.size(), &load, nullptr);
    EXPECT_NE(asset, nullptr);
    ModelExportResult result;
    Exported out{modelExport(asset, &options, &result), {}, result.worstDeviation, result.modelSize, {}};
    for (int32_t i = 0; i < result.fileCount; ++i)
        out.files.emplace_back(result.files[i].data, result.files[i].data + result.files[i].size);
    modelExportFree(&result);
    modelRelease(asset);
    if (!out.files.empty()) {
        const std::vector<uint8_t>& f = out.files[0];
        if (options.container == MODEL_EXPORT_GLB && f.size() >= 20) {
            uint32_t length;
            std::memcpy(&length, &f[12], 4);
            out.json.assign(f.begin() + 20, f.begin() + 20 + length);
        } else {
            out.json.assign(f.begin(), f.end());
        }
    }
    return out;
}

size_t occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// A grid of about `triangles` triangles on a chain of `joints` joints keyed
// every five frames over `frames` frames.
ms3dw::Model riggedGridModel(int triangles, int joints, int frames) {
    ms3dw::Model m;
    genmodels::readMs3dMesh(genmodels::ms3dGrid(triangles), &m);
    genmodels::rigChain(&m, joints, frames, 5);
    return m;
}

std::vector<uint8_t> riggedGrid(int triangles, int joints, int frames) {
    return ms3dw::write(riggedGridModel(triangles, joints, frames));
}

#define SYSTEM MODEL_SYSTEM_MODELS
#define SHARED MODEL_SHARED_DIR "/models"

TEST(GltfExport, RealFilesGiveOneContainerTheSameBytesTwiceAndKeepTheBounds) {
    const char* paths[] = {SYSTEM "/MS3D/Wuson.ms3d",
                           SYSTEM "/MS3D/jeep1.ms3d",
                           SYSTEM "/MD2/faerie.md2",
                           SYSTEM "/MD2/sydney.md2",
                           SHARED "/ms3d/ninja.ms3d",
                           SHARED "/ms3d/TBone.ms3d",
                           MODEL_SOURCE_DIR "/samples/robot.ms3d",
                           MODEL_SOURCE_DIR "/samples/fish.md2"};
    modelfiles::Missing missing;
    for (const char* path : paths) {
        if (missing.absent(path)) continue;
        SCOPED_TRACE(path);
        std::vector<uint8_t> bytes = testfiles::readFile(path);
        for (int cubic = 0; cubic < 2; ++cubic) {
            ModelExportOptions options{};
            options.cubic = cubic;
            Exported a = exportBytes(bytes, options);
            ASSERT_EQ(a.status, MODEL_OK);
            ASSERT_EQ(a.files.size(), 1u);
            const std::vector<uint8_t>& glb = a.files[0];
            ASSERT_GE(glb.size(), 20u);
            uint32_t magic, length;
            std::memcpy(&magic, &glb[0], 4);
            std::memcpy(&length, &glb[8], 4);
            EXPECT_EQ(magic, 0x46546C67u);
            EXPECT_EQ(length, glb.size());
            EXPECT_EQ(exportBytes(bytes, options).files, a.files);
            EXPECT_LE(a.deviation, 1e-3 * a.size);
            if (std::strstr(path, ".md2") != nullptr) {
                EXPECT_NE(a.json.find("\"name\":\"all\""), std::string::npos);
            }

            options.container = MODEL_EXPORT_GLTF;
            options.baseName = "m o/del";
            Exported g = exportBytes(bytes, options);
            ASSERT_EQ(g.status, MODEL_OK);
            ASSERT_GE(g.files.size(), 2u);
            EXPECT_NE(g.json.find("\"uri\":\"model.bin\""), std::string::npos);
            EXPECT_EQ(g.files[1].size() % 4, 0u);
        }
    }
    MODEL_SKIP_IF_ANY_MISSING(missing);
}

// A chained skeleton keyed every five frames: the exact curves follow the
// library to rounding, the default ones within the bound, and both bounds
// are met on a short timeline where 32-bit key times cost nothing.
TEST(GltfExport, CubicCurvesFollowTheLibraryAndResampledOnesKeepTheBound) {
    std::vector<uint8_t> bytes = riggedGrid(400, 8, 40);
    ModelExportOptions options{};
    Exported linear = exportBytes(bytes, options);
    options.cubic = 1;
    Exported cubic = exportBytes(bytes, options);
    ASSERT_EQ(linear.status, MODEL_OK);
    ASSERT_EQ(cubic.status, MODEL_OK);
    EXPECT_GT(linear.deviation, 0.0);
    EXPECT_LE(linear.deviation, 1e-3 * linear.size);
    EXPECT_LE(cubic.deviation, 1e-6 * cubic.size);
    EXPECT_NE(cubic.json.find("CUBICSPLINE"), std::string::npos);
    EXPECT_EQ(linear.json.find("CUBICSPLINE"), std::string::npos);
}

// Keys whose times do not ascend are posed by the library as it defines
// (a frame between keys out of order holds no key); both exports resample
// those channels and keep their bounds.
TEST(GltfExport, KeysOutOfOrderAreResampledWithinTheBound) {
    ms3dw::Model m = riggedGridModel(300, 6, 30);
    ASSERT_GT(m.joints.size(), 4u);
    std::swap(m.joints[2].rotationKeys[2].time, m.joints[2].rotationKeys[3].time);
    std::swap(m.joints[4].translationKeys[1].time, m.joints[4].translationKeys[4].time);
    std::vector<uint8_t> bytes = ms3dw::write(m);
    for (int cubic = 0; cubic < 2; ++cubic) {
        SCOPED_TRACE(cubic);
        ModelExportOptions options{};
        options.cubic = cubic;
        Exported e = exportBytes(bytes, options);
        ASSERT_EQ(e.status, MODEL_OK);
        EXPECT_LE(e.deviation, 1e-3 * e.size);
    }
}

// The measure is the judge of the bound: a wrong tangent, a rotation key
// whose sign is flipped without taking the short arc (a component-wise
// consumer then turns the long way), or a key shifted by a frame must show.
TEST(GltfExport, TheDeviationSeesABrokenCurve) {
    std::vector<uint8_t> bytes = riggedGrid(200, 6, 30);
    ModelLoadOptions load{};
    ModelAsset* asset = modelLoad(bytes.data(), bytes.size(), &load, nullptr);
    ASSERT_NE(asset, nullptr);
    const Ms3dModel* model = asset->ms3d;
    const float fps = asset->framesPerSecond, last = asset->lastFrame;
    std::vector<JointCurve> exact;
    gltfBuildMs3dCurves(model, fps, 0.0f, last, true, 1e-6, &exact);
    const double size = 1.0;  // the grid spans about a unit
    ASSERT_LE(gltfMeasureMs3dDeviation(model, asset->inverseBind, fps, 0.0f, last, exact, false), 1e-5 * size);
    struct Break {
        const char* what;
        bool rotation;
        void (*apply)(JointCurve*);
    };
    const Break breaks[] = {
        {"tangent", false, [](JointCurve* c) { c->values[9 * 2 + 6] += 1.0f; }},
        {"flipped sign", true,
         [](JointCurve* c) {
             for (int k = 0; k < 4; ++k) c->values[4 * 2 + k] = -c->values[4 * 2 + k];
         }},
        {"a frame late", false, [](JointCurve* c) { c->times[2] += 1.0f / 24.0f; }},
    };
    for (const Break& b : breaks) {
        SCOPED_TRACE(b.what);
        std::vector<JointCurve> broken = exact;
        bool done = false;
        for (JointCurve& c : broken)
            if (!done && c.rotation == b.rotation && c.joint == 2 && c.times.size() > 4) {
                b.apply(&c);
                done = true;
            }
        ASSERT_TRUE(done);
        // The flipped sign goes unseen by slerp (it takes the short arc
        // itself); the component-wise consumer sees it.
        EXPECT_GT(gltfMeasureMs3dDeviation(model, asset->inverseBind, fps, 0.0f, last, broken, true), 1e-3 * size);
    }
    modelRelease(asset);
}

// 300 frames: two meshes of at most 256 targets, shown in turn by a STEP
// scale; quantised targets need the extension and take less room.
TEST(GltfExport, LongMd2FilesSplitTheirFramesAndQuantiseOnRequest) {
    std::vector<uint8_t> bytes = genmodels::md2Grid(200, 300);
    ModelExportOptions options{};
    Exported plain = exportBytes(bytes, options);
    ASSERT_EQ(plain.status, MODEL_OK);
    EXPECT_EQ(occurrences(plain.json, "\"targets\":["), 2u);
    // Every animation drives both meshes' weights and scales.
    EXPECT_EQ(occurrences(plain.json, "\"path\":\"scale\""), occurrences(plain.json, "\"path\":\"weights\""));
    EXPECT_EQ(occurrences(plain.json, "\"path\":\"scale\"") % 2, 0u);
    EXPECT_EQ(occurrences(plain.json, "\"POSITION\":") - 2, 300u - 255u + 256u);
    EXPECT_EQ(plain.json.find("KHR_mesh_quantization"), std::string::npos);
    options.quantize = 1;
    Exported small = exportBytes(bytes, options);
    ASSERT_EQ(small.status, MODEL_OK);
    EXPECT_NE(small.json.find("\"extensionsRequired\":[\"KHR_mesh_quantization\"]"), std::string::npos);
    EXPECT_LT(small.files[0].size(), plain.files[0].size() * 6 / 10);
}

TEST(GltfExport, RefusedArgumentsGiveNoFile) {
    std::vector<uint8_t> bytes = md2w::write(md2w::sampleModel());
    ModelAsset* asset = modelLoad(bytes.data(), bytes.size(), nullptr, nullptr);
    ASSERT_NE(asset, nullptr);
    const ModelClip outside{"late", 0.0f, modelLastFrame(asset) + 1.0f};
    const ModelClip unnamed{nullptr, 0.0f, 0.0f};
    const uint8_t png[] = {0x89, 'P', 'N', 'G'};
    const ModelExportImage gif{0, png, sizeof png, "image/gif"};
    const ModelExportImage group1{1, png, sizeof png, "image/png"};
    struct Case {
        const char* what;
        ModelExportOptions options;
    };
    std::vector<Case> cases(6);
    cases[0] = {"container", {}};
    cases[0].options.container = 7;
    cases[1].what = "clip outside";
    cases[1].options.clips = &outside, cases[1].options.clipCount = 1;
    cases[2].what = "clip without name";
    cases[2].options.clips = &unnamed, cases[2].options.clipCount = 1;
    cases[3].what = "count without clips";
    cases[3].options.clipCount = 2;
    cases[4].what = "image type";
    cases[4].options.images = &gif, cases[4].options.imageCount = 1;
    cases[5].what = "image group";
    cases[5].options.images = &group1, cases[5].options.imageCount = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModelExportResult result;
        EXPECT_EQ(modelExport(asset, &c.options, &result), MODEL_EXPORT_ERROR_ARGUMENT);
        EXPECT_EQ(result.fileCount, 0);
        EXPECT_NE(std::string(result.message), "");
        modelExportFree(&result);
    }
    ModelExportOptions defaults{};
    ModelExportResult result;
    EXPECT_EQ(modelExport(nullptr, &defaults, &result), MODEL_EXPORT_ERROR_ARGUMENT);
    EXPECT_EQ(modelExport(asset, nullptr, &result), MODEL_EXPORT_ERROR_ARGUMENT);
    EXPECT_EQ(modelExport(asset, &defaults, nullptr), MODEL_EXPORT_ERROR_ARGUMENT);
    modelExportFree(&result);
    modelExportFree(nullptr);
    modelRelease(asset);
}

}  // namespace
