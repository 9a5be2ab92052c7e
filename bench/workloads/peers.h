// SPDX-License-Identifier: Apache-2.0
// The peers' side of the benchmarks, as plain functions: Assimp's import
// from memory (no post-processing), Irrlicht's mesh loaders on a null device
// reading a memory file, Irrlicht's MD2 frame interpolation
// (IAnimatedMeshMD2::getMesh) and its skinned-mesh animation
// (ISkinnedMesh::animateMesh + skinMesh, normals included) at the same
// animation positions as our fills. The comparison (bench/compare) times them
// beside ours; peer_workload runs one of them alone, so that an emulator can
// count their instructions on arm64 (bench/arm64-instructions.sh).
#ifndef MODEL_BENCH_PEERS_H
#define MODEL_BENCH_PEERS_H

#include <irrlicht/irrlicht.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace peers {

// Irrlicht's null device, made at the first call (null when it cannot be).
irr::IrrlichtDevice* irrlichtDevice();
// The Irrlicht loader for a file name's extension, called directly so that
// the scene manager's mesh cache cannot turn a load into a lookup; null
// without a device or loader.
irr::scene::IMeshLoader* irrlichtLoader(const char* fileName);
// A load from memory (null when Irrlicht rejects the bytes); drop() it.
irr::scene::IAnimatedMesh* irrlichtLoad(irr::scene::IMeshLoader* loader, const std::vector<uint8_t>& bytes,
                                        const char* fileName);

// Assimp's import of the bytes and its release; false with its error in
// *error when it refuses them. format: "md2" or "ms3d".
bool assimpImport(const std::vector<uint8_t>& bytes, const char* format, std::string* error);

// An MD2 file loaded by Irrlicht, visiting our fills' positions in turn.
class IrrlichtMd2 {
public:
    IrrlichtMd2(const std::vector<uint8_t>& bytes, const std::string& fileName);
    ~IrrlichtMd2();
    IrrlichtMd2(const IrrlichtMd2&) = delete;
    IrrlichtMd2& operator=(const IrrlichtMd2&) = delete;
    bool ok() const { return mesh_ != nullptr; }
    // The mesh at the next position.
    irr::scene::IMesh* next();

private:
    irr::scene::IAnimatedMeshMD2* mesh_ = nullptr;
    std::vector<irr::s32> quarters_;  // Irrlicht's frame argument counts quarter frames
    size_t next_ = 0;
};

// An MS3D file loaded by Irrlicht as a skinned mesh (software skinning with
// normals), visiting the given frames (ours: Irrlicht's are one less) in turn.
class IrrlichtSkinned {
public:
    IrrlichtSkinned(const std::vector<uint8_t>& bytes, const std::string& fileName, const std::vector<float>& frames);
    ~IrrlichtSkinned();
    IrrlichtSkinned(const IrrlichtSkinned&) = delete;
    IrrlichtSkinned& operator=(const IrrlichtSkinned&) = delete;
    bool ok() const { return mesh_ != nullptr; }
    size_t weights() const;
    // Animates and skins the mesh at the next frame.
    void next();

private:
    irr::scene::ISkinnedMesh* mesh_ = nullptr;
    std::vector<irr::f32> frames_;
    size_t next_ = 0;
};

}  // namespace peers

#endif
