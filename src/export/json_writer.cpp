// SPDX-License-Identifier: Apache-2.0
#include "export/json_writer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <sstream>

void JsonWriter::separate() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!first_.empty()) {
        if (!first_.back()) out_ += ',';
        first_.back() = false;
    }
}

JsonWriter& JsonWriter::beginObject() {
    separate();
    out_ += '{';
    first_.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::endObject() {
    out_ += '}';
    first_.pop_back();
    return *this;
}

JsonWriter& JsonWriter::beginArray() {
    separate();
    out_ += '[';
    first_.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::endArray() {
    out_ += ']';
    first_.pop_back();
    return *this;
}

JsonWriter& JsonWriter::key(const char* name) {
    value(name);
    out_ += ':';
    afterKey_ = true;
    return *this;
}

JsonWriter& JsonWriter::value(const char* text) {
    separate();
    out_ += '"';
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        unsigned char c = *p;
        if (c == '"' || c == '\\') {
            out_ += '\\';
            out_ += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out_ += buf;
        } else if (c < 0x80) {
            out_ += static_cast<char>(c);
        } else {
            // Names in model files are bytes of no stated encoding: each byte
            // above 127 is read as Latin-1, which keeps the JSON valid UTF-8.
            out_ += static_cast<char>(0xC0 | (c >> 6));
            out_ += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    out_ += '"';
    return *this;
}

JsonWriter& JsonWriter::value(int64_t number) {
    separate();
    out_ += std::to_string(number);
    return *this;
}

JsonWriter& JsonWriter::value(float number) {
    separate();
    if (!std::isfinite(number)) number = 0.0f;  // callers refuse non-finite data before it gets here
    if (number == 0.0f) number = 0.0f;  // one zero: -0 is written as 0
    // The fewest digits that read back as the same float (9 always do). The
    // C library formats by the process's locale, which a JVM sets from the
    // environment: a decimal comma is put back to the point JSON wants, and
    // the text is read back in the classic locale.
    std::string text;
    for (int digits = 6; digits <= 9; ++digits) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(number));
        text = buf;
        for (char& c : text)
            if (c == ',') c = '.';
        std::istringstream in(text);
        in.imbue(std::locale::classic());
        float back = 0.0f;
        if (in >> back && back == number) break;
    }
    out_ += text;
    return *this;
}

JsonWriter& JsonWriter::value(bool flag) {
    separate();
    out_ += flag ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::raw(const std::string& json) {
    separate();
    out_ += json;
    return *this;
}

JsonWriter& JsonWriter::floats(const float* values, int32_t count) {
    beginArray();
    for (int32_t i = 0; i < count; ++i) value(values[i]);
    return endArray();
}
