// SPDX-License-Identifier: Apache-2.0
// Prints the peak heap memory of loading hostile and real model files: the
// program counts every byte of every malloc of the process (the library's
// included) through its own malloc family, which forwards to glibc's.
//
// Per file: its size, the loader's result, the library's peak during the load
// (the fake Java environment's copy of the byte array left out), what the
// loaded model keeps, both as multiples of the file size, the peak of a whole
// model life (Java-side buffers included) and what is left after the release.
#include <dirent.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "testing/files.h"
#include "binding/natives.h"
#include "testing/fake_jni.h"
#include "testing/hostile_inputs.h"
#include "testing/model_life.h"

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {

std::atomic<long long> gCurrent{0};
std::atomic<long long> gPeak{0};

void added(void* p) {
    if (p == nullptr) return;
    long long now = gCurrent.fetch_add(static_cast<long long>(malloc_usable_size(p))) +
                    static_cast<long long>(malloc_usable_size(p));
    long long peak = gPeak.load();
    while (now > peak && !gPeak.compare_exchange_weak(peak, now)) {
    }
}

void removed(void* p) {
    if (p != nullptr) gCurrent.fetch_sub(static_cast<long long>(malloc_usable_size(p)));
}

}  // namespace

extern "C" {

void* malloc(size_t n) {
    void* p = __libc_malloc(n);
    added(p);
    return p;
}

void* calloc(size_t n, size_t size) {
    void* p = __libc_calloc(n, size);
    added(p);
    return p;
}

void* realloc(void* old, size_t n) {
    removed(old);
    void* p = __libc_realloc(old, n);
    if (p != nullptr) {
        added(p);
    } else if (old != nullptr && n != 0) {
        added(old);  // the old block stays
    }
    return p;
}

void free(void* p) {
    removed(p);
    __libc_free(p);
}

void* memalign(size_t alignment, size_t n) {
    void* p = __libc_memalign(alignment, n);
    added(p);
    return p;
}

void* aligned_alloc(size_t alignment, size_t n) { return memalign(alignment, n); }

int posix_memalign(void** out, size_t alignment, size_t n) {
    void* p = memalign(alignment, n);
    if (p == nullptr) return ENOMEM;
    *out = p;
    return 0;
}

}  // extern "C"

namespace {

struct Figures {
    int result;
    long long loadPeak;  // above the baseline, without the byte array's copy
    long long kept;  // held by the loaded model
    long long lifePeak;  // a whole life, Java-side buffers included
    long long leftOver;  // after the release
};

Figures measure(const std::vector<uint8_t>& file, bool md2) {
    fakejni::ensureLoaded();
    JNIEnv* env = fakejni::env();
    Figures f{};
    jbyteArray bytes = fakejni::newByteArray(file.data(), file.size());
    jlongArray handleOut = fakejni::newLongArray(1);
    jobject config = fakejni::newInstance(md2 ? fakejni::kMdConfig : fakejni::kMsConfig);
    fakejni::setBoolean(config, "enableShadow", true);
    if (md2) fakejni::setBoolean(config, "compressed", true);
    long long copy = 0;
    {
        // The fake environment hands the loader a copy of the array.
        void* probe = malloc(file.size());
        copy = static_cast<long long>(malloc_usable_size(probe));
        free(probe);
    }
    long long base = gCurrent.load();
    gPeak.store(base);
    jclass cls = fakejni::findClass(md2 ? fakejni::kMdModel : fakejni::kMsModel);
    f.result = md2 ? md2LoadModel(env, cls, 0, bytes, config, handleOut)
                   : ms3dLoadModel(env, cls, static_cast<jint>(file.size()), bytes, config, handleOut);
    f.loadPeak = gPeak.load() - base - copy;
    f.kept = gCurrent.load() - base;
    jlong h = static_cast<const jlong*>(fakejni::arrayStorage(handleOut))[0];
    if (md2) {
        md2ReleaseModel(env, cls, h);
    } else {
        ms3dReleaseModel(env, cls, h);
    }
    fakejni::freeAll();

    static const std::vector<uint8_t> control(fuzzlife::kControlBytes, 0xFE);
    base = gCurrent.load();
    gPeak.store(base);
    if (md2) {
        fuzzlife::driveMd2(file.data(), file.size(), control.data(), control.size());
    } else {
        fuzzlife::driveMs3d(file.data(), file.size(), control.data(), control.size());
    }
    f.lifePeak = gPeak.load() - base;
    f.leftOver = gCurrent.load() - base;
    return f;
}

void row(const std::string& name, size_t size, const Figures& f) {
    double s = static_cast<double>(size > 0 ? size : 1);
    std::printf("%-42s %10zu %4d %12lld %7.2fx %12lld %7.2fx %12lld %7.2fx %6lld\n", name.c_str(), size, f.result,
                f.loadPeak, static_cast<double>(f.loadPeak) / s, f.kept, static_cast<double>(f.kept) / s, f.lifePeak,
                static_cast<double>(f.lifePeak) / s, f.leftOver);
}

using testfiles::filesIn;
using testfiles::readFile;

}  // namespace

int main() {
    fuzzlife::setHashing(false);
    std::printf("%-42s %10s %4s %12s %8s %12s %8s %12s %8s %6s\n", "file", "bytes", "load", "load peak", "x file",
                "model keeps", "x file", "life peak", "x file", "left");
    for (const hostile::Input& in : hostile::ms3dInputs(true)) row(in.name, in.bytes.size(), measure(in.bytes, false));
    for (const hostile::Input& in : hostile::md2Inputs(true)) row(in.name, in.bytes.size(), measure(in.bytes, true));
    const std::string system = MODEL_SYSTEM_MODELS, shared = MODEL_SHARED_DIR;
    std::vector<std::string> ms3d = filesIn(system + "/MS3D", ".ms3d");
    for (const std::string& f : filesIn(shared + "/models/ms3d", ".ms3d")) ms3d.push_back(f);
    for (const std::string& path : ms3d) {
        std::vector<uint8_t> file = readFile(path);
        row(path.substr(path.rfind('/') + 1), file.size(), measure(file, false));
    }
    for (const std::string& path : filesIn(system + "/MD2", ".md2")) {
        std::vector<uint8_t> file = readFile(path);
        row(path.substr(path.rfind('/') + 1), file.size(), measure(file, true));
    }
    return 0;
}
