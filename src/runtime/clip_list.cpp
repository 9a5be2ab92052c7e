// SPDX-License-Identifier: Apache-2.0
// Clip lists of the public C API: the plain-text ranges (and marks) that
// model packs ship beside their files, read line by line as the Java
// layer's ClipList reads them.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "io/zeroed.h"
#include "model_runtime.h"

struct ModelClipListRange {
    size_t name;  // offset into names
    int32_t first, last;
};

struct ModelClipListMark {
    int32_t clip;
    float frame;
    size_t name;
};

struct ModelClipList {
    int32_t firstFrameNumber;
    int32_t numRanges, numMarks, numUnread;
    ModelClipListRange* ranges;
    ModelClipListMark* marks;
    int32_t* unread;
    char* names;  // every name, each with its terminator
};

namespace {

struct Line {
    const char* at;
    size_t size;
};

bool spaceOrTab(char c) { return c == ' ' || c == '\t'; }
// What Java's Character.isWhitespace says of an ASCII character.
bool whiteSpace(char c) { return (c >= '\t' && c <= '\r') || (c >= 0x1c && c <= 0x20); }
// What Java's String.trim removes.
bool trimmed(char c) { return static_cast<unsigned char>(c) <= ' '; }

size_t skipSpace(const Line& l, size_t at) {
    while (at < l.size && spaceOrTab(l.at[at])) ++at;
    return at;
}

// The whole number of ASCII digits at *at, which moves past them; -1 when
// there is none or it has more than 7 digits.
int64_t number(const Line& l, size_t* at) {
    const size_t start = *at;
    size_t end = start;
    while (end < l.size && l.at[end] >= '0' && l.at[end] <= '9') ++end;
    *at = end;
    if (end == start || end - start > 7) return -1;
    int64_t n = 0;
    for (size_t i = start; i < end; ++i) n = n * 10 + (l.at[i] - '0');
    return n;
}

// The line from `from` to its end with what trim removes cut from both ends.
Line trim(const Line& l, size_t from) {
    size_t a = from, b = l.size;
    while (a < b && trimmed(l.at[a])) ++a;
    while (b > a && trimmed(l.at[b - 1])) --b;
    return Line{l.at + a, b - a};
}

bool blank(const Line& l) { return trim(l, 0).size == 0; }

struct RangeLine {
    bool read;
    int64_t first, last;
    Line name;
};

RangeLine rangeLine(const Line& l, int32_t firstFrameNumber) {
    RangeLine r{false, 0, 0, {nullptr, 0}};
    size_t at = skipSpace(l, 0);
    r.first = number(l, &at);
    at = skipSpace(l, at);
    if (r.first < 0 || at >= l.size || l.at[at] != '-') return r;
    at = skipSpace(l, at + 1);
    r.last = number(l, &at);
    if (r.last < 0 || at >= l.size || !whiteSpace(l.at[at])) return r;
    r.name = trim(l, at);
    r.read = r.name.size > 0 && r.first >= firstFrameNumber && r.last >= r.first;
    return r;
}

struct MarkLine {
    bool read;
    double frame;
    Line name;
};

// "@" and a frame number (digits, optionally a point and more digits), white
// space, the name.
MarkLine markLine(const Line& l) {
    MarkLine m{false, 0, {nullptr, 0}};
    size_t at = skipSpace(l, 0);
    if (at >= l.size || l.at[at] != '@') return m;
    ++at;
    const int64_t whole = number(l, &at);
    if (whole < 0) return m;
    double frame = static_cast<double>(whole);
    if (at < l.size && l.at[at] == '.') {
        // whole + digits / 10^count: both exact, one rounding each.
        size_t start = ++at;
        const int64_t digits = number(l, &at);
        if (digits < 0) return m;
        frame += static_cast<double>(digits) / std::pow(10.0, static_cast<double>(at - start));
    }
    if (at >= l.size || !whiteSpace(l.at[at])) return m;
    m.name = trim(l, at);
    m.frame = frame;
    m.read = m.name.size > 0;
    return m;
}

bool sameName(const ModelClipList* list, const Line& name) {
    for (int32_t i = 0; i < list->numRanges; ++i) {
        const char* other = list->names + list->ranges[i].name;
        if (std::strlen(other) == name.size && std::memcmp(other, name.at, name.size) == 0) return true;
    }
    return false;
}

// Calls f on every line (Java's readLine: \n, \r or \r\n ends one), and
// counts them.
template <typename F>
int32_t eachLine(const char* text, size_t size, F f) {
    size_t at = 0;
    int32_t n = 0;
    if (size >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0) at = 3;
    while (at < size) {
        size_t end = at;
        while (end < size && text[end] != '\n' && text[end] != '\r') ++end;
        f(Line{text + at, end - at}, ++n);
        if (end < size && text[end] == '\r' && end + 1 < size && text[end + 1] == '\n') ++end;
        at = end + 1;
    }
    return n;
}

float positionOf(const ModelClipList* list, const ModelAsset* asset, double number) {
    if (asset == nullptr) return static_cast<float>(number);
    return static_cast<float>(static_cast<double>(modelFirstKeyFrame(asset)) - list->firstFrameNumber + number);
}

}  // namespace

extern "C" {

ModelClipList* modelClipListRead(const char* text, size_t size, int32_t firstFrameNumber) {
    if ((text == nullptr && size > 0) || firstFrameNumber < 0) return nullptr;
    // Every line is at most a range, a mark or unread, and the names fit in
    // the text: sized once from a count of the lines.
    const int32_t lines = eachLine(text, size, [](const Line&, int32_t) {});
    ModelClipList* list = allocZeroed<ModelClipList>(1);
    if (list == nullptr) return nullptr;
    list->firstFrameNumber = firstFrameNumber;
    list->ranges = allocZeroed<ModelClipListRange>(lines > 0 ? lines : 1);
    list->marks = allocZeroed<ModelClipListMark>(lines > 0 ? lines : 1);
    list->unread = allocZeroed<int32_t>(lines > 0 ? lines : 1);
    list->names = allocZeroed<char>(static_cast<int64_t>(size) + lines + 1);
    if (list->ranges == nullptr || list->marks == nullptr || list->unread == nullptr || list->names == nullptr) {
        modelClipListRelease(list);
        return nullptr;
    }
    size_t used = 0;
    auto keep = [&](const Line& name) {
        const size_t at = used;
        std::memcpy(list->names + used, name.at, name.size);
        used += name.size + 1;
        return at;
    };
    eachLine(text, size, [&](const Line& line, int32_t number) {
        if (blank(line)) return;
        const RangeLine r = rangeLine(line, firstFrameNumber);
        if (r.read && !sameName(list, r.name)) {
            list->ranges[list->numRanges++] =
                ModelClipListRange{keep(r.name), static_cast<int32_t>(r.first), static_cast<int32_t>(r.last)};
            return;
        }
        const MarkLine m = markLine(line);
        if (!r.read && m.read && list->numRanges > 0) {
            const ModelClipListRange& clip = list->ranges[list->numRanges - 1];
            if (m.frame >= clip.first && m.frame <= clip.last) {
                list->marks[list->numMarks++] =
                    ModelClipListMark{list->numRanges - 1, static_cast<float>(m.frame), keep(m.name)};
                return;
            }
        }
        list->unread[list->numUnread++] = number;
    });
    return list;
}

void modelClipListRelease(ModelClipList* list) {
    if (list == nullptr) return;
    std::free(list->ranges);
    std::free(list->marks);
    std::free(list->unread);
    std::free(list->names);
    std::free(list);
}

int32_t modelClipListCount(const ModelClipList* list) { return list != nullptr ? list->numRanges : 0; }

int32_t modelClipListClip(const ModelClipList* list, int32_t index, const ModelAsset* asset, ModelClip* out) {
    if (list == nullptr || out == nullptr) return MODEL_ERROR_NULL;
    if (index < 0 || index >= list->numRanges) return MODEL_ERROR_ARGUMENT;
    const ModelClipListRange& r = list->ranges[index];
    *out = ModelClip{list->names + r.name, positionOf(list, asset, r.first), positionOf(list, asset, r.last)};
    return MODEL_OK;
}

int32_t modelClipListMarkCount(const ModelClipList* list) { return list != nullptr ? list->numMarks : 0; }

int32_t modelClipListMark(const ModelClipList* list, int32_t index, const ModelAsset* asset, int32_t* clip,
                          float* frame, const char** name) {
    if (list == nullptr) return MODEL_ERROR_NULL;
    if (index < 0 || index >= list->numMarks) return MODEL_ERROR_ARGUMENT;
    const ModelClipListMark& m = list->marks[index];
    if (clip != nullptr) *clip = m.clip;
    if (frame != nullptr) *frame = positionOf(list, asset, m.frame);
    if (name != nullptr) *name = list->names + m.name;
    return MODEL_OK;
}

int32_t modelClipListUnreadCount(const ModelClipList* list) { return list != nullptr ? list->numUnread : 0; }

int32_t modelClipListUnreadLine(const ModelClipList* list, int32_t index) {
    if (list == nullptr) return MODEL_ERROR_NULL;
    if (index < 0 || index >= list->numUnread) return MODEL_ERROR_ARGUMENT;
    return list->unread[index];
}

}  // extern "C"
