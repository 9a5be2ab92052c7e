// SPDX-License-Identifier: Apache-2.0
// What many animated characters of one file cost: 100 instances of one loaded
// model against 100 loads of the same file, through the public C interface
// (include/model_runtime.h), for Woman4.ms3d (skeletal MS3D) and faerie.md2.
//
// Memory: each case runs in a child process of its own, so that it starts
// from the same state; it reports the growth of the resident set (VmRSS) and
// of the heap in use (glibc's mallinfo2: bytes in allocated blocks, mmapped
// ones included) over the case. A character is posed, bound to output arrays
// of its own (allocated here, on the same heap) and filled once, as one drawn
// on screen would be; "100 loads" is 100 times load + one instance, "1 load +
// 100 instances" is one load and 100 instances of it.
//
// Time: the median of 201 instance creations (create + release, so on memory
// just freed) against the median of 21 loads (load + release) of the same
// file; and the mean creation of the 100 instances that stay alive in the
// memory case (memory the process never used before).
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "model_runtime.h"
#include "testing/files.h"

namespace {

constexpr int kCharacters = 100;

struct Figures {
    long long rssKiB;
    long long heapBytes;
    double createMicros;  // spent in modelInstanceCreate by draw()
};

double tCreateMicros = 0;

long long rssKiB() {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (f == nullptr) return -1;
    char line[256];
    long long kib = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmRSS:", 6) == 0) kib = std::atoll(line + 6);
    std::fclose(f);
    return kib;
}

long long heapBytes() {
    struct mallinfo2 m = mallinfo2();
    return static_cast<long long>(m.uordblks + m.hblkhd);
}

ModelLoadOptions optionsFor(int32_t format) {
    ModelLoadOptions o = {};
    o.format = format;
    o.normals = 1;
    return o;
}

// One drawn character: an instance with output arrays of its own for every
// stream its asset fills, posed at a frame and filled.
struct Character {
    ModelInstance* instance = nullptr;
    std::vector<float*> arrays;
};

Character draw(ModelAsset* asset, float frame) {
    Character c;
    const auto start = std::chrono::steady_clock::now();
    c.instance = modelInstanceCreate(asset);
    tCreateMicros += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    if (c.instance == nullptr) return c;
    for (int32_t g = 0; g < modelGroupCount(asset); ++g) {
        for (int32_t s : {MODEL_STREAM_POSITIONS, MODEL_STREAM_NORMALS, MODEL_STREAM_TEXCOORDS}) {
            const int32_t floats = modelStreamFloats(asset, g, s);
            if (floats <= 0) continue;
            float* out = static_cast<float*>(std::calloc(static_cast<size_t>(floats), sizeof(float)));
            c.arrays.push_back(out);
            modelInstanceBind(c.instance, g, s, out, static_cast<size_t>(floats));
        }
    }
    modelInstanceSetFrame(c.instance, frame);
    modelInstanceFill(c.instance);
    return c;
}

// Runs one case in a child process: what it grows by.
template <typename Case>
Figures measured(Case run) {
    int fds[2];
    if (pipe(fds) != 0) return {-1, -1, 0};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        malloc_trim(0);
        tCreateMicros = 0;
        const Figures before = {rssKiB(), heapBytes(), 0};
        run();
        const Figures after = {rssKiB(), heapBytes(), 0};
        const Figures grew = {after.rssKiB - before.rssKiB, after.heapBytes - before.heapBytes, tCreateMicros};
        if (write(fds[1], &grew, sizeof grew) != static_cast<ssize_t>(sizeof grew)) _exit(1);
        _exit(0);
    }
    close(fds[1]);
    Figures f = {-1, -1, 0};
    if (read(fds[0], &f, sizeof f) != static_cast<ssize_t>(sizeof f)) f = {-1, -1, 0};
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return f;
}

double medianMicros(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <typename Body>
double timeMedian(int runs, Body body) {
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        body();
        t.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    return medianMicros(t);
}

std::string kib(long long bytes) {
    char s[32];
    std::snprintf(s, sizeof s, "%.0f KiB", bytes / 1024.0);
    return s;
}

void report(const char* name, const std::vector<uint8_t>& bytes, int32_t format) {
    if (bytes.empty()) {
        std::printf("%-12s missing: not measured\n", name);
        return;
    }
    const ModelLoadOptions options = optionsFor(format);
    ModelAsset* probe = modelLoad(bytes.data(), bytes.size(), &options, nullptr);
    if (probe == nullptr) {
        std::printf("%-12s refused by the loader\n", name);
        return;
    }
    const float last = modelLastFrame(probe);
    long long outputBytes = 0;  // the arrays one character is drawn from
    for (int32_t g = 0; g < modelGroupCount(probe); ++g)
        for (int32_t st : {MODEL_STREAM_POSITIONS, MODEL_STREAM_NORMALS, MODEL_STREAM_TEXCOORDS})
            outputBytes += static_cast<long long>(std::max(0, modelStreamFloats(probe, g, st))) * 4;
    modelRelease(probe);
    auto frameOf = [last](int i) { return last * static_cast<float>(i) / kCharacters; };

    const Figures loads = measured([&] {
        std::vector<ModelAsset*> assets;
        std::vector<Character> drawn;
        for (int i = 0; i < kCharacters; ++i) {
            assets.push_back(modelLoad(bytes.data(), bytes.size(), &options, nullptr));
            drawn.push_back(draw(assets.back(), frameOf(i)));
        }
        // Measured while they live; the process ends right after.
    });
    const Figures instances = measured([&] {
        ModelAsset* asset = modelLoad(bytes.data(), bytes.size(), &options, nullptr);
        std::vector<Character> drawn;
        for (int i = 0; i < kCharacters; ++i) drawn.push_back(draw(asset, frameOf(i)));
    });
    const Figures one = measured([&] {
        ModelAsset* asset = modelLoad(bytes.data(), bytes.size(), &options, nullptr);
        Character c = draw(asset, 0);
        (void)c;
    });

    ModelAsset* asset = modelLoad(bytes.data(), bytes.size(), &options, nullptr);
    const double loadMicros =
        timeMedian(21, [&] { modelRelease(modelLoad(bytes.data(), bytes.size(), &options, nullptr)); });
    const double createMicros = timeMedian(201, [&] { modelInstanceRelease(modelInstanceCreate(asset)); });
    modelRelease(asset);

    // What an instance adds: (1 load + 100 instances) - (1 load + 1 instance), over 99.
    const long long perInstanceHeap = (instances.heapBytes - one.heapBytes) / (kCharacters - 1);
    const long long perLoadHeap = loads.heapBytes / kCharacters;
    const double freshMicros = instances.createMicros / kCharacters;
    std::printf(
        "%-12s %10s %10s | %10s %10s | %9s %9s (%s output) %5.1f %% | %8.1f us %7.2f us %5.2f %% | %7.2f us "
        "%5.2f %%\n",
        name, kib(loads.rssKiB * 1024).c_str(), kib(loads.heapBytes).c_str(), kib(instances.rssKiB * 1024).c_str(),
        kib(instances.heapBytes).c_str(), kib(perLoadHeap).c_str(), kib(perInstanceHeap).c_str(),
        kib(outputBytes).c_str(), 100.0 * perInstanceHeap / perLoadHeap, loadMicros, createMicros,
        100.0 * createMicros / loadMicros, freshMicros, 100.0 * freshMicros / loadMicros);
}

}  // namespace

int main() {
    std::printf("%d characters of one file: %d loads against 1 load + %d instances (C interface)\n", kCharacters,
                kCharacters, kCharacters);
    std::printf("%-12s %21s | %21s | %44s | %32s | %s\n", "file", "100 loads: RSS, heap",
                "1 load + 100 inst.: RSS, heap", "heap per load, per instance (of which output)",
                "load, instance creation (median)", "creation, 100 kept (fresh memory)");
    report("Woman4.ms3d", testfiles::readFile(std::string(MODEL_SHARED_DIR) + "/models/ms3d/Woman4.ms3d"),
           MODEL_FORMAT_MS3D);
    report("ninja.ms3d", testfiles::readFile(std::string(MODEL_SHARED_DIR) + "/models/ms3d/ninja.ms3d"),
           MODEL_FORMAT_MS3D);
    report("faerie.md2", testfiles::readFile(std::string(MODEL_SYSTEM_MODELS) + "/MD2/faerie.md2"), MODEL_FORMAT_MD2);
    return 0;
}
