// SPDX-License-Identifier: Apache-2.0
// modelExport: checks the arguments, has the format's writer fill the
// document, and puts it together as GLB or as JSON + .bin + images, all in
// one block that modelExportFree frees.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "export/export_context.h"
#include "export/json_writer.h"

// The first image listed for a group wins, and later ones for the same group are passed over. The
// result points into the caller's options, so it lasts only as long as they do. Null means that
// the group has no image.
const ModelExportImage* gltfImageForGroup(const ModelExportOptions* options, int32_t group) {
    for (int32_t i = 0; i < options->imageCount; ++i)
        if (options->images[i].group == group) return &options->images[i];
    return nullptr;
}

// Returns the index of the texture for an image and adds one only if none matches. Sampler 0 is
// the single sampler that documentJson writes whenever there are textures.
int32_t gltfAddTexture(GltfDocument* doc, const ModelExportImage* image) {
    int32_t source = doc->addImage(image->data, image->size, image->mimeType);
    std::string json = "{\"sampler\":0,\"source\":" + std::to_string(source) + "}";
    // The text differs only in its source number, so comparing strings finds a texture with the
    // same image: source 2 always gives {"sampler":0,"source":2}. Groups that share an image index
    // therefore share a texture.
    for (size_t i = 0; i < doc->textures.size(); ++i)
        if (doc->textures[i] == json) return static_cast<int32_t>(i);
    doc->textures.push_back(json);
    return static_cast<int32_t>(doc->textures.size() - 1);
}

namespace {

void array(JsonWriter* w, const char* key, const std::vector<std::string>& items) {
    // glTF doesn't allow empty top-level arrays, so the key is left out altogether. The items are
    // finished JSON and go in raw; value would quote them.
    if (items.empty()) return;
    w->key(key).beginArray();
    for (const std::string& s : items) w->raw(s);
    w->endArray();
}

// The glTF JSON. images: per image its URI (GLTF) or, empty, a view of the
// buffer (GLB: the views are added here).
std::string documentJson(GltfDocument* doc, const std::vector<std::string>& imageUris, const std::string& binUri) {
    std::vector<std::string> images;
    // The images come first because a GLB's image views are added to the document here. The views
    // and the buffer length written further down must already include them.
    for (size_t i = 0; i < doc->images.size(); ++i) {
        JsonWriter w;
        w.beginObject();
        // The list is also empty for a GLTF export without images, but then this loop doesn't run.
        if (imageUris.empty()) {
            const GltfImage& image = doc->images[i];
            w.key("bufferView").value(doc->addView(image.bytes.data(), image.bytes.size(), 0, 0));
            w.key("mimeType").value(image.mimeType);
        } else {
            w.key("uri").value(imageUris[i]);
        }
        w.endObject();
        images.push_back(w.text());
    }
    while (doc->bin.size() % 4 != 0) doc->bin.push_back(0);
    // By now the binary data is padded with zeros to a multiple of 4, 10 bytes becoming 12, as a
    // GLB chunk requires. The byteLength below is the padded size, and assemble must use the data
    // only after this.
    JsonWriter w;
    w.beginObject().key("asset").beginObject().key("version").value("2.0");
    w.key("generator").value("libmodel_jni").endObject();
    if (!doc->extensionsUsed.empty()) {
        w.key("extensionsUsed").beginArray();
        for (const std::string& e : doc->extensionsUsed) w.value(e);
        w.endArray();
    }
    if (!doc->extensionsRequired.empty()) {
        w.key("extensionsRequired").beginArray();
        for (const std::string& e : doc->extensionsRequired) w.value(e);
        w.endArray();
    }
    w.key("scene").value(0).key("scenes").beginArray().beginObject().key("nodes").beginArray();
    for (int32_t n : doc->sceneNodes) w.value(n);
    w.endArray().endObject().endArray();
    array(&w, "nodes", doc->nodes);
    array(&w, "meshes", doc->meshes);
    array(&w, "skins", doc->skins);
    array(&w, "animations", doc->animations);
    array(&w, "materials", doc->materials);
    array(&w, "textures", doc->textures);
    if (!doc->textures.empty())
        w.key("samplers").beginArray().raw("{\"magFilter\":9729,\"minFilter\":9987}").endArray();
    array(&w, "images", images);
    array(&w, "accessors", doc->accessors);
    array(&w, "bufferViews", doc->bufferViews);
    // Without binary data there is no buffer entry at all, since glTF doesn't allow one of length
    // 0.
    if (!doc->bin.empty()) {
        w.key("buffers").beginArray().beginObject();
        w.key("byteLength").value(static_cast<int64_t>(doc->bin.size()));
        // A first buffer without a URI is how glTF refers to the GLB's own binary chunk.
        if (!binUri.empty()) w.key("uri").value(binUri);
        w.endObject().endArray();
    }
    w.endObject();
    return w.text();
}

// Appends the low byte first, whatever the machine's byte order, as GLB requires: 2 becomes 02 00
// 00 00.
void put32(std::vector<uint8_t>* out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

struct OutFile {
    // Empty for the main document, the GLB or the JSON, which assemble puts first. The other files
    // carry the names that the JSON uses as URIs.
    std::string name;
    std::vector<uint8_t> bytes;
};

std::vector<OutFile> assemble(GltfDocument* doc, const ModelExportOptions* options) {
    std::vector<OutFile> files;
    if (options->container == MODEL_EXPORT_GLTF) {
        std::string base;
        // Characters outside letters, digits, dot, hyphen and underscore are dropped, not
        // replaced: "my orc/1" becomes "myorc1". The names can then stand in a URI without
        // escaping and contain no directory.
        if (options->baseName != nullptr)
            for (const char* p = options->baseName; *p; ++p)
                if ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9') || *p == '.' ||
                    *p == '-' || *p == '_')
                    base += *p;
        // This covers a null base name as well as one whose characters were all dropped.
        if (base.empty()) base = "model";
        std::vector<std::string> uris;
        // Image names are numbered by their place in the document: with base "orc", image 1 of
        // type image/jpeg is "orc_1.jpg".
        for (size_t i = 0; i < doc->images.size(); ++i)
            uris.push_back(base + "_" + std::to_string(i) +
                           (doc->images[i].mimeType == "image/jpeg" ? ".jpg" : ".png"));
        // Testing for empty data before the call is enough: in this container documentJson adds no
        // views, and its padding never makes empty data non-empty.
        std::string json = documentJson(doc, uris, doc->bin.empty() ? "" : base + ".bin");
        files.push_back({"", std::vector<uint8_t>(json.begin(), json.end())});
        // The copy is taken after documentJson has padded the data, so the file's size agrees with
        // byteLength.
        if (!doc->bin.empty()) files.push_back({base + ".bin", doc->bin});
        for (size_t i = 0; i < doc->images.size(); ++i) files.push_back({uris[i], doc->images[i].bytes});
        return files;
    }
    // This call must come before any size is taken, because it moves the images into the binary
    // data.
    std::string json = documentJson(doc, {}, "");
    while (json.size() % 4 != 0) json += ' ';
    std::vector<uint8_t> glb;
    // The file header takes 12 bytes and each chunk header 8. With 100 bytes of JSON and 24 of
    // binary data the total is 12 + 8 + 100 + 8 + 24 = 152. The JSON is already padded with spaces
    // to a multiple of 4.
    const size_t total = 12 + 8 + json.size() + (doc->bin.empty() ? 0 : 8 + doc->bin.size());
    glb.reserve(total);
    put32(&glb, 0x46546C67u);  // "glTF"
    put32(&glb, 2);
    put32(&glb, static_cast<uint32_t>(total));
    put32(&glb, static_cast<uint32_t>(json.size()));
    put32(&glb, 0x4E4F534Au);  // "JSON"
    glb.insert(glb.end(), json.begin(), json.end());
    if (!doc->bin.empty()) {
        put32(&glb, static_cast<uint32_t>(doc->bin.size()));
        put32(&glb, 0x004E4942u);  // "BIN\0"
        glb.insert(glb.end(), doc->bin.begin(), doc->bin.end());
    }
    files.push_back({"", std::move(glb)});
    return files;
}

// Returns the status so that callers can fail and return in one statement. Clearing the result
// leaves null pointers, so modelExportFree can be called on it. Only the message's address is
// kept, so the text must be a literal or live as long.
int32_t fail(ModelExportResult* result, int32_t status, const char* message) {
    if (result != nullptr) {
        std::memset(result, 0, sizeof *result);
        result->status = status;
        result->message = message;
    }
    return status;
}

// Returns null when the options can be used, otherwise a literal that says what is wrong and that
// fail can keep.
const char* checkOptions(const ModelAsset* asset, const ModelExportOptions* o) {
    if (o->container != MODEL_EXPORT_GLB && o->container != MODEL_EXPORT_GLTF) return "unknown container";
    if (o->clipCount < 0 || (o->clipCount > 0 && o->clips == nullptr)) return "clips: a count without clips";
    for (int32_t i = 0; i < o->clipCount; ++i) {
        const ModelClip& c = o->clips[i];
        if (c.name == nullptr) return "a clip without a name";
        // The condition is written as a negated "in range" so that a NaN, which fails every
        // comparison, is refused too. With a last frame of 30, a clip from 10 to 30 passes, as
        // does 30 to 30, while 20 to 31 doesn't.
        if (!(c.firstFrame >= 0.0f && c.firstFrame <= c.lastFrame && c.lastFrame <= asset->lastFrame))
            return "a clip's frames lie outside the animation";
    }
    if (o->imageCount < 0 || (o->imageCount > 0 && o->images == nullptr)) return "images: a count without images";
    for (int32_t i = 0; i < o->imageCount; ++i) {
        const ModelExportImage& m = o->images[i];
        if (m.group < 0 || m.group >= modelGroupCount(asset)) return "an image for a group the model does not have";
        if (m.data == nullptr || m.size == 0) return "an image without bytes";
        if (m.mimeType == nullptr ||
            (std::strcmp(m.mimeType, "image/png") != 0 && std::strcmp(m.mimeType, "image/jpeg") != 0))
            return "an image that is neither image/png nor image/jpeg";
    }
    return nullptr;
}

}  // namespace

extern "C" int32_t modelExport(const ModelAsset* asset, const ModelExportOptions* options, ModelExportResult* result) {
    // With no result there is nowhere to put a message, so only the code is returned. A result
    // that still holds an earlier export must go through modelExportFree first, because its
    // storage pointer is overwritten.
    if (result == nullptr) return MODEL_EXPORT_ERROR_ARGUMENT;
    if (asset == nullptr || options == nullptr)
        return fail(result, MODEL_EXPORT_ERROR_ARGUMENT, "a null asset or options");
    if (const char* why = checkOptions(asset, options)) return fail(result, MODEL_EXPORT_ERROR_ARGUMENT, why);
    try {
        ExportContext cx{asset, options, {}, MODEL_EXPORT_OK, {}, 0.0, 0.0};
        if (asset->format == MODEL_FORMAT_MS3D) {
            gltfWriteMs3d(&cx);
        } else {
            gltfWriteMd2(&cx);
        }
        // A status already set by the writer is kept. The finite test applies only to an export
        // that otherwise succeeded.
        if (cx.status == MODEL_EXPORT_OK && (cx.doc.notFinite || !std::isfinite(cx.worstDeviation))) {
            cx.status = MODEL_EXPORT_ERROR_NOT_FINITE;
            cx.message = "the model or its animation has values that are not finite numbers";
        }
        if (cx.status != MODEL_EXPORT_OK) {
            // The message outlives the context in static storage.
            return fail(result, cx.status,
                        cx.status == MODEL_EXPORT_ERROR_NOT_FINITE ? "the model has positions or poses that are not "
                                                                     "finite numbers, which glTF cannot hold"
                                                                   : "the export failed");
        }
        std::vector<OutFile> files = assemble(&cx.doc, options);
        // One block: the file records, the names, the bytes.
        size_t bytes = sizeof(ModelExportFile) * files.size();
        // Each name takes one byte more for its terminating zero, so the main document's empty
        // name still takes 1.
        for (const OutFile& f : files) bytes += f.name.size() + 1 + f.bytes.size();
        uint8_t* block = static_cast<uint8_t*>(std::malloc(bytes));
        if (block == nullptr) return fail(result, MODEL_EXPORT_ERROR_OUT_OF_MEMORY, "out of memory");
        // The records stand at the start because malloc's address is aligned for them. The names
        // and bytes that follow can lie at any address.
        ModelExportFile* records = reinterpret_cast<ModelExportFile*>(block);
        uint8_t* at = block + sizeof(ModelExportFile) * files.size();
        for (size_t i = 0; i < files.size(); ++i) {
            std::memcpy(at, files[i].name.c_str(), files[i].name.size() + 1);
            records[i].name = reinterpret_cast<const char*>(at);
            at += files[i].name.size() + 1;
            // An empty vector may have a null data pointer, which memcpy must not be given even
            // for 0 bytes.
            if (!files[i].bytes.empty()) std::memcpy(at, files[i].bytes.data(), files[i].bytes.size());
            records[i].data = at;
            records[i].size = files[i].bytes.size();
            at += files[i].bytes.size();
        }
        // The result is filled last, once nothing more can fail, so it never describes a
        // half-built block.
        std::memset(result, 0, sizeof *result);
        result->status = MODEL_EXPORT_OK;
        result->message = "";
        result->worstDeviation = cx.worstDeviation;
        result->modelSize = cx.modelSize;
        result->fileCount = static_cast<int32_t>(files.size());
        result->files = records;
        result->storage = block;
        return MODEL_OK;
    } catch (const std::bad_alloc&) {
        // Allocation failures in the writers and in assemble end here. The malloc block can't leak
        // this way, since nothing after it throws.
        return fail(result, MODEL_EXPORT_ERROR_OUT_OF_MEMORY, "out of memory");
    }
}

extern "C" void modelExportFree(ModelExportResult* result) {
    if (result == nullptr) return;
    // The records, names and bytes all lie in this one block, so they become invalid together and
    // must not be freed one by one.
    std::free(result->storage);
    // With storage cleared to null, a second call frees nothing. The message is then set again so
    // that it is an empty string and not null.
    std::memset(result, 0, sizeof *result);
    result->message = "";
}
