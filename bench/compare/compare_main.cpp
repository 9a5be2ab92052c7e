// SPDX-License-Identifier: Apache-2.0
// model_compare: our loaders and fills side by side with Assimp, Irrlicht and
// copy floors, in one process and one run. Benchmarks are named
// "<group>/<case>/<engine>"; after the run the program prints, per group, the
// median time of every engine and, for the targets, the ratios with a verdict.
//
// Defaults (overridden by the usual --benchmark_* flags): 15 repetitions of at
// least 0.05 s each, interleaved in random order, medians reported.
// MODEL_COMPARE_JAVA=<file> adds the figures of the Java harness (lines
// "name median_ns") to the table; MODEL_COMPARE_INSTRUCTIONS=<file> the
// instructions per iteration counted by an earlier run under callgrind with
// --count_instructions (lines "name instructions"), MODEL_COMPARE_ARM64=<file>
// those counted on arm64, ours and the peers' (bench/arm64-instructions.sh),
// which the targets judge too; MODEL_COMPARE_LOG=<file>
// sends the per-benchmark console output there, leaving only the table on
// stdout.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
// Without valgrind's header the counting run counts nothing.
#define CALLGRIND_ZERO_STATS
// Still evaluates its argument, so the dump name captured in registerCase counts as used when the
// macro does nothing.
#define CALLGRIND_DUMP_STATS_AT(name) static_cast<void>(name)
#endif

#include "compare_common.h"

namespace compare {
namespace {

bool gCounting = false;  // --count_instructions: run under callgrind, dump counts, print nothing

// The map is built on the first call, so noteFact works whatever order the static objects of the
// program are initialised in.
std::map<std::string, double>& facts() {
    static std::map<std::string, double> f;
    return f;
}

struct Figure {
    // NAN stands for "not measured" in all three fields. The printing code tests for it with
    // isnan, and ratios built on it end up as NOT MEASURED rather than as a number.
    double ns = NAN;  // median real time per iteration
    double allocs = NAN;  // heap allocations per iteration (median run)
    double perTriangle = NAN;  // ns per triangle, when the benchmark reports its triangles
};

// benchmark name without "/repeats:N" etc. -> figure
std::map<std::string, Figure> gFigures;
// benchmark name -> why it was skipped (an engine that rejects a file)
std::map<std::string, std::string> gErrors;

double toNs(double t, benchmark::TimeUnit unit) {
    switch (unit) {
        case benchmark::kNanosecond: return t;
        case benchmark::kMicrosecond: return t * 1e3;
        case benchmark::kMillisecond: return t * 1e6;
        case benchmark::kSecond: return t * 1e9;
    }
    // Reached when the unit is none of the four above; the value is then passed on unchanged.
    return t;
}

// "md2_fill/x/ours/min_time:0.050/repeats:15" becomes "md2_fill/x/ours", the key the tables look
// up. Any part holding a colon is dropped, so a group, case or engine name must not contain one.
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

// Prints as the console reporter does and also files the results in gFigures and gErrors, which
// the tables and the chart read once the run is over.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // A skipped run has no usable time. It goes to gErrors and not to gFigures, so later
            // lookups give NAN for the time and the reason through errorOf.
            if (run.error_occurred) {
                gErrors[baseName(run.run_name.str())] = run.error_message;
                continue;
            }
            // With repetitions the median aggregate is the figure to keep; without them there are
            // no aggregates and the one plain run stands in for it. Single runs of a repeated
            // benchmark, the mean and the deviation are passed over, since they would overwrite
            // the median under the same base name.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if (!median && !single) continue;
            Figure f;
            // The adjusted time is per iteration but in the unit the benchmark chose, so it is
            // brought to nanoseconds before benchmarks are compared.
            f.ns = toNs(run.GetAdjustedRealTime(), run.time_unit);
            auto a = run.counters.find("allocs");
            if (a != run.counters.end()) f.allocs = a->second.value;
            auto t = run.counters.find("triangles");
            // A fill of 3000 ns over 1000 triangles gives 3 ns per triangle. A missing or zero
            // counter leaves NAN, which keeps the division from running into zero.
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
            // Skips the colon and the blank after it. Where /proc/cpuinfo has no "model name"
            // line, as on many arm64 kernels, the loop ends and the answer is "unknown".
            if (colon != std::string::npos) return line.substr(colon + 2);
        }
    return "unknown";
}

// Null means that the benchmark did not run, was filtered out or was skipped with an error. The
// pointer leads into gFigures and stays valid while that entry exists.
const Figure* find(const std::string& name) {
    auto it = gFigures.find(name);
    return it == gFigures.end() ? nullptr : &it->second;
}

// 950 gives "950.0 ns", 1500 gives "1.50 us" and 2500000 gives "2.500 ms". chartTime searches the
// result for " us", so that spelling must stay in step with it.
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
    // Keeps the order in which rows are first met: those with a figure, sorted by name because
    // gFigures is a map, then those that have nothing but errors.
    std::vector<std::string> order;
    for (const auto& kv : gFigures) {
        // The engine is what follows the last slash, so "load/md2/x/ours" is row "load/md2/x" and
        // engine "ours". A name without a slash has no row and is left out.
        size_t slash = kv.first.rfind('/');
        if (slash == std::string::npos) continue;
        std::string row = kv.first.substr(0, slash), engine = kv.first.substr(slash + 1);
        // The test has to come before rows[row] below, which creates the entry; after it the row
        // would never enter the order.
        if (!rows.count(row)) order.push_back(row);
        rows[row][engine] = kv.second;
    }
    std::map<std::string, std::map<std::string, std::string>> rejected;
    for (const auto& kv : gErrors) {
        size_t slash = kv.first.rfind('/');
        if (slash == std::string::npos) continue;
        std::string row = kv.first.substr(0, slash);
        // A row can have figures from some engines and errors from others. Both maps are checked
        // so that it is listed once.
        if (!rows.count(row) && !rejected.count(row)) order.push_back(row);
        rejected[row][kv.first.substr(slash + 1)] = kv.second;
    }
    std::printf("\nMedians (per iteration; allocs = heap allocations per iteration)\n");
    for (const std::string& row : order) {
        std::printf("  %-28s", row.c_str());
        // For a row known from errors alone, rows[row] creates an empty entry, so this loop prints
        // nothing and the failures below fill the line.
        for (const auto& e : rows[row]) {
            std::printf("  %s %s", e.first.c_str(), formatTime(e.second.ns).c_str());
            if (!std::isnan(e.second.perTriangle)) std::printf(" (%.2f ns/tri)", e.second.perTriangle);
            if (e.first == "ours" && !std::isnan(e.second.allocs)) std::printf(" [allocs %.0f]", e.second.allocs);
        }
        for (const auto& e : rejected[row]) std::printf("  %s failed (\"%s\")", e.first.c_str(), e.second.c_str());
        std::printf("\n");
    }
}

struct Verdicts {
    // One tally per outcome: absent means that a figure is missing, inapplicable that a peer
    // rejected the file. Neither counts as a miss.
    int held = 0, missed = 0, absent = 0, inapplicable = 0;
};

std::string errorOf(const std::string& name) {
    auto it = gErrors.find(name);
    return it == gErrors.end() ? std::string() : it->second;
}

// Instructions per iteration of each benchmark, counted under callgrind
// (MODEL_COMPARE_INSTRUCTIONS).
std::map<std::string, double> gInstructions;

// Instructions per iteration on arm64, ours and the peers', counted under
// qemu-aarch64 (bench/arm64-instructions.sh, MODEL_COMPARE_ARM64).
std::map<std::string, double> gArm64;

// One side of a target: a median time and, when counted, the instructions
// per iteration of the same work on x86-64 and on arm64.
struct Side {
    double ns = NAN;
    double instructions = NAN;
    double arm64 = NAN;
};

double ns(const std::string& name) {
    // A benchmark without a figure gives NAN, which the callers can multiply or pass to target
    // without a check of their own.
    const Figure* f = find(name);
    return f ? f->ns : NAN;
}

// Leaves both instruction counts at NAN, which target takes as "not counted" and so judges by time
// alone.
Side timeOnly(double value) {
    Side s;
    s.ns = value;
    return s;
}

// Joins the time of this run with counts read from files, all under the same benchmark name. A
// count is taken only if this run recorded no error for the name: an engine that rejects the file
// does not do the work that the count would be compared for.
Side native(const std::string& name) {
    Side s;
    s.ns = ns(name);
    auto it = gInstructions.find(name);
    if (it != gInstructions.end() && errorOf(name).empty()) s.instructions = it->second;
    auto arm = gArm64.find(name);
    if (arm != gArm64.end() && errorOf(name).empty()) s.arm64 = arm->second;
    return s;
}

// A copy floor: judged by time only (a copy's instructions say little of its
// time: 32 bytes per vector move, whatever the memory does).
Side floorOf(const std::string& name) { return timeOnly(ns(name)); }

// ratio = a / b, in time and in instructions (x86-64, and arm64 where both
// sides were counted there); the target holds when every ratio is <= limit
// (atMost) or >= limit. Only native work is counted: a target with a side
// measured from Java is judged by time ("time only").
void target(Verdicts* v, const std::string& label, Side a, Side b, bool atMost, double limit, const char* what) {
    // A missing side, or a zero divisor, is reported and tallied as absent. Without this exit a
    // NAN ratio would fail the comparison in holds and be shown as a miss.
    if (std::isnan(a.ns) || std::isnan(b.ns) || b.ns == 0.0) {
        std::printf("  %-46s %-34s %9s %9s %9s  %s\n", label.c_str(), what, "-", "-", "-", "NOT MEASURED");
        ++v->absent;
        return;
    }
    // The direction follows the way the ratio is built: a peer over ours has to reach the limit
    // (500 us / 40 us = 12.5 against >= 10), ours over a floor has to stay under it (1.8 against
    // <= 2).
    auto holds = [&](double r) { return atMost ? r <= limit : r >= limit; };
    const double ratio = a.ns / b.ns;
    // Both sides must have a count for a ratio to exist. One side alone leaves the column at "-"
    // and has no say in the verdict.
    const bool counted = !std::isnan(a.instructions) && !std::isnan(b.instructions) && b.instructions > 0;
    const double instrRatio = counted ? a.instructions / b.instructions : NAN;
    const bool armCounted = !std::isnan(a.arm64) && !std::isnan(b.arm64) && b.arm64 > 0;
    const double armRatio = armCounted ? a.arm64 / b.arm64 : NAN;
    // An architecture that was not counted passes here, so a run without the count files is
    // decided by its time ratio.
    const bool instrOk = (!counted || holds(instrRatio)) && (!armCounted || holds(armRatio));
    const bool ok = holds(ratio) && instrOk;
    char goal[32], instr[32], arm[32];
    // One decimal when the limit needs no more, otherwise two: 2.5 times 10 is whole and prints
    // "2.5", while 0.35 times 10 is 3.5 and prints "0.35".
    std::snprintf(goal, sizeof goal, std::round(limit * 10) == limit * 10 ? "%s %.1f" : "%s %.2f",
                  atMost ? "<=" : ">=", limit);
    if (counted)
        std::snprintf(instr, sizeof instr, "%8.2fx", instrRatio);
    else
        std::snprintf(instr, sizeof instr, "%9s", "-");
    if (armCounted)
        std::snprintf(arm, sizeof arm, "%8.2fx", armRatio);
    else
        std::snprintf(arm, sizeof arm, "%9s", "-");
    // The two lines below narrow a plain MISSED. Against >= 10, time 12 with instructions 8 reads
    // "MISSED (instructions)", and time 8 with instructions 12 reads "MISSED (time)". When both
    // fall short, or no instructions were counted, it stays MISSED.
    const char* verdict = ok ? (counted || armCounted ? "holds" : "holds (time only)") : "MISSED";
    if (!ok && holds(ratio)) verdict = "MISSED (instructions)";
    if (!ok && (counted || armCounted) && instrOk) verdict = "MISSED (time)";
    std::printf("  %-46s %-34s %8.2fx %s %s  %-7s %s\n", label.c_str(), what, ratio, instr, arm, goal, verdict);
    // The conditional yields the field itself, so the increment lands in held or missed.
    ++(ok ? v->held : v->missed);
}

double perTri(const std::string& name) {
    const Figure* f = find(name);
    return f ? f->perTriangle : NAN;
}

// The harness's lines "name value"; a name given several times (the first
// loads of several fresh JVMs) yields the median of its values.
std::map<std::string, double> readFigures(const char* variable) {
    std::map<std::string, std::vector<double>> all;
    std::map<std::string, double> out;
    const char* path = std::getenv(variable);
    // An unset variable gives an empty map, and so does a file that cannot be opened, as its
    // stream fails on the first read. Reading also ends at the first entry whose second word is
    // not a number; what came before it is kept.
    if (!path) return out;
    std::ifstream in(path);
    std::string name;
    double value;
    while (in >> name >> value) all[name].push_back(value);
    for (auto& kv : all) {
        std::vector<double>& x = kv.second;
        std::sort(x.begin(), x.end());
        const size_t n = x.size();
        // The median of 3, 5, 9 is 5, and of 4, 10 it is 7. n is at least 1, because a name enters
        // the map together with its first value.
        out[kv.first] = n % 2 ? x[n / 2] : 0.5 * (x[n / 2 - 1] + x[n / 2]);
    }
    return out;
}

std::map<std::string, double> gJava;
// Keys start with the kind of JVM: "default.", "kept." or "first.". A key that the file lacks
// gives NAN, like a native benchmark that did not run.
double java(const std::string& key) {
    auto it = gJava.find(key);
    return it == gJava.end() ? NAN : it->second;
}

// Irrlicht's and Assimp's loads against ours made ready to draw, natively
// and through the Java layer.
void readyTargets(Verdicts* v, const std::string& format, const ModelFile& f, double irrlichtGoal, double assimpGoal) {
    // Has to match the registered benchmark names letter for letter; a mismatch shows up as NOT
    // MEASURED, not as an error.
    const std::string c = "load/" + format + "/" + f.name + "/";
    const std::string label = (format == "md2" ? "MD2 ready " : "MS3D ready ") + f.name;
    const double layer = java("default.layer_ready_" + format + "_" + f.name);
    target(v, label, native(c + "irrlicht"), native(c + "ready"), false, irrlichtGoal, "Irrlicht getMesh / ours ready");
    // The Java line is left out altogether when the harness gave no figure, so a run without Java
    // does not add to the "not measured" tally here.
    if (!std::isnan(layer))
        target(v, label + ", Java layer", timeOnly(ns(c + "irrlicht")), timeOnly(layer), false, irrlichtGoal,
               "Irrlicht / load+close from Java");
    // A goal of 0 switches the Assimp comparison off; printTargets passes that for the MD2 files.
    if (assimpGoal <= 0) return;
    const std::string failure = errorOf(c + "assimp");
    // A file that Assimp rejects says nothing about our speed, so it is noted as not applicable
    // with Assimp's own message, and no ratio is formed.
    if (!failure.empty()) {
        std::printf("  %-46s %-34s %9s %9s %9s  %s\n", label.c_str(), "Assimp import / ours ready", "-", "-", "-",
                    ("n/a: Assimp cannot import the file (\"" + failure + "\")").c_str());
        ++v->inapplicable;
        return;
    }
    target(v, label, native(c + "assimp"), native(c + "ready"), false, assimpGoal, "Assimp import / ours ready");
    if (!std::isnan(layer))
        target(v, label + ", Java layer", timeOnly(ns(c + "assimp")), timeOnly(layer), false, assimpGoal,
               "Assimp / load+close from Java");
}

void printTargets() {
    // One tally collects the outcomes of all sections below and is printed as the closing line.
    // The model lists are asked for again here, so their names must be the ones the benchmarks
    // were registered with.
    Verdicts v;
    std::printf("\nTargets (ratios of medians measured in this run: time, and instructions where counted)\n");
    std::printf("  %-46s %-34s %9s %9s %9s  %-7s %s\n", "", "ratio", "time", "instr", "arm64", "goal", "verdict");
    for (const ModelFile& f : ms3dLoadFiles()) {
        readyTargets(&v, "ms3d", f, 10.0, 5.0);
        const std::string c = "load/ms3d/" + f.name + "/";
        // Here the ratio is between two of our own steps: preparing the keyframes may take at most
        // as long as parsing the file.
        target(&v, "MS3D posing data at setup " + f.name, native(c + "keyframes"), native(c + "ours"), true, 1.0,
               "ms3dPrepareKeyframes / parse");
    }
    for (const ModelFile& f : md2Files()) readyTargets(&v, "md2", f, 20.0, 0.0);
    for (const ModelFile& f : skinnedFiles()) {
        const std::string c = "ms3d_skin/" + f.name + "/";
        target(&v, "MS3D set frame + fill " + f.name, native(c + "irrlicht"), native(c + "ours"), false, 2.0,
               "Irrlicht animate+skin / ours");
        // Irrlicht's native time is set against ours measured from Java, so the JNI call counts
        // against us. Irrlicht's side is time only as well, since there is no count to set its
        // instructions against.
        target(&v, "MS3D set frame + fill " + f.name + ", Java layer", timeOnly(ns(c + "irrlicht")),
               timeOnly(java("default.layer_dirty_fill_ms3d_" + f.name)), false, 2.0, "Irrlicht / setFrame+fill");
        target(&v, "MS3D set frame + fill " + f.name + ", Java instance", timeOnly(ns(c + "irrlicht")),
               timeOnly(java("default.instance_dirty_fill_ms3d_" + f.name)), false, 2.0, "Irrlicht / setFrame+fill");
        target(&v, "MS3D GPU skinning, set frame + palette " + f.name, native(c + "irrlicht"), native(c + "gpu_pose"),
               false, 4.0, "Irrlicht animate+skin / ours");
        // The indexed instance has its own goals: 2.5 for ninja, with one influence per vertex,
        // and 3.0 for the other skinned models.
        target(&v, "MS3D set frame + fill " + f.name + ", indexed instance", native(c + "irrlicht"),
               native(c + "instance_indexed"), false, f.name == "ninja" ? 2.5 : 3.0, "Irrlicht animate+skin / ours");
    }
    {
        // 100 ninja characters per displayed frame, indexed, on one thread
        // against Irrlicht's 100 nodes, and on four threads at once against
        // four times one thread's time (throughput).
        const std::string c = "instances100/ninja/";
        // Ours is the numerator here, so the limit is an upper one: 0.35 means at most 35 percent
        // of Irrlicht's time for the same 100 characters.
        target(&v, "100 ninja instances, indexed", native(c + "ours_indexed"), native(c + "irrlicht"), true, 0.35,
               "ours / Irrlicht's 100 nodes");
        // Four times one thread's time, divided by the time of the four-thread run, is the gain in
        // throughput. If one thread needs 1.0 ms and the four together 1.1 ms, the ratio is 4.0 /
        // 1.1 = 3.64 and 3.5 is reached; perfect scaling would give 4.
        target(&v, "100 ninja instances, indexed, 4 threads", timeOnly(4.0 * ns(c + "ours_indexed")),
               timeOnly(ns(c + "ours_indexed_4_threads")), false, 3.5, "throughput / one thread's");
    }
    for (const ModelFile& f : md2Files()) {
        const std::string c = "load/md2/" + f.name + "/";
        target(&v, "MD2 load " + f.name, native(c + "irrlicht"), native(c + "ours"), false, 20.0, "Irrlicht / ours");
        // The floor copies the decoded frames, so the ratio tells how much the parsing costs
        // beyond moving the result in memory.
        target(&v, "MD2 load " + f.name, native(c + "ours"), floorOf(c + "memcpy_decoded"), true, 2.0,
               "ours / memcpy of decoded frames");
    }
    for (const ModelFile& f : ms3dLoadFiles()) {
        const std::string c = "load/ms3d/" + f.name + "/";
        const std::string failure = errorOf(c + "assimp");
        // Same treatment as in readyTargets, for the plain load. The continue keeps target from
        // tallying the file a second time as not measured.
        if (!failure.empty()) {
            std::printf("  %-46s %-34s %9s %9s %9s  %s\n", ("MS3D load " + f.name).c_str(), "Assimp / ours", "-", "-",
                        "-", ("n/a: Assimp cannot import the file (\"" + failure + "\")").c_str());
            ++v.inapplicable;
            continue;
        }
        target(&v, "MS3D load " + f.name, native(c + "assimp"), native(c + "ours"), false, 10.0, "Assimp / ours");
    }
    for (const ModelFile& f : md2Files()) {
        const std::string c = "md2_fill/" + f.name + "/";
        target(&v, "MD2 dirty fill " + f.name, native(c + "ours"), floorOf(c + "memcpy"), true, 2.5,
               "ours / memcpy of output");
        target(&v, "MD2 dirty fill " + f.name, native(c + "irrlicht"), native(c + "ours"), false, 6.0,
               "Irrlicht getMesh / ours");
        target(&v, "MD2 frame " + f.name + ", indexed instance", native(c + "irrlicht"), native(c + "instance_indexed"),
               false, 15.0, "Irrlicht getMesh / ours");
        for (const char* way : {"layer", "instance"}) {
            const double layer = java(std::string("default.") + way + "_dirty_fill_md2_" + f.name);
            // Unlike the MS3D section above, a missing Java figure drops both lines instead of
            // printing them as not measured.
            if (std::isnan(layer)) continue;
            const std::string label = "MD2 dirty fill " + f.name + (way[0] == 'l' ? ", Java layer" : ", Java instance");
            // The same Java time is judged twice, against the copy floor from above and against
            // Irrlicht from below, which is why it changes sides between the two calls.
            target(&v, label, timeOnly(layer), timeOnly(ns(c + "memcpy")), true, 2.5, "setFrame+fill / memcpy");
            target(&v, label, timeOnly(ns(c + "irrlicht")), timeOnly(layer), false, 6.0, "Irrlicht / setFrame+fill");
        }
    }
    // Goes by the keys present in the harness's file, since these fills have no native counterpart
    // to start from.
    for (const auto& kv : gJava) {
        const std::string& k = kv.first;
        if (k.rfind("default.md2_clean_fill_", 0) == 0 || k.rfind("default.ms3d_clean_fill_", 0) == 0) {
            const std::string what = k.substr(std::strlen("default."));
            // "md2_clean_fill_x" gets the label "clean fill from Java, x (md2)". The bound is a
            // fixed time, passed as side b: a call of 150 ns gives 0.75 and holds against 1.0.
            target(&v,
                   "clean fill from Java, " + what.substr(what.find("fill_") + 5) + " (" +
                       what.substr(0, what.find('_')) + ")",
                   timeOnly(kv.second), timeOnly(200.0), true, 1.0, "ns / 200 ns");
        }
    }
    // Allocations: every fill of ours must allocate nothing.
    int fills = 0, allocating = 0;
    for (const auto& kv : gFigures) {
        const std::string& n = kv.first;
        // These groups are recognised by prefix, so a new group of fills has to be added here
        // before its allocations are checked.
        const bool fill = n.rfind("md2_fill/", 0) == 0 || n.rfind("md2_fit_fill/", 0) == 0 ||
                          n.rfind("ms3d_skin/", 0) == 0 || n.rfind("scale/", 0) == 0;
        // The length is tested first, because n.size() - 5 is unsigned and would wrap round for a
        // shorter name.
        if (!fill || n.size() < 5 || n.compare(n.size() - 5, 5, "/ours") != 0) continue;
        ++fills;
        // Written as "not equal to zero" on purpose of NAN: a fill that reports no allocation
        // counter fails the test as well, instead of passing unmeasured.
        if (!(kv.second.allocs == 0.0)) ++allocating;
    }
    // With a filter that leaves out the fills, zero allocating fills would read as success, so
    // that case is reported as not measured.
    if (fills == 0) {
        std::printf("  %-46s %-34s %9s %9s %9s  %s\n", "allocations per fill", "", "-", "-", "-", "NOT MEASURED");
        ++v.absent;
    } else {
        std::printf("  %-46s %-34s %9d %9s %9s  %-7s %s\n", "native heap allocations per fill",
                    ("fills allocating (of " + std::to_string(fills) + ")").c_str(), allocating, "", "", "== 0",
                    allocating == 0 ? "holds" : "MISSED");
        ++(allocating == 0 ? v.held : v.missed);
    }
    for (const auto& kv : gJava) {
        if (kv.first.rfind("default.java_heap_bytes_per_fill_", 0) != 0) continue;
        // Exact comparison with zero: a single byte per fill on average, or a fraction of one, is
        // a miss.
        const bool ok = kv.second == 0.0;
        std::printf(
            "  %-46s %-34s %9.1f %9s %9s  %-7s %s\n",
            ("Java heap per dirty fill, " + kv.first.substr(std::strlen("default.java_heap_bytes_per_fill_"))).c_str(),
            "bytes allocated", kv.second, "", "", "== 0", ok ? "holds" : "MISSED");
        ++(ok ? v.held : v.missed);
    }
    for (const char* fmt : {"md2", "ms3d"}) {
        const std::string c = std::string("scale/") + fmt + "/";
        // Compares the cost per triangle of a large model with that of a small one. 1.3 ns at 64k
        // against 1.0 ns at 1k gives 1.3, within the 1.5 allowed; a total time would grow with the
        // size and show nothing.
        target(&v, std::string("per-triangle fill cost ") + fmt, timeOnly(perTri(c + "64k/ours")),
               timeOnly(perTri(c + "1k/ours")), true, 1.5, "ns/tri at 64k / at 1k");
    }
    std::printf("\n%d targets hold, %d missed, %d not measured, %d not applicable%s\n", v.held, v.missed, v.absent,
                v.inapplicable,
                gInstructions.empty()
                    ? " (instructions not counted: run bench/compare.sh without MODEL_COMPARE_NO_COUNT)"
                    : "");
}

// Prints, per "group/case", the count of every engine.
void printCounts(const std::map<std::string, double>& counts) {
    std::map<std::string, std::map<std::string, double>> rows;
    for (const auto& kv : counts) {
        const size_t slash = kv.first.rfind('/');
        if (slash == std::string::npos) continue;
        rows[kv.first.substr(0, slash)][kv.first.substr(slash + 1)] = kv.second;
    }
    for (const auto& row : rows) {
        std::printf("  %-28s", row.first.c_str());
        // A count for an engine that failed in this run is hidden, in line with native(), which
        // ignores it for the targets.
        for (const auto& e : row.second)
            if (errorOf(row.first + "/" + e.first).empty()) std::printf("  %s %.4g", e.first.c_str(), e.second);
        std::printf("\n");
    }
}

// What one iteration executes, ours and the peers', counted under callgrind,
// and ours on arm64 where counted.
void printInstructions() {
    // Printed before the x86-64 block because that one returns early when its file is absent; the
    // arm64 counts must not depend on it.
    if (!gArm64.empty()) {
        std::printf(
            "\nInstructions per iteration on arm64 (aarch64 builds under qemu-aarch64, counting plugin: ours\n"
            "  against the cross sysroot, the peers Debian's arm64 packages through multiarch)\n");
        printCounts(gArm64);
    }
    if (gInstructions.empty()) return;
    std::printf("\nInstructions per iteration (x86-64, valgrind's callgrind; same work as the medians)\n");
    printCounts(gInstructions);
    std::printf(
        "  (counted with glibc's vector loops for large copies and clears instead of rep movsb / rep stosb,\n"
        "   which callgrind would count once per byte; copy floors are judged by time only)\n");
}

// From Java: per work, the time in a JVM with the allocator as it comes, in a
// JVM whose glibc keeps freed memory, and the first load in a fresh JVM,
// beside the native figure of the same run.
void printJava() {
    if (gJava.empty()) return;
    std::printf("\nFrom Java (medians, per call: JNI included; native = the same work without Java)\n");
    std::printf("  %-34s %12s %14s %14s %12s\n", "work", "default JVM", "glibc keeps", "fresh JVM", "native");
    // Strips the JVM prefix, so "default.x", "kept.x" and "first.x" fall together into one row x.
    // The cut is at the first dot, which leaves later dots in a model's name alone.
    std::set<std::string> works;
    for (const auto& kv : gJava) {
        const size_t dot = kv.first.find('.');
        if (dot != std::string::npos) works.insert(kv.first.substr(dot + 1));
    }
    for (const std::string& w : works) {
        // These keys hold memory figures, not times, and would be printed as nanoseconds here. The
        // soak figures follow below, the heap figures belong to the targets.
        if (w.rfind("soak_", 0) == 0 || w.rfind("java_heap_", 0) == 0) continue;
        // The native row of the same work.
        double native = NAN;
        // The number given to substr is the length of the prefix just matched, so "load_md2_x"
        // finds "load/md2/x/ours". A changed prefix needs a new number. The prefixes exclude each
        // other because they are matched at position 0; a work that fits none keeps NAN and prints
        // "-".
        if (w.rfind("load_md2_", 0) == 0) native = ns("load/md2/" + w.substr(9) + "/ours");
        if (w.rfind("load_ms3d_", 0) == 0) native = ns("load/ms3d/" + w.substr(10) + "/ours");
        if (w.rfind("md2_dirty_fill_", 0) == 0) native = ns("md2_fill/" + w.substr(15) + "/ours");
        if (w.rfind("ms3d_dirty_fill_", 0) == 0) native = ns("ms3d_skin/" + w.substr(16) + "/ours");
        if (w.rfind("layer_ready_md2_", 0) == 0) native = ns("load/md2/" + w.substr(16) + "/ready");
        if (w.rfind("layer_ready_ms3d_", 0) == 0) native = ns("load/ms3d/" + w.substr(17) + "/ready");
        if (w.rfind("layer_dirty_fill_md2_", 0) == 0) native = ns("md2_fill/" + w.substr(21) + "/ours");
        if (w.rfind("layer_dirty_fill_ms3d_", 0) == 0) native = ns("ms3d_skin/" + w.substr(22) + "/ours");
        if (w.rfind("instance_dirty_fill_md2_", 0) == 0) native = ns("md2_fill/" + w.substr(24) + "/ours");
        if (w.rfind("instance_dirty_fill_ms3d_", 0) == 0) native = ns("ms3d_skin/" + w.substr(25) + "/ours");
        std::printf("  %-34s %12s %14s %14s %12s\n", w.c_str(), formatTime(java("default." + w)).c_str(),
                    formatTime(java("kept." + w)).c_str(), formatTime(java("first." + w)).c_str(),
                    formatTime(native).c_str());
    }
    std::printf(
        "  (glibc keeps: MALLOC_TRIM_THRESHOLD_, MALLOC_MMAP_THRESHOLD_ and MALLOC_TOP_PAD_ set, so freed\n"
        "   memory is reused instead of returned; fresh JVM: the first load of a new process, median of\n"
        "   several processes; a load is load + release; layer_*: through Ms3dModel and Md2Model, the way\n"
        "   apps call it: layer_ready = load + close, ready to draw (native: the ready row), layer_dirty_fill\n"
        "   = setFrame + fill; instance_dirty_fill: the same on an instance of the model, whose buffers\n"
        "   are bound once; the others call the static natives of MsModel and MdModel)\n");
    std::printf("\nSoak (resident set growth over 2000 loads and releases after 1000 more, default JVM)\n");
    for (const auto& kv : gJava)
        if (kv.first.rfind("default.soak_rss_growth_kb_", 0) == 0)
            std::printf("  %-34s %10.1f KiB\n", kv.first.substr(std::strlen("default.soak_rss_growth_kb_")).c_str(),
                        kv.second);
}

// ---- the chart -------------------------------------------------------------

struct Bar {
    // The display name, not the key of the benchmark: colourOf picks the colour by it, and the
    // chart writes it beside the bar.
    std::string engine;
    double ns;
};
struct ChartRow {
    std::string label;
    std::vector<Bar> bars;
    std::string note;  // e.g. a peer that cannot import the file
    std::string counts;  // the peers' instructions over ours, on x86-64 and on arm64
};

// "instructions, Irrlicht / ours: x86-64 32.4x, arm64 28.6x; Assimp / ..."
// for the peers of a chart row (Assimp too when withAssimp), against ours
// (`oursKey`: ours or ready), where counted.
std::string instructionRatios(const std::string& group, const std::string& oursKey, bool withAssimp) {
    // Gives NAN unless both counts exist, ours is above zero and the peer did not fail in this
    // run. A peer at 3.2e6 against ours at 1e5 gives 32.
    auto ratio = [&](const std::map<std::string, double>& counts, const std::string& peer) -> double {
        auto a = counts.find(group + peer), b = counts.find(group + oursKey);
        if (a == counts.end() || b == counts.end() || b->second <= 0 || !errorOf(group + peer).empty()) return NAN;
        return a->second / b->second;
    };
    std::string out;
    for (const char* peer : {"irrlicht", "assimp"}) {
        if (peer[0] == 'a' && !withAssimp) continue;
        const double x86 = ratio(gInstructions, peer), arm = ratio(gArm64, peer);
        // A peer is left out when neither architecture has a ratio; with one of them, the other is
        // shown as "-".
        if (std::isnan(x86) && std::isnan(arm)) continue;
        auto times = [](double r) {
            char t[32];
            std::snprintf(t, sizeof t, "%.1f\u00d7", r);
            return std::isnan(r) ? std::string("-") : std::string(t);
        };
        // The first peer opens the text with "instructions, " and the next one is joined on with
        // "; ", so an empty result means that no peer was counted. ChartRow then gets no line for
        // it.
        out += std::string(out.empty() ? "instructions, " : "; ") + (peer[0] == 'i' ? "Irrlicht" : "Assimp") +
               " \u00f7 ours" + (oursKey == "ready" ? " ready" : "") + ": x86-64 " + times(x86) + ", arm64 " +
               times(arm);
    }
    return out;
}

// Times with a real micro sign, for the chart.
std::string chartTime(double ns) {
    std::string t = formatTime(ns);
    // Replaces three characters, blank included, so the new text brings its own blank. Times in ns
    // or ms pass through as they are.
    const size_t us = t.find(" us");
    if (us != std::string::npos) t.replace(us, 3, " \u00b5s");
    return t;
}

std::string axisLabel(double ns) {
    static const char* labels[] = {"1 ns",        "10 ns", "100 ns", "1 \u00b5s", "10 \u00b5s",
                                   "100 \u00b5s", "1 ms",  "10 ms",  "100 ms",    "1 s"};
    // The grid value comes from repeated multiplication by 10 and may be slightly off a power of
    // ten, so the logarithm is rounded: 1000 gives 3, which is "1 µs". Values outside the ten
    // labels fall back to formatTime.
    const int decade = static_cast<int>(std::lround(std::log10(ns)));
    return decade >= 0 && decade < 10 ? labels[decade] : formatTime(ns);
}

const char* colourOf(const std::string& engine) {
    if (engine == "ours") return "#1f5fbf";
    if (engine == "ours from Java") return "#79a8e8";
    if (engine == "ours ready") return "#6a3fb0";
    if (engine == "ours ready from Java") return "#b49be0";
    if (engine == "Irrlicht") return "#e07b1a";
    // Matched by prefix, because the MD2 loads call this bar "Assimp (frame 0 only)". Names that
    // match nothing, the floors among them, end up grey.
    if (engine.rfind("Assimp", 0) == 0) return "#3a9a3a";
    return "#9a9a9a";  // floor
}

std::vector<ChartRow> chartRows() {
    std::vector<ChartRow> rows;
    // Builds one row from a benchmark group. An empty javaKey or readyKey means that the row has
    // no such bar: its value becomes NAN and is dropped below.
    auto add = [&](const std::string& label, const std::string& group, const std::string& javaKey,
                   const std::string& floor, const std::string& floorName, const std::string& assimpName = "Assimp",
                   const std::string& readyKey = "") {
        ChartRow r;
        r.label = label;
        // The order of this list is the order of the bars from top to bottom.
        const std::vector<std::pair<std::string, double>> candidates = {
            {"ours", ns(group + "ours")},
            {"ours from Java", javaKey.empty() ? NAN : java("default." + javaKey)},
            {"ours ready", readyKey.empty() ? NAN : ns(group + "ready")},
            {"ours ready from Java", readyKey.empty() ? NAN : java("default." + readyKey)},
            {"Irrlicht", ns(group + "irrlicht")},
            {assimpName, ns(group + "assimp")},
            {floorName, ns(group + floor)}};
        for (const auto& c : candidates)
            if (!std::isnan(c.second) && c.second > 0) r.bars.push_back({c.first, c.second});
        if (!errorOf(group + "assimp").empty()) r.note = "Assimp cannot import this file";
        // MD2 loads against ours (Assimp reads frame 0 only); MS3D loads
        // against ours ready, as the targets judge them.
        const bool md2Load = assimpName != "Assimp";
        // Three cases: MD2 loads are compared with "ours" and without Assimp, MS3D loads with
        // "ready", and the fills, which have no ready key, with "ours".
        r.counts = instructionRatios(group, readyKey.empty() || md2Load ? "ours" : "ready", !md2Load);
        if (!r.bars.empty()) rows.push_back(r);
    };
    for (const ModelFile& f : md2Files())
        add("MD2 load " + f.name + " (all frames)", "load/md2/" + f.name + "/", "load_md2_" + f.name, "memcpy_decoded",
            "floor: memcpy of decoded frames", "Assimp (frame 0 only)", "layer_ready_md2_" + f.name);
    for (const ModelFile& f : ms3dLoadFiles())
        add("MS3D load " + f.name, "load/ms3d/" + f.name + "/", "load_ms3d_" + f.name, "memcpy_file",
            "floor: memcpy of the file", "Assimp", "layer_ready_ms3d_" + f.name);
    for (const ModelFile& f : md2Files())
        add("MD2 dirty fill " + f.name, "md2_fill/" + f.name + "/", "layer_dirty_fill_md2_" + f.name, "memcpy",
            "floor: memcpy of the output");
    for (const ModelFile& f : skinnedFiles())
        add("MS3D set frame + fill " + f.name, "ms3d_skin/" + f.name + "/", "layer_dirty_fill_ms3d_" + f.name, "memcpy",
            "floor: memcpy of the output");
    return rows;
}

std::string xmlEscape(const std::string& s) {
    std::string out;
    // Goes through the input once and writes to a new string, so the ampersands it adds are not
    // escaped again.
    for (char c : s) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
    return out;
}

// Horizontal bars on a logarithmic time axis, one block of bars per row.
void writeChart(const char* path, const std::string& cpu) {
    const std::vector<ChartRow> rows = chartRows();
    // With nothing measured no file is written; the limits below would also have no value to start
    // from.
    if (rows.empty()) return;
    double lo = 1e300, hi = 0;
    for (const ChartRow& r : rows)
        for (const Bar& b : r.bars) {
            lo = std::min(lo, b.ns);
            hi = std::max(hi, b.ns);
        }
    // Widens the range to whole decades so that the grid lines fall on round times: 350 ns to 20
    // us becomes an axis from 100 ns to 100 us.
    const double decadeLo = std::pow(10.0, std::floor(std::log10(lo))),
                 decadeHi = std::pow(10.0, std::ceil(std::log10(hi)));
    const int left = 250, width = 560, barH = 11, gap = 2, rowGap = 12, top = 52;
    int height = top;
    for (const ChartRow& r : rows)
        height +=
            static_cast<int>(r.bars.size() + (r.note.empty() ? 0 : 1) + (r.counts.empty() ? 0 : 1)) * (barH + gap) +
            rowGap;
    height += 40;
    // Maps a time to a horizontal position. On an axis from 100 ns to 100 us, 10 us lies two of
    // three decades along: 250 + 560 * 2 / 3, about 623. The value must be above zero, which
    // chartRows sees to.
    auto x = [&](double v) {
        return left + width * (std::log10(v) - std::log10(decadeLo)) / (std::log10(decadeHi) - std::log10(decadeLo));
    };
    std::ofstream out(path);
    if (!out) return;
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << left + width + 150 << "\" height=\"" << height
        << "\" font-family=\"sans-serif\" font-size=\"10\">\n";
    out << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    out << "<text x=\"8\" y=\"16\" font-size=\"13\" font-weight=\"bold\">libmodel_jni against Irrlicht, Assimp and "
           "copy floors (median time, log scale; shorter is faster)</text>\n";
    out << "<text x=\"8\" y=\"32\">"
        << xmlEscape("bench/compare.sh, one run; CPU: " + cpu +
                     "; from Java: warm JVM, fills through Ms3dModel/Md2Model, loads through the static natives")
        << "</text>\n";
    // Legend.
    const char* legend[] = {"ours",     "ours from Java", "ours ready", "ours ready from Java",
                            "Irrlicht", "Assimp",         "floor"};
    // The loop's 7 is the length of legend. Entries are 115 pixels apart from x = 10; "floor" gets
    // its grey from the last line of colourOf.
    for (int i = 0; i < 7; ++i) {
        out << "<rect x=\"" << left - 240 + 115 * i << "\" y=\"38\" width=\"10\" height=\"10\" fill=\""
            << colourOf(legend[i]) << "\"/><text x=\"" << left - 240 + 115 * i + 14 << "\" y=\"47\">" << legend[i]
            << "</text>\n";
    }
    // The slack of 0.1 percent keeps the last grid line, which rounding in the repeated
    // multiplication could otherwise push just past the end.
    for (double d = decadeLo; d <= decadeHi * 1.001; d *= 10) {
        const double gx = x(d);
        out << "<line x1=\"" << gx << "\" y1=\"" << top << "\" x2=\"" << gx << "\" y2=\"" << height - 30
            << "\" stroke=\"#dddddd\"/><text x=\"" << gx << "\" y=\"" << height - 18 << "\" text-anchor=\"middle\">"
            << axisLabel(d) << "</text>\n";
    }
    int y = top;
    for (const ChartRow& r : rows) {
        out << "<text x=\"" << left - 8 << "\" y=\"" << y + barH << "\" text-anchor=\"end\" font-weight=\"bold\">"
            << xmlEscape(r.label) << "</text>\n";
        for (const Bar& b : r.bars) {
            // The length is the distance from the left decade on a log scale, so twice the length
            // is not twice the time. A time right on the lower limit would have no width, hence
            // the minimum of one pixel.
            const double w = std::max(1.0, x(b.ns) - left);
            out << "<rect x=\"" << left << "\" y=\"" << y << "\" width=\"" << w << "\" height=\"" << barH
                << "\" fill=\"" << colourOf(b.engine) << "\"><title>" << xmlEscape(b.engine) << "</title></rect>"
                << "<text x=\"" << left + w + 4 << "\" y=\"" << y + barH - 2 << "\">" << chartTime(b.ns) << "  "
                << xmlEscape(b.engine) << "</text>\n";
            y += barH + gap;
        }
        if (!r.note.empty()) {
            out << "<text x=\"" << left + 4 << "\" y=\"" << y + barH - 2 << "\" font-style=\"italic\">"
                << xmlEscape(r.note) << "</text>\n";
            // The same step as for a bar, so the height worked out above stays right.
            y += barH + gap;
        }
        if (!r.counts.empty()) {
            out << "<text x=\"" << left + 4 << "\" y=\"" << y + barH - 2 << "\" fill=\"#444444\">"
                << xmlEscape(r.counts) << "</text>\n";
            y += barH + gap;
        }
        y += rowGap;
    }
    out << "</svg>\n";
    std::printf("\nChart of this run written to %s\n", path);
}

}  // namespace

// The models the Java harness runs on that exist only in memory here.
bool writeModels(const std::string& dir) {
    for (const ModelFile& f : skinnedFiles()) {
        // Picks the one model that is generated in memory. If the list has no such entry nothing
        // is written, and the function still reports success.
        if (f.name != "wuson4") continue;
        std::ofstream out(dir + "/wuson4.ms3d", std::ios::binary);
        out.write(reinterpret_cast<const char*>(f.bytes.data()), static_cast<std::streamsize>(f.bytes.size()));
        // Covers a file that could not be opened as well as a failed write, since both leave the
        // stream in a failed state.
        if (!out) return false;
    }
    return true;
}

void registerCase(const std::string& name, std::function<void(benchmark::State&)> body) {
    if (!gCounting) {
        benchmark::RegisterBenchmark(name.c_str(), body);
        return;
    }
    // If the set-up costs 1000 instructions and an iteration 50, the dumps hold 1800 and 2600;
    // their difference over 16 iterations is 50, without the set-up.
    for (const int iterations : {kCountFew, kCountMany}) {
        const std::string dump = name + "@" + std::to_string(iterations);
        // The lambda runs long after this loop has ended, so it holds its own copies of body and
        // dump.
        benchmark::RegisterBenchmark(dump.c_str(),
                                     [body, dump](benchmark::State& state) {
                                         CALLGRIND_ZERO_STATS;
                                         body(state);
                                         CALLGRIND_DUMP_STATS_AT(dump.c_str());
                                     })
            ->Iterations(iterations)
            ->Repetitions(1);
    }
}

void noteFact(const std::string& key, double value) { facts()[key] = value; }
double fact(const std::string& key) {
    auto it = facts().find(key);
    // A fact that was never noted gives NAN, so the caller can tell it from a real zero.
    return it == facts().end() ? NAN : it->second;
}

}  // namespace compare

int main(int argc, char** argv) {
    // A copy that can grow, since default flags are appended to it; argv itself stays as it was,
    // and given() looks there for what the user typed.
    std::vector<char*> args(argv, argv + argc);
    auto given = [&](const char* flag) {
        for (int i = 1; i < argc; ++i)
            if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0) return true;
        return false;
    };
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--count_instructions") == 0) compare::gCounting = true;
    // The library does not know this flag and would make the check for unrecognised arguments end
    // the program, so it is taken out. The search starts after the program name.
    if (compare::gCounting)
        args.erase(std::remove_if(args.begin() + 1, args.end(),
                                  [](const char* a) { return std::strcmp(a, "--count_instructions") == 0; }),
                   args.end());
    // Writable arrays because args holds char*, and static so that the pointers stay valid for the
    // whole run.
    static char reps[] = "--benchmark_repetitions=15";
    static char minTime[] = "--benchmark_min_time=0.05";
    static char aggregates[] = "--benchmark_report_aggregates_only=true";
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    if (compare::gCounting) {
        // Iterations and repetitions are fixed per benchmark (registerCase).
    } else if (!given("--benchmark_repetitions")) {
        args.push_back(reps);
    }
    if (!compare::gCounting) {
        if (!given("--benchmark_min_time")) args.push_back(minTime);
        // Either of the two flags settles how aggregates are shown, so the default is added only
        // when the user gave neither.
        if (!given("--benchmark_report_aggregates_only") && !given("--benchmark_display_aggregates_only"))
            args.push_back(aggregates);
        if (!given("--benchmark_enable_random_interleaving")) args.push_back(interleave);
    }
    // Taken before the null pointer is appended: like argc, the count leaves out the terminator.
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);

    // Handled before the library sees the arguments, because it does not know this flag. 15 is the
    // length of "--write_models=", and what follows is the directory.
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--write_models=", 15) == 0) return compare::writeModels(argv[i] + 15) ? 0 : 1;
    benchmark::Initialize(&count, args.data());
    // Initialize has removed the flags it understood and lowered count, so anything left beyond
    // the program name is a mistyped or unknown flag.
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    // Registration comes after the flags are read, because registerCase looks at gCounting to
    // decide between the plain and the doubled form.
    compare::registerFloorBenchmarks();
    compare::registerPeerBenchmarks();
    compare::registerOurBenchmarks();
    compare::registerInstanceBenchmarks();
    compare::registerGpuPoseBenchmarks();

    compare::CollectingReporter reporter;
    // Declared outside the if so that the stream is still open while the benchmarks run and the
    // reporter writes to it. If the file cannot be opened, the output stays on the console.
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
    // In a counting run the result is callgrind's dumps; times taken under valgrind would mean
    // nothing in the tables.
    if (compare::gCounting) return 0;

    std::printf("\nCPU: %s, %ld cores online\n", compare::cpuModel().c_str(), sysconf(_SC_NPROCESSORS_ONLN));
    // These three maps must be filled before the printing starts, since the targets, the tables
    // and the chart all read them.
    compare::gJava = compare::readFigures("MODEL_COMPARE_JAVA");
    compare::gInstructions = compare::readFigures("MODEL_COMPARE_INSTRUCTIONS");
    compare::gArm64 = compare::readFigures("MODEL_COMPARE_ARM64");
    compare::printMedians();
    compare::printTargets();
    compare::printInstructions();
    compare::printJava();
    compare::printMemory();
    // Uses the same figures as the tables, so it can run last; without the variable no chart is
    // drawn.
    if (const char* chart = std::getenv("MODEL_COMPARE_CHART")) compare::writeChart(chart, compare::cpuModel());
    return 0;
}
