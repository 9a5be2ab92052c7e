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
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "compare_common.h"

namespace compare {
namespace {

std::map<std::string, double>& facts() {
    static std::map<std::string, double> f;
    return f;
}

struct Figure {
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
            if (run.error_occurred) {
                gErrors[baseName(run.run_name.str())] = run.error_message;
                continue;
            }
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if (!median && !single) continue;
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
    std::map<std::string, std::map<std::string, std::string>> rejected;
    for (const auto& kv : gErrors) {
        size_t slash = kv.first.rfind('/');
        if (slash == std::string::npos) continue;
        std::string row = kv.first.substr(0, slash);
        if (!rows.count(row) && !rejected.count(row)) order.push_back(row);
        rejected[row][kv.first.substr(slash + 1)] = kv.second;
    }
    std::printf("\nMedians (per iteration; allocs = heap allocations per iteration)\n");
    for (const std::string& row : order) {
        std::printf("  %-28s", row.c_str());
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
    int held = 0, missed = 0, absent = 0, inapplicable = 0;
};

std::string errorOf(const std::string& name) {
    auto it = gErrors.find(name);
    return it == gErrors.end() ? std::string() : it->second;
}

// ratio = a / b; the target holds when ratio <= limit (atMost) or >= limit.
void target(Verdicts* v, const std::string& label, double a, double b, bool atMost, double limit, const char* what) {
    if (std::isnan(a) || std::isnan(b) || b == 0.0) {
        std::printf("  %-44s %-32s %10s  %s\n", label.c_str(), what, "-", "NOT MEASURED");
        ++v->absent;
        return;
    }
    const double ratio = a / b;
    const bool ok = atMost ? ratio <= limit : ratio >= limit;
    char target[32];
    std::snprintf(target, sizeof target, "%s %.1f", atMost ? "<=" : ">=", limit);
    std::printf("  %-44s %-32s %9.2fx  %-8s %s\n", label.c_str(), what, ratio, target, ok ? "holds" : "MISSED");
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

// The harness's lines "name value"; a name given several times (the first
// loads of several fresh JVMs) yields the median of its values.
std::map<std::string, double> readJava() {
    std::map<std::string, std::vector<double>> all;
    std::map<std::string, double> out;
    const char* path = std::getenv("MODEL_COMPARE_JAVA");
    if (!path) return out;
    std::ifstream in(path);
    std::string name;
    double value;
    while (in >> name >> value) all[name].push_back(value);
    for (auto& kv : all) {
        std::vector<double>& x = kv.second;
        std::sort(x.begin(), x.end());
        const size_t n = x.size();
        out[kv.first] = n % 2 ? x[n / 2] : 0.5 * (x[n / 2 - 1] + x[n / 2]);
    }
    return out;
}

std::map<std::string, double> gJava;
double java(const std::string& key) {
    auto it = gJava.find(key);
    return it == gJava.end() ? NAN : it->second;
}

void printTargets() {
    Verdicts v;
    std::printf("\nTargets (ratios of medians measured in this run)\n");
    for (const ModelFile& f : skinnedFiles()) {
        const std::string c = "ms3d_skin/" + f.name + "/";
        target(&v, "MS3D set frame + fill " + f.name, ns(c + "irrlicht"), ns(c + "ours"), false, 2.0,
               "Irrlicht animate+skin / ours");
        target(&v, "MS3D set frame + fill " + f.name + ", JNI", ns(c + "irrlicht"),
               java("default.ms3d_dirty_fill_" + f.name), false, 2.0, "Irrlicht / ours from Java");
    }
    for (const ModelFile& f : md2Files()) {
        const std::string c = "load/md2/" + f.name + "/";
        target(&v, "MD2 load " + f.name, ns(c + "irrlicht"), ns(c + "ours"), false, 20.0, "Irrlicht / ours");
        target(&v, "MD2 load " + f.name, ns(c + "ours"), ns(c + "memcpy_decoded"), true, 2.0,
               "ours / memcpy of decoded frames");
    }
    for (const ModelFile& f : ms3dLoadFiles()) {
        const std::string c = "load/ms3d/" + f.name + "/";
        const std::string failure = errorOf(c + "assimp");
        if (!failure.empty()) {
            std::printf("  %-44s %-32s %10s  %s\n", ("MS3D load " + f.name).c_str(), "Assimp / ours", "-",
                        ("n/a: Assimp cannot import the file (\"" + failure + "\")").c_str());
            ++v.inapplicable;
            continue;
        }
        target(&v, "MS3D load " + f.name, ns(c + "assimp"), ns(c + "ours"), false, 10.0, "Assimp / ours");
    }
    for (const ModelFile& f : md2Files()) {
        const std::string c = "md2_fill/" + f.name + "/";
        target(&v, "MD2 dirty fill " + f.name, ns(c + "ours"), ns(c + "memcpy"), true, 2.5, "ours / memcpy of output");
        target(&v, "MD2 dirty fill " + f.name, ns(c + "irrlicht"), ns(c + "ours"), false, 6.0,
               "Irrlicht getMesh / ours");
        const double fromJava = java("default.md2_dirty_fill_" + f.name);
        if (std::isnan(fromJava)) continue;
        target(&v, "MD2 dirty fill " + f.name + ", JNI", fromJava, ns(c + "memcpy"), true, 2.5,
               "ours from Java / memcpy");
        target(&v, "MD2 dirty fill " + f.name + ", JNI", ns(c + "irrlicht"), fromJava, false, 6.0,
               "Irrlicht / ours from Java");
    }
    for (const auto& kv : gJava) {
        const std::string& k = kv.first;
        if (k.rfind("default.md2_clean_fill_", 0) == 0 || k.rfind("default.ms3d_clean_fill_", 0) == 0) {
            const std::string what = k.substr(std::strlen("default."));
            target(&v,
                   "clean fill from Java, " + what.substr(what.find("fill_") + 5) + " (" +
                       what.substr(0, what.find('_')) + ")",
                   kv.second, 200.0, true, 1.0, "ns / 200 ns");
        }
    }
    // Allocations: every fill of ours must allocate nothing.
    int fills = 0, allocating = 0;
    for (const auto& kv : gFigures) {
        const std::string& n = kv.first;
        const bool fill = n.rfind("md2_fill/", 0) == 0 || n.rfind("md2_fit_fill/", 0) == 0 ||
                          n.rfind("ms3d_skin/", 0) == 0 || n.rfind("scale/", 0) == 0;
        if (!fill || n.size() < 5 || n.compare(n.size() - 5, 5, "/ours") != 0) continue;
        ++fills;
        if (!(kv.second.allocs == 0.0)) ++allocating;
    }
    if (fills == 0) {
        std::printf("  %-44s %-32s %10s  %s\n", "allocations per fill", "", "-", "NOT MEASURED");
        ++v.absent;
    } else {
        std::printf("  %-44s %-32s %10d  %-8s %s\n", "native heap allocations per fill",
                    ("fills allocating (of " + std::to_string(fills) + ")").c_str(), allocating, "== 0",
                    allocating == 0 ? "holds" : "MISSED");
        ++(allocating == 0 ? v.held : v.missed);
    }
    for (const auto& kv : gJava) {
        if (kv.first.rfind("default.java_heap_bytes_per_fill_", 0) != 0) continue;
        const bool ok = kv.second == 0.0;
        std::printf(
            "  %-44s %-32s %10.1f  %-8s %s\n",
            ("Java heap per dirty fill, " + kv.first.substr(std::strlen("default.java_heap_bytes_per_fill_"))).c_str(),
            "bytes allocated", kv.second, "== 0", ok ? "holds" : "MISSED");
        ++(ok ? v.held : v.missed);
    }
    for (const char* fmt : {"md2", "ms3d"}) {
        const std::string c = std::string("scale/") + fmt + "/";
        target(&v, std::string("per-triangle fill cost ") + fmt, perTri(c + "64k/ours"), perTri(c + "1k/ours"), true,
               1.5, "ns/tri at 64k / at 1k");
    }
    std::printf("\n%d targets hold, %d missed, %d not measured, %d not applicable\n", v.held, v.missed, v.absent,
                v.inapplicable);
}

// From Java: per work, the time in a JVM with the allocator as it comes, in a
// JVM whose glibc keeps freed memory, and the first load in a fresh JVM,
// beside the native figure of the same run.
void printJava() {
    if (gJava.empty()) return;
    std::printf("\nFrom Java (medians, per call: JNI included; native = the same work without Java)\n");
    std::printf("  %-34s %12s %14s %14s %12s\n", "work", "default JVM", "glibc keeps", "fresh JVM", "native");
    std::set<std::string> works;
    for (const auto& kv : gJava) {
        const size_t dot = kv.first.find('.');
        if (dot != std::string::npos) works.insert(kv.first.substr(dot + 1));
    }
    for (const std::string& w : works) {
        if (w.rfind("soak_", 0) == 0 || w.rfind("java_heap_", 0) == 0) continue;
        // The native row of the same work.
        double native = NAN;
        if (w.rfind("load_md2_", 0) == 0) native = ns("load/md2/" + w.substr(9) + "/ours");
        if (w.rfind("load_ms3d_", 0) == 0) native = ns("load/ms3d/" + w.substr(10) + "/ours");
        if (w.rfind("md2_dirty_fill_", 0) == 0) native = ns("md2_fill/" + w.substr(15) + "/ours");
        if (w.rfind("ms3d_dirty_fill_", 0) == 0) native = ns("ms3d_skin/" + w.substr(16) + "/ours");
        std::printf("  %-34s %12s %14s %14s %12s\n", w.c_str(), formatTime(java("default." + w)).c_str(),
                    formatTime(java("kept." + w)).c_str(), formatTime(java("first." + w)).c_str(),
                    formatTime(native).c_str());
    }
    std::printf(
        "  (glibc keeps: MALLOC_TRIM_THRESHOLD_, MALLOC_MMAP_THRESHOLD_ and MALLOC_TOP_PAD_ set, so freed\n"
        "   memory is reused instead of returned; fresh JVM: the first load of a new process, median of\n"
        "   several processes; a load is load + release)\n");
    std::printf("\nSoak (resident set growth over 2000 loads and releases after 1000 more, default JVM)\n");
    for (const auto& kv : gJava)
        if (kv.first.rfind("default.soak_rss_growth_kb_", 0) == 0)
            std::printf("  %-34s %10.1f KiB\n", kv.first.substr(std::strlen("default.soak_rss_growth_kb_")).c_str(),
                        kv.second);
}

// ---- the chart -------------------------------------------------------------

struct Bar {
    std::string engine;
    double ns;
};
struct ChartRow {
    std::string label;
    std::vector<Bar> bars;
    std::string note;  // e.g. a peer that cannot import the file
};

// Times with a real micro sign, for the chart.
std::string chartTime(double ns) {
    std::string t = formatTime(ns);
    const size_t us = t.find(" us");
    if (us != std::string::npos) t.replace(us, 3, " \u00b5s");
    return t;
}

std::string axisLabel(double ns) {
    static const char* labels[] = {"1 ns",        "10 ns", "100 ns", "1 \u00b5s", "10 \u00b5s",
                                   "100 \u00b5s", "1 ms",  "10 ms",  "100 ms",    "1 s"};
    const int decade = static_cast<int>(std::lround(std::log10(ns)));
    return decade >= 0 && decade < 10 ? labels[decade] : formatTime(ns);
}

const char* colourOf(const std::string& engine) {
    if (engine == "ours") return "#1f5fbf";
    if (engine == "ours from Java") return "#79a8e8";
    if (engine == "Irrlicht") return "#e07b1a";
    if (engine.rfind("Assimp", 0) == 0) return "#3a9a3a";
    return "#9a9a9a";  // floor
}

std::vector<ChartRow> chartRows() {
    std::vector<ChartRow> rows;
    auto add = [&](const std::string& label, const std::string& group, const std::string& javaKey,
                   const std::string& floor, const std::string& floorName, const std::string& assimpName = "Assimp") {
        ChartRow r;
        r.label = label;
        const std::vector<std::pair<std::string, double>> candidates = {
            {"ours", ns(group + "ours")},
            {"ours from Java", javaKey.empty() ? NAN : java("default." + javaKey)},
            {"Irrlicht", ns(group + "irrlicht")},
            {assimpName, ns(group + "assimp")},
            {floorName, ns(group + floor)}};
        for (const auto& c : candidates)
            if (!std::isnan(c.second) && c.second > 0) r.bars.push_back({c.first, c.second});
        if (!errorOf(group + "assimp").empty()) r.note = "Assimp cannot import this file";
        if (!r.bars.empty()) rows.push_back(r);
    };
    for (const ModelFile& f : md2Files())
        add("MD2 load " + f.name + " (all frames)", "load/md2/" + f.name + "/", "load_md2_" + f.name, "memcpy_decoded",
            "floor: memcpy of decoded frames", "Assimp (frame 0 only)");
    for (const ModelFile& f : ms3dLoadFiles())
        add("MS3D load " + f.name, "load/ms3d/" + f.name + "/", "load_ms3d_" + f.name, "memcpy_file",
            "floor: memcpy of the file");
    for (const ModelFile& f : md2Files())
        add("MD2 dirty fill " + f.name, "md2_fill/" + f.name + "/", "md2_dirty_fill_" + f.name, "memcpy",
            "floor: memcpy of the output");
    for (const ModelFile& f : skinnedFiles())
        add("MS3D set frame + fill " + f.name, "ms3d_skin/" + f.name + "/", "ms3d_dirty_fill_" + f.name, "memcpy",
            "floor: memcpy of the output");
    return rows;
}

std::string xmlEscape(const std::string& s) {
    std::string out;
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
    if (rows.empty()) return;
    double lo = 1e300, hi = 0;
    for (const ChartRow& r : rows)
        for (const Bar& b : r.bars) {
            lo = std::min(lo, b.ns);
            hi = std::max(hi, b.ns);
        }
    const double decadeLo = std::pow(10.0, std::floor(std::log10(lo))),
                 decadeHi = std::pow(10.0, std::ceil(std::log10(hi)));
    const int left = 250, width = 560, barH = 11, gap = 2, rowGap = 12, top = 52;
    int height = top;
    for (const ChartRow& r : rows)
        height += static_cast<int>(r.bars.size() + (r.note.empty() ? 0 : 1)) * (barH + gap) + rowGap;
    height += 40;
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
        << xmlEscape("bench/compare.sh, one run; CPU: " + cpu + "; ours from Java: through JNI in a warm JVM")
        << "</text>\n";
    // Legend.
    const char* legend[] = {"ours", "ours from Java", "Irrlicht", "Assimp", "floor"};
    for (int i = 0; i < 5; ++i) {
        out << "<rect x=\"" << left + 110 * i << "\" y=\"38\" width=\"10\" height=\"10\" fill=\"" << colourOf(legend[i])
            << "\"/><text x=\"" << left + 110 * i + 14 << "\" y=\"47\">" << legend[i] << "</text>\n";
    }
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
        if (f.name != "wuson4") continue;
        std::ofstream out(dir + "/wuson4.ms3d", std::ios::binary);
        out.write(reinterpret_cast<const char*>(f.bytes.data()), static_cast<std::streamsize>(f.bytes.size()));
        if (!out) return false;
    }
    return true;
}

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

    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--write_models=", 15) == 0) return compare::writeModels(argv[i] + 15) ? 0 : 1;
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    compare::registerFloorBenchmarks();
    compare::registerPeerBenchmarks();
    compare::registerOurBenchmarks();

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

    std::printf("\nCPU: %s, %ld cores online\n", compare::cpuModel().c_str(), sysconf(_SC_NPROCESSORS_ONLN));
    compare::gJava = compare::readJava();
    compare::printMedians();
    compare::printTargets();
    compare::printJava();
    compare::printMemory();
    if (const char* chart = std::getenv("MODEL_COMPARE_CHART")) compare::writeChart(chart, compare::cpuModel());
    return 0;
}
