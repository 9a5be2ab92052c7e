// SPDX-License-Identifier: Apache-2.0
// A small JSON writer: objects, arrays, keys and values appended to a string
// in the order given, commas placed by the writer. Numbers are written so
// that reading them back gives the same float (or integer); the output
// depends on nothing but the calls, so the same calls give the same bytes.
#ifndef MODEL_EXPORT_JSON_WRITER_H
#define MODEL_EXPORT_JSON_WRITER_H

#include <cstdint>
#include <string>
#include <vector>

class JsonWriter {
public:
    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();
    JsonWriter& key(const char* name);
    JsonWriter& value(const char* text);  // a string, escaped
    JsonWriter& value(const std::string& text) { return value(text.c_str()); }
    JsonWriter& value(int64_t number);
    JsonWriter& value(int32_t number) { return value(static_cast<int64_t>(number)); }
    JsonWriter& value(float number);  // shortest text that reads back as the same float; finite only
    JsonWriter& value(bool flag);
    JsonWriter& raw(const std::string& json);  // an already written value
    JsonWriter& floats(const float* values, int32_t count);  // an array of numbers
    const std::string& text() const { return out_; }

private:
    void separate();
    std::string out_;
    std::vector<bool> first_;  // per open container: nothing written in it yet
    bool afterKey_ = false;
};

#endif
