// SPDX-License-Identifier: Apache-2.0
// Models for the MD2 benchmarks: the assimp-testmodels files and a generated
// large model (40000 triangles, 20000 vertices, 16 frames), each read or built
// once.
#ifndef MODEL_TESTING_MD2_BENCH_MODELS_H
#define MODEL_TESTING_MD2_BENCH_MODELS_H

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "testing/files.h"
#include "md2/loader.h"
#include "md2/md2_model.h"
#include "testing/md2_writer.h"

namespace md2bench {

// Supplies MD2 file bytes to benchmarks and turns them into loaded models. Each accessor keeps its
// bytes in a function-local static, so the first call pays for the read or the build and later
// calls return the same object. LoadedModel reads those bytes in its constructor and holds the
// resulting record until it is destroyed.
class ModelBytes {
public:
    explicit ModelBytes(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

using testfiles::readFile;

inline const ModelBytes& faerie() {
    static const ModelBytes m(readFile(std::string(MODEL_SYSTEM_MODELS) + "/MD2/faerie.md2"));
    return m;
}

inline const ModelBytes& sydney() {
    static const ModelBytes m(readFile(std::string(MODEL_SYSTEM_MODELS) + "/MD2/sydney.md2"));
    return m;
}

inline const ModelBytes& generatedLarge() {
    static const ModelBytes m([] {
        md2w::Model model;
        const int vertices = 20000, triangles = 40000, frames = 16;
        // The fixed seed makes every run build the same model; the unsigned arithmetic wraps by
        // definition.
        uint32_t seed = 12345;
        auto next = [&seed]() {
            seed = seed * 1664525u + 1013904223u;
            // The low bits of such a generator repeat quickly (the lowest just alternates), so
            // they are dropped before the remainders are taken.
            return seed >> 8;
        };
        model.skins = {"large.pcx"};
        // 256 entries match the % 256 of the triangle corners, and the ranges match the default 64
        // x 32 skin.
        for (int i = 0; i < 256; ++i)
            model.texCoords.push_back({static_cast<float>(next() % 64), static_cast<float>(next() % 32)});
        for (int t = 0; t < triangles; ++t) {
            md2w::Triangle tri;
            for (int k = 0; k < 3; ++k) {
                tri.vertex[k] = static_cast<uint16_t>(next() % vertices);
                tri.texCoord[k] = static_cast<uint16_t>(next() % 256);
            }
            model.triangles.push_back(tri);
        }
        for (int f = 0; f < frames; ++f) {
            md2w::Frame frame;
            frame.scale = {{0.1f, 0.1f, 0.2f}};
            // Byte 0 decodes to x = -12 and byte 255 to 13.5; z drops by 1 per frame.
            frame.translate = {{-12.0f, -12.0f, static_cast<float>(-f)}};
            // Braced lists evaluate left to right, so the draws fill x, y, z and normal in a fixed
            // order.
            for (int v = 0; v < vertices; ++v)
                frame.vertices.push_back({static_cast<float>(next() % 256), static_cast<float>(next() % 256),
                                          static_cast<float>(next() % 256), static_cast<uint8_t>(next() % 162)});
            model.frames.push_back(frame);
        }
        return md2w::write(model);
    }());
    return m;
}

// A model loaded (standard variant, with shadow colours) for the fill loops.
struct LoadedModel {
    Md2Model* model = nullptr;
    explicit LoadedModel(const ModelBytes& source) {
        const std::vector<uint8_t>& b = source.bytes();
        Md2Model* m = static_cast<Md2Model*>(std::calloc(1, sizeof(Md2Model)));
        const Md2LoadOptions o = {1, 0, 1, 0};
        // After a failed load model stays null, so check it before use.
        if (md2LoadModelData(m, b.data(), static_cast<int32_t>(b.size()), &o) == MODEL_LOAD_OK)
            model = m;
        else
            md2ReleaseModelData(m);
    }
    ~LoadedModel() { md2ReleaseModelData(model); }
    // A copy would release the same record twice.
    LoadedModel(const LoadedModel&) = delete;
    LoadedModel& operator=(const LoadedModel&) = delete;
};

}  // namespace md2bench

#endif
