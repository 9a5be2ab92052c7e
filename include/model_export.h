// SPDX-License-Identifier: Apache-2.0
/*
 * model_export.h - a loaded model written as glTF 2.0, from C.
 *
 * Plain C, over an asset of model_runtime.h. Link against libmodel_jni.so.
 *
 *   ModelExportOptions options = {0};
 *   options.container = MODEL_EXPORT_GLB;
 *   ModelExportResult result;
 *   if (modelExport(asset, &options, &result) == MODEL_OK)
 *       write result.files[0].data, result.files[0].size bytes to a .glb file;
 *   else
 *       report result.message;
 *   modelExportFree(&result);
 *
 * The same asset and options give the same bytes, on every machine.
 *
 * Space. Positions and normals are those an instance fills: the same axes
 * and the same scale (MD2 in the library's Y-up axes), so that the converted
 * model stands where the library draws it.
 *
 * Corner order. Every triangle the library fills is one triangle of the
 * export, in the library's order: MS3D one primitive per group that has
 * triangles, groups in order, triangles in the group's order; MD2 one
 * primitive, triangles in file order. Expanding a primitive's index buffer
 * gives, for triangle t, three vertices for the library's corners
 * (0, 1, 2) of t (MS3D: the library's front face is counter-clockwise), or
 * (0, 2, 1) (MD2: the library's front face is clockwise; glTF's is
 * counter-clockwise). Vertices are shared between corners that agree in
 * every attribute.
 *
 * MS3D. One node per joint (node i is joint i, named as the joint), under one
 * root node "root" when the file has several roots or vertices that no joint
 * moves; a skin over the joints (skin joint i is joint i, then the root when
 * it binds those vertices) with the inverse bind matrices. JOINTS_0 and
 * WEIGHTS_0 are the influences the library skins with (up to four, in its
 * order), slots past them joint 0 weight 0, and the weights divided by their
 * sum (the library does not renormalise: a vertex whose counted weights do
 * not add up to 1 is drawn scaled towards the origin, which glTF cannot
 * express). A joint's node transform is its bind transform; animated, its
 * rotation is q_bind . q_key and its translation R_bind . t_key + t_bind.
 *
 * Animations. "all" runs over the whole animation: at glTF time t it shows
 * what the library's setTime(t) shows (MS3D frame t x framesPerSecond up to
 * the last frame; MD2 every frame, the last one held for one frame step as the
 * library's loop does). Each clip of options.clips (MS3D and MD2) and each
 * clip of an MD2 file is one more animation named as the clip, starting at
 * time 0 (MD2 clips end with their last frame held for one step, as they
 * loop).
 *
 * MS3D curves. cubic: translations are CUBICSPLINE with the library's Hermite
 * tangents, rotations LINEAR (the library's short-arc slerp), exact for a
 * consumer that follows the glTF specification. Otherwise translations are
 * resampled to LINEAR keys and each rotation segment is split where a
 * consumer that blends quaternion components linearly would leave the slerp,
 * densely enough that every vertex stays within 1e-3 of the model's size
 * (the diagonal of its bind-pose box) of the library's pose; the result
 * gives the worst deviation reached. Channels whose key times do not ascend
 * are resampled in both modes.
 *
 * MD2. The mesh is frame 0 with one morph target per frame (POSITION and
 * NORMAL deltas from frame 0), at most 256 per mesh: a longer file is split
 * into meshes of 256 frames (each sharing its first frame with the previous
 * mesh's last) whose nodes the animations show and hide by a STEP scale of 1
 * or 0. Animations drive the weights one-hot and LINEAR through sparse
 * accessors. quantize writes the targets with KHR_mesh_quantization: position
 * deltas as 16-bit integers with the mesh node's scale, normal deltas as
 * normalised bytes (a component of a normal delta beyond -1..1 is clamped).
 *
 * Materials. MS3D: base colour from the diffuse colour (and the group's
 * image), alpha from the transparency (BLEND, or MASK with the alpha
 * reference when the file's transparency mode is the alpha-tested one),
 * roughness from the shininess, emissive colour; single-sided, as the
 * library is drawn. MD2: white with the skin.
 */
#ifndef MODEL_EXPORT_H
#define MODEL_EXPORT_H

#include <stddef.h>
#include <stdint.h>

#include "model_runtime.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef enum ModelExportContainer {
    MODEL_EXPORT_GLB = 0, /* one file: the binary glTF, images embedded */
    MODEL_EXPORT_GLTF = 1 /* the JSON, then the .bin, then one file per image */
} ModelExportContainer;

/* An image for a group (MD2: group 0, the skin), already encoded. */
typedef struct ModelExportImage {
    int32_t group;
    const void* data; /* read during modelExport only */
    size_t size;
    const char* mimeType; /* "image/png" or "image/jpeg" */
} ModelExportImage;

/* Zero-initialise, then set what you need: every zero is the default. */
typedef struct ModelExportOptions {
    int32_t container; /* a ModelExportContainer */
    int32_t cubic; /* nonzero: MS3D translations as exact CUBICSPLINE curves */
    int32_t quantize; /* nonzero: MD2 morph targets with KHR_mesh_quantization */
    const ModelClip* clips; /* clipCount frame ranges, each one more animation */
    int32_t clipCount;
    const ModelExportImage* images; /* imageCount images; a group given twice takes the first */
    int32_t imageCount;
    /* MODEL_EXPORT_GLTF: the name the other files are given and the JSON
     * refers to them by: NAME.bin, NAME_0.png... ("model" when null or
     * empty; only letters, digits, '.', '-' and '_' are kept). */
    const char* baseName;
} ModelExportOptions;

typedef enum ModelExportStatus {
    MODEL_EXPORT_OK = 0,
    MODEL_EXPORT_ERROR_ARGUMENT = -1, /* a null asset, options or result; a clip or image out of range */
    MODEL_EXPORT_ERROR_OUT_OF_MEMORY = -3,
    MODEL_EXPORT_ERROR_NOT_FINITE =
        -32 /* (apart from the ModelResult codes) a position or a pose is not a finite number: glTF cannot hold it */
} ModelExportStatus;

typedef struct ModelExportFile {
    const char* name; /* GLB: ""; GLTF: the JSON's "" then NAME.bin, NAME_0.png... */
    const uint8_t* data;
    size_t size;
} ModelExportFile;

typedef struct ModelExportResult {
    int32_t status; /* a ModelExportStatus, as returned */
    const char* message; /* what went wrong, "" when nothing did; valid until modelExportFree */
    /* The worst distance of a vertex from the library's pose over every
     * animation, in model units, measured by posing the skin from the curves
     * written (blending quaternions both by slerp and component-wise, as
     * consumers do) at times between keys; and the size it is compared with
     * (the diagonal of the bind-pose box). 0 for MD2, which is not resampled. */
    double worstDeviation;
    double modelSize;
    int32_t fileCount;
    ModelExportFile* files;
    void* storage; /* owned by the library */
} ModelExportResult;

/* Writes the asset as glTF into memory the result owns. Returns MODEL_OK (0)
 * or a negative ModelExportStatus, also in result->status; on failure no file
 * is given. result is always written (unless null) and must be given to
 * modelExportFree. */
int32_t modelExport(const ModelAsset* asset, const ModelExportOptions* options, ModelExportResult* result);

/* Frees what modelExport gave; the result is zeroed (null: nothing). */
void modelExportFree(ModelExportResult* result);

#ifdef __cplusplus
}
#endif

#endif
