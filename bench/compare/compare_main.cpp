// SPDX-License-Identifier: Apache-2.0
// model_compare: our loaders and fills side by side with Assimp, Irrlicht and
// copy floors, in one process and one run. Benchmarks are named
// "<group>/<case>/<engine>"; after the run the program prints, per group, the
// median time of every engine and, for the targets, the ratios with a verdict.
//
// Defaults (overridden by the usual --benchmark_* flags): 15 repetitions of at
// least 0.05 s each, interleaved in random order, medians reported.
// MODEL_COMPARE_JAVA=<file> adds the figures of the Java harness (lines
// "name median_ns") to the table; MODEL_COMPARE_LOG=<file> sends the
// per-benchmark console output there, leaving only the table on stdout.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "compare_common.h"

namespace compare {
namespace {

std::map<std::string, double>& facts() {
    static std::map<std::string, double> f;
    return f;
}

struct Figure {
    double ns = NAN;          // median real time per iteration
    double allocs = NAN;      // heap allocations per iteration (median run)
    double perTriangle = NAN; // ns per triangle, when the benchmark reports its triangles
};

// benchmark name without "/repeats:N" etc. -> figure
std::map<std::string, Figure> gFigures;

double toNs(double t, benchmark::TimeUnit unit) {
    switch (unit) {
        case benchmark::kNanosecond: return t;
        case benchmark::kMicrosecond: return t * 1e3;
        case benchmark::kMillisecond: return t * 1e6;
        case benchmark::kSecond: return t * 1e9;
    }
    return t;
}

std::string baseName(const std::string& runName) {
    // Drop the suffixes Google Benchmark appends ("/min_time:...", "/repeats:...").
    std::string out;
    std::stringstream in(runName);
    std::string part;
    while (std::getline(in, part, '/')) {
        if (part.find(':') != std::string::npos) continue;
        if (!out.empty()) out += '/';
        out += part;
    }
    return out;
}

class CollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if (!median && !single) continue;
            if (run.error_occurred) continue;
            Figure f;
            f.ns = toNs(run.GetAdjustedRealTime(), run.time_unit);
            auto a = run.counters.find("allocs");
            if (a != run.counters.end()) f.allocs = a->second.value;
            auto t = run.counters.find("triangles");
            if (t != run.counters.end() && t->second.value > 0) f.perTriangle = f.ns / t->second.value;
            gFigures[baseName(run.run_name.str())] = f;
        }
    }
};

std::string cpuModel() {
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("model name", 0) == 0) {
            size_t colon = line.find(':');
            if (colon != std::string::npos) return line.substr(colon + 2);
        }
    return "unknown";
}

const Figure* find(const std::string& name) {
    auto it = gFigures.find(name);
    return it == gFigures.end() ? nullptr : &it->second;
}

std::string formatTime(double ns) {
    char buf[32];
    if (std::isnan(ns)) return "-";
    if (ns < 1e3)
        std::snprintf(buf, sizeof buf, "%.1f ns", ns);
    else if (ns < 1e6)
        std::snprintf(buf, sizeof buf, "%.2f us", ns / 1e3);
    else
        std::snprintf(buf, sizeof buf, "%.3f ms", ns / 1e6);
    return buf;
}

// Prints, per "<group>/<case>", one line with the median of every engine.
void printMedians() {
    std::map<std::string, std::map<std::string, Figure>> rows;
    std::vector<std::string> order;
    for (const auto& kv : gFigures) {
        size_t slash = kv.first.rfind('/');
        if (slash == std::string::npos) continue;
        std::string row = kv.first.substr(0, slash), engine = kv.first.substr(slash + 1);
        if (!rows.count(row)) order.push_back(row);
        rows[row][engine] = kv.second;
    }
    std::printf("\nMedians (per iteration; allocs = heap allocations per iteration)\n");
    for (const std::string& row : order) {
        std::printf("  %-28s", row.c_str());
        for (const auto& e : rows[row]) {
            std::printf("  %s %s", e.first.c_str(), formatTime(e.second.ns).c_str());
            if (!std::isnan(e.second.perTriangle)) std::printf(" (%.2f ns/tri)", e.second.perTriangle);
            if (e.first == "ours" && !std::isnan(e.second.allocs)) std::printf(" [allocs %.0f]", e.second.allocs);
        }
        std::printf("\n");
    }
}

struct Verdicts {
    int held = 0, missed = 0, absent = 0;
};

// ratio = a / b; the target holds when ratio <= limit (atMost) or >= limit.
void target(Verdicts* v, const std::string& label, double a, double b, bool atMost, double limit,
            const char* what) {
    if (std::isnan(a) || std::isnan(b) || b == 0.0) {
        std::printf("  %-44s %-28s %10s  %s\n", label.c_str(), what, "-", "NOT MEASURED");
        ++v->absent;
        return;
    }
    const double ratio = a / b;
    const bool ok = atMost ? ratio <= limit : ratio >= limit;
    char target[32];
    std::snprintf(target, sizeof target, "%s %.1f", atMost ? "<=" : ">=", limit);
    std::printf("  %-44s %-28s %9.2fx  %-8s %s\n", label.c_str(), what, ratio, target, ok ? "holds" : "MISSED");
    ++(ok ? v->held : v->missed);
}

double ns(const std::string& name) {
    const Figure* f = find(name);
    return f ? f->ns : NAN;
}

double perTri(const std::string& name) {
    const Figure* f = find(name);
    return f ? f->perTriangle : NAN;
}

std::map<std::string, double> readJava() {
    std::map<std::string, double> out;
    const char* path = std::getenv("MODEL_COMPARE_JAVA");
    if (!path) return out;
    std::ifstream in(path);
    std::string name;
    double value;
    while (in >> name >> value) out[name] = value;
    return out;
}

void printTargets() {
    Verdicts v;
    std::printf("\nTargets (ratios of medians measured in this run)\n");
    for (const ModelFile& f : md2Files()) {
        const std::string c = "md2_fill/" + f.name + "/";
        target(&v, "MD2 dirty fill " + f.name, ns(c + "ours"), ns(c + "memcpy"), true, 2.5, "ours / memcpy of output");
        target(&v, "MD2 dirty fill " + f.name, ns(c + "irrlicht"), ns(c + "ours"), false, 5.0, "Irrlicht getMesh / ours");
    }
    for (const ModelFile& f : skinnedFiles()) {
        const std::string c = "ms3d_skin/" + f.name + "/";
        target(&v, "MS3D set frame + fill " + f.name, ns(c + "irrlicht"), ns(c + "ours"), false, 2.0,
               "Irrlicht animate+skin / ours");
    }
    for (const ModelFile& f : md2Files()) {
        const std::string c = "load/md2/" + f.name + "/";
        target(&v, "MD2 load " + f.name, ns(c + "irrlicht"), ns(c + "ours"), false, 20.0, "Irrlicht / ours");
        target(&v, "MD2 load " + f.name, ns(c + "assimp"), ns(c + "ours"), false, 1.0, "Assimp (1 frame) / ours");
    }
    for (const ModelFile& f : ms3dFiles()) {
        const std::string c = "load/ms3d/" + f.name + "/";
        target(&v, "MS3D load " + f.name, ns(c + "assimp"), ns(c + "ours"), false, 10.0, "Assimp / ours");
    }
    for (const char* fmt : {"md2", "ms3d"}) {
        const std::string c = std::string("scale/") + fmt + "/";
        target(&v, std::string("per-triangle fill cost ") + fmt, perTri(c + "64k/ours"), perTri(c + "1k/ours"), true,
               1.5, "ns/tri at 64k / at 1k");
    }
    // Allocations: every fill of ours must allocate nothing.
    int fills = 0, allocating = 0;
    for (const auto& kv : gFigures) {
        const std::string& n = kv.first;
        const bool fill = n.rfind("md2_fill/", 0) == 0 || n.rfind("ms3d_skin/", 0) == 0 || n.rfind("scale/", 0) == 0;
        if (!fill || n.size() < 5 || n.compare(n.size() - 5, 5, "/ours") != 0) continue;
        ++fills;
        if (!(kv.second.allocs == 0.0)) ++allocating;
    }
    if (fills == 0) {
        std::printf("  %-44s %-28s %10s  %s\n", "allocations per fill", "", "-", "NOT MEASURED");
        ++v.absent;
    } else {
        std::printf("  %-44s %-28s %10d  %-8s %s\n", "allocations per fill", "fills allocating (of all)", allocating,
                    "== 0", allocating == 0 ? "holds" : "MISSED");
        ++(allocating == 0 ? v.held : v.missed);
    }
    std::map<std::string, double> java = readJava();
    auto j = [&](const char* k) { return java.count(k) ? java[k] : NAN; };
    if (!java.empty()) {
        std::printf("\nFrom Java (median of the harness's batches, ns per call)\n");
        for (const auto& kv : java) std::printf("  %-44s %s\n", kv.first.c_str(), formatTime(kv.second).c_str());
        const double native = ns("md2_fill/faerie/ours");
        if (!std::isnan(j("md2_dirty_fill_faerie")) && !std::isnan(native))
            std::printf("  %-44s %s\n", "md2 dirty fill JNI overhead (Java - native)",
                        formatTime(j("md2_dirty_fill_faerie") - native).c_str());
        const double nativeMs = ns("ms3d_skin/ninja/ours");
        if (!std::isnan(j("ms3d_dirty_fill_ninja")) && !std::isnan(nativeMs))
            std::printf("  %-44s %s\n", "ms3d dirty fill JNI overhead (Java - native)",
                        formatTime(j("ms3d_dirty_fill_ninja") - nativeMs).c_str());
    }
    std::printf("\n");
    target(&v, "clean MD2 fill from Java", j("md2_clean_fill"), 200.0, true, 1.0, "ns / 200 ns");
    target(&v, "clean MS3D fill from Java", j("ms3d_clean_fill"), 200.0, true, 1.0, "ns / 200 ns");
    std::printf("\n%d targets hold, %d missed, %d not measured\n", v.held, v.missed, v.absent);
}

}  // namespace

void noteFact(const std::string& key, double value) { facts()[key] = value; }
double fact(const std::string& key) {
    auto it = facts().find(key);
    return it == facts().end() ? NAN : it->second;
}

}  // namespace compare

int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    auto given = [&](const char* flag) {
        for (int i = 1; i < argc; ++i)
            if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0) return true;
        return false;
    };
    static char reps[] = "--benchmark_repetitions=15";
    static char minTime[] = "--benchmark_min_time=0.05";
    static char aggregates[] = "--benchmark_report_aggregates_only=true";
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    if (!given("--benchmark_repetitions")) args.push_back(reps);
    if (!given("--benchmark_min_time")) args.push_back(minTime);
    if (!given("--benchmark_report_aggregates_only") && !given("--benchmark_display_aggregates_only"))
        args.push_back(aggregates);
    if (!given("--benchmark_enable_random_interleaving")) args.push_back(interleave);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);

    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    compare::registerFloorBenchmarks();
    compare::registerPeerBenchmarks();
    compare::registerOurBenchmarks();
    compare::registerLoadProposals();
    compare::registerFrameProposals();
    compare::registerMs3dLoadProposals();

    compare::CollectingReporter reporter;
    std::ofstream log;
    if (const char* path = std::getenv("MODEL_COMPARE_LOG")) {
        log.open(path);
        if (log) {
            reporter.SetOutputStream(&log);
            reporter.SetErrorStream(&log);
        }
    }
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nCPU: %s\n", compare::cpuModel().c_str());
    compare::printMedians();
    compare::printTargets();
    return 0;
}
