// SPDX-License-Identifier: Apache-2.0
// The peers' workloads (see peers.h).
#include "peers.h"

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include "workloads.h"

namespace peers {

using namespace irr;

IrrlichtDevice* irrlichtDevice() {
    // The initialiser runs once, even with several threads calling. A null result is kept as well,
    // so later calls do not try again.
    static IrrlichtDevice* d = [] {
        SIrrlichtCreationParameters p;
        p.DriverType = video::EDT_NULL;
        p.LoggingLevel = ELL_NONE;
        IrrlichtDevice* dev = createDeviceEx(p);
        if (dev) dev->getLogger()->setLogLevel(ELL_NONE);
        return dev;
    }();
    return d;
}

scene::IMeshLoader* irrlichtLoader(const char* fileName) {
    if (!irrlichtDevice()) return nullptr;
    scene::ISceneManager* sm = irrlichtDevice()->getSceneManager();
    // Only the extension of the name is examined, so no file of that name has to exist.
    for (u32 i = 0; i < sm->getMeshLoaderCount(); ++i)
        if (sm->getMeshLoader(i)->isALoadableFileExtension(fileName)) return sm->getMeshLoader(i);
    return nullptr;
}

scene::IAnimatedMesh* irrlichtLoad(scene::IMeshLoader* loader, const std::vector<uint8_t>& bytes,
                                   const char* fileName) {
    // The final false leaves the memory with the caller's vector, which must outlive the read
    // file.
    io::IReadFile* file = irrlichtDevice()->getFileSystem()->createMemoryReadFile(
        const_cast<uint8_t*>(bytes.data()), static_cast<s32>(bytes.size()), fileName, false);
    scene::IAnimatedMesh* mesh = loader->createMesh(file);
    // Releases our reference whether or not the load succeeded; the mesh has a reference of its
    // own, which passes to the caller.
    file->drop();
    return mesh;
}

bool assimpImport(const std::vector<uint8_t>& bytes, const char* format, std::string* error) {
    // One importer per thread, as a benchmark loop would keep it.
    static thread_local Assimp::Importer importer;
    // The importer owns the scene. Flags of 0 request no post-processing, so only the import
    // itself is done.
    const aiScene* scene = importer.ReadFileFromMemory(bytes.data(), bytes.size(), 0, format);
    if (!scene) {
        if (error) *error = importer.GetErrorString();
        return false;
    }
    importer.FreeScene();
    return true;
}

IrrlichtMd2::IrrlichtMd2(const std::vector<uint8_t>& bytes, const std::string& fileName) {
    scene::IMeshLoader* loader = irrlichtLoader(fileName.c_str());
    scene::IAnimatedMesh* mesh = loader ? irrlichtLoad(loader, bytes, fileName.c_str()) : nullptr;
    if (!mesh) return;
    // The type check is what makes the static_cast below valid. A mesh of another type is
    // released, mesh_ stays null and ok() returns false.
    if (mesh->getMeshType() != scene::EAMT_MD2) {
        mesh->drop();
        return;
    }
    mesh_ = static_cast<scene::IAnimatedMeshMD2*>(mesh);
    // The frame count is in quarter frames too, hence the division. Positions are cut down to a
    // quarter: 10.3 becomes 41, which is frame 10.25.
    const int frames = static_cast<int>(mesh_->getFrameCount() / 4);
    for (float p : workloads::md2Positions(frames)) quarters_.push_back(static_cast<s32>(p * 4.0f));
}

IrrlichtMd2::~IrrlichtMd2() {
    if (mesh_) mesh_->drop();
}

// Call only when ok() is true. The returned mesh still belongs to Irrlicht, so the caller does not
// drop() it.
scene::IMesh* IrrlichtMd2::next() {
    scene::IMesh* m = mesh_->getMesh(quarters_[next_]);
    if (++next_ == quarters_.size()) next_ = 0;
    return m;
}

IrrlichtSkinned::IrrlichtSkinned(const std::vector<uint8_t>& bytes, const std::string& fileName,
                                 const std::vector<float>& frames) {
    scene::IMeshLoader* loader = irrlichtLoader(fileName.c_str());
    scene::IAnimatedMesh* mesh = loader ? irrlichtLoad(loader, bytes, fileName.c_str()) : nullptr;
    if (!mesh) return;
    // An empty frame list is refused as well, since next() reads frames_ without checking its
    // size.
    if (mesh->getMeshType() != scene::EAMT_SKINNED || frames.empty()) {
        mesh->drop();
        return;
    }
    mesh_ = static_cast<scene::ISkinnedMesh*>(mesh);
    mesh_->updateNormalsWhenAnimating(true);
    // With hardware skinning off, skinMesh() computes the vertices on the CPU, as our fills do.
    mesh_->setHardwareSkinning(false);
    // Irrlicht's MS3D key frames are the file's key times in frames minus one
    // (its loader subtracts one), so our frame f is its f - 1.
    for (float f : frames) frames_.push_back(f - 1.0f);
}

IrrlichtSkinned::~IrrlichtSkinned() {
    if (mesh_) mesh_->drop();
}

// Counts vertex-joint pairs, so a vertex bound to three joints counts three times. Needs ok().
size_t IrrlichtSkinned::weights() const {
    size_t n = 0;
    for (u32 j = 0; j < mesh_->getAllJoints().size(); ++j) n += mesh_->getAllJoints()[j]->Weights.size();
    return n;
}

void IrrlichtSkinned::next() {
    // The joints must be posed before skinMesh() moves the vertices by them; a blend of 1 takes
    // the new pose in full.
    mesh_->animateMesh(frames_[next_], 1.0f);
    mesh_->skinMesh();
    if (++next_ == frames_.size()) next_ = 0;
}

}  // namespace peers
