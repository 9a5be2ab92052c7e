// SPDX-License-Identifier: Apache-2.0
// The MD2 model record, its sub-records and the plain C++ core of the MD2
// subsystem apart from loading (md2/loader.h). The JNI glue in binding/md2_jni.cpp and binding/md2_fit_jni.cpp
// only unpacks Java arguments and calls the functions declared here, which
// work on pointers and sizes and run without a JVM.
//
// A record is made zero-filled (md2NewModel, md2_model.cpp) and freed with
// everything it owns by md2ReleaseModelData (md2ReleaseModel from Java). The
// loader zero-fills the skins, the triangles, the frame records and the
// current arrays; the arrays it writes in full before anything reads them are
// not zero-filled: the texture coordinates, every frame's positions and
// normals (one block, frameData, written by the decode) and the per-corner
// texture coordinates. Positions are stored in Y-up axes: a file position
// (X, Y, Z) becomes (X, Z, -Y).
//
// After a successful load every cross-reference has been checked (triangle to
// vertex and texture coordinate, normal index, region frame) and the model has
// at least one frame, so the per-frame code indexes without tests. The record
// of a rejected load may only be released.
#ifndef MODEL_MD2_MD2_MODEL_H
#define MODEL_MD2_MD2_MODEL_H

#include <cstdint>

#include "io/load_status.h"
#include "model_geometry.h"
#include "fixed_interface.h"

extern "C" {

struct Md2TexCoord {
    float u, v;
};

struct Md2Triangle {
    int32_t vertexIndex[3];
    int32_t texCoordIndex[3];
};

struct Md2Frame {
    char name[17];
    vector3f* vertices;  // numVertices, library axes
    vector3f* normals;  // numVertices, library axes
    vector3f min;  // per-axis minimum of vertices
    vector3f max;  // per-axis maximum of vertices
};

struct Md2Model {
    int32_t ident;
    int32_t version;
    int32_t skinWidth, skinHeight;
    int32_t frameSize;
    int32_t numSkins;
    int32_t numVertices;
    int32_t numTexCoords;
    int32_t numTriangles;
    int32_t numGlCommands;
    int32_t numFrames;
    int32_t offsetSkins, offsetTexCoords, offsetTriangles, offsetFrames, offsetGlCommands, offsetEnd;
    char* skins;  // numSkins slots of 65 bytes
    Md2TexCoord* texCoords;  // numTexCoords
    Md2Triangle* triangles;  // numTriangles
    Md2Frame* frames;  // numFrames
    float* triangleTexCoords;  // numTriangles * 6: u, v per corner
    float* shadowColors;  // numTriangles * 12: RGBA per corner; null without shadow
    vector3f* currentVertices;  // numVertices (and one of padding), written by the fills
    vector3f* currentNormals;  // numVertices (and one of padding), written by the fills
    vector3f regionSize;  // max - min of the region frame's box
    int32_t fitEnabled;
    float fitWidth, fitHeight;
    int32_t dirtFlag;
    int32_t boundsDirtFlag;
    float currentFrame;
    vector3f boundsMin, boundsMax;
    vector3f sphereCenter;
    float sphereRadius;
    int32_t keyVertex;
    int32_t regionReady;
    int32_t regionVertices[4];
    float shadowHeight;
    float shadowColorScale;
    float shadowAlphaScale;
    ModelLoadReport loadReport;  // why and where the load stopped (md2/loader.h)
    // One block for the decoded frames: frame after frame, its numVertices
    // positions then its numVertices normals, and four floats of padding at
    // the end, so that a four-float store at the last element stays inside.
    // Every frame's vertices and normals point into it; they are not freed on
    // their own. Null until the frames are decoded.
    float* frameData;
};

// The 162 unit normals of the MD2 format in their standard order, in the
// file's Z-up axes (the loader converts them).
extern const float aVertexMormals[162][3];
// Corner order of the region quad's two triangles: 0, 1, 3, 1, 2, 3.
extern const int32_t aRegionVertex[6];

// ---- Shadow colours ----------------------------------------------------------

// Rebuilds shadowColors from frame 0 when enable is non-zero (returns 1 also
// when enable is zero); 0 for a null record, a model without frame 0 or no
// memory (the old colours are then kept).
MODEL_FIXED int initMdShadowColorBuffer(Md2Model* model, int enable);
// The same with the colours from the record's allocator (null: malloc).
int md2BuildShadowColors(Md2Model* model, int enable, const ModelAllocator* from);
// The colours of those settings into colors (12 floats per triangle, every
// one written), for a model whose frame 0 was decoded.
void md2ShadowColors(const Md2Model* model, float shadowHeight, float colorScale, float alphaScale, float* colors);
// The same colours for count points, point i at vertex vertexOf[i] (4 floats
// each).
void md2ShadowColorsOf(const Md2Model* model, const int32_t* vertexOf, int32_t count, float shadowHeight,
                       float colorScale, float alphaScale, float* colors);

// ---- Frames and fills -------------------------------------------------------

// 1 when every frame was decoded (the record of a successful load), else 0.
// The fills, the region quad, the key vertex and the frame search do nothing
// (or give their empty-model results) on any other record.
int md2FramesDecoded(const Md2Model* model);

// The two frames around an animation position and the weight t of frame a
// (b is null when a is shown alone). Positions whose index lies inside the
// frames use i = trunc(position), t = (1 - position) + i, b = frame i + 1 when
// it exists. A position at or beyond numFrames shows the last frame alone; a
// position of -1 or below, or NaN, shows frame 0 alone (t = 1).
struct Md2FrameChoice {
    const Md2Frame* a;
    const Md2Frame* b;
    float t;
};
// Requires numFrames >= 1.
Md2FrameChoice md2ChooseFrames(const Md2Model* model, float position);

// The state of one pose beside the model's frames: the record's own (its
// fields, md2RecordPose) or an instance's.
struct Md2PoseState {
    vector3f* currentVertices;  // numVertices (and one of padding)
    vector3f* currentNormals;  // numVertices (and one of padding)
    vector3f boundsMin, boundsMax;
    vector3f sphereCenter;
    float sphereRadius;
};
// The record's own pose (its current arrays, box and sphere), and the box and
// sphere of such a pose back into the record.
Md2PoseState md2RecordPose(const Md2Model* model);
void md2StoreRecordBounds(Md2Model* model, const Md2PoseState* pose);

// Both fills blend the chosen frames the same way, per component
// b + t * (a - b) for normals, t * a + (1 - t) * b for the box: these write
// the blended normals into the pose's currentNormals, and the blended box
// into its boundsMin and boundsMax (the box of frame a alone when b is null).
void md2BlendNormals(const Md2Model* model, Md2PoseState* pose, const Md2FrameChoice* choice);
// With a frame b: currentVertices = (sx * x, sy * y, sz * z) of the blend
// b + t * (a - b), four floats at a time. A factor of 1 leaves the blended
// value's bits as they are (a blended value is never a signalling NaN), so a
// fill passes 1 for an axis it does not scale.
void md2BlendScaledPositions(const Md2Model* model, Md2PoseState* pose, const Md2FrameChoice* choice, float sx,
                             float sy, float sz);
void md2BlendBounds(Md2PoseState* pose, const Md2FrameChoice* choice);
// The bounding sphere of the box: radius half the box's diagonal, centre
// half the sum of its corners, component by component.
void md2SphereFromBounds(Md2PoseState* pose);

// Scatters currentVertices (and the other streams) into 9 floats per triangle
// per stream, in triangle and corner order. vertex null, no triangles or a
// record whose frames were not all decoded: no output. normal, shadow, back
// may be null; back needs normal. Shadow corners
// are (x, 2h - y, z), back normals the negated normals.
MODEL_FIXED void fillFrameBuffer(Md2Model* model, float* vertex, float* normal, float* shadow, float* back, float h);
// The same from a pose's arrays (of a model whose frames were all decoded).
void md2ScatterPose(const Md2Model* model, const Md2PoseState* pose, float* vertex, float* normal, float* shadow,
                    float* back, float h);
// The same streams for count vertices, vertex i from the pose's row
// vertexOf[i], 3 floats each: the bits md2ScatterPose writes for a corner of
// that row.
void md2ScatterIndexed(const Md2PoseState* pose, const int32_t* vertexOf, int32_t count, float* vertex, float* normal,
                       float* shadow, float* back, float h);

// The dirty part of md2FillRenderBuffer: does nothing when dirtFlag is 0;
// otherwise blends the current frame into currentVertices (and, with
// enableNormal, currentNormals), scales x and y by positive factors, writes
// the streams whose pointer is non-null (normals only with enableNormal),
// updates bounds and sphere when boundsDirtFlag is set and clears dirtFlag.
void md2FillFrame(Md2Model* model, int enableNormal, float scaleX, float scaleY, float* vertex, float* normal);

// Config values of the fit-to-size fill.
struct Md2FitOptions {
    int32_t enableNormal, enableShadow, enableBack, init;
    float width, height, scale;
};
// The part of md2FillRenderBufferII after the buffers were taken: does nothing
// when dirtFlag is 0. Fit mode (width, height, scale all > 0) maps the region
// frame's box onto width x height; an axis whose regionSize is 0 is not fit
// scaled. Writes each stream whose pointer is non-null (normal and back only
// with enableNormal, back only with enableBack, shadow only with
// enableShadow), recomputes bounds and sphere when init is set and clears
// dirtFlag and boundsDirtFlag.
void md2FillFitFrame(Md2Model* model, const Md2FitOptions* options, float* vertex, float* normal, float* shadow,
                     float* back);
// Its pose part, for any pose at any frame position: the fitted blend of the
// frames around frame into the pose's currentVertices (and, with
// enableNormal, currentNormals), the box and sphere with init; returns the
// height of the shadow plane that the scatter mirrors in.
float md2PoseFitFrame(const Md2Model* model, Md2PoseState* pose, const Md2FitOptions* options, float frame);
// The same for a choice of two frames made by the caller (a looping clip's
// last frame blended into its first).
float md2PoseFitChoice(const Md2Model* model, Md2PoseState* pose, const Md2FitOptions* options,
                       const Md2FrameChoice& choice);

// ---- Accessors and shadow ---------------------------------------------------

// Copy 6 (texture coordinates) or 12 (shadow colours) floats per triangle to
// dst when it has room for them (capacity in floats); return 1 when written,
// 0 when not (dst null, too small, or no shadow colours).
int md2CopyTextureCoords(const Md2Model* model, float* dst, int64_t capacity);
int md2CopyShadowColors(const Md2Model* model, float* dst, int64_t capacity);
void md2ApplyShadowHeight(Md2Model* model, float height);
void md2ApplyShadowParameters(Md2Model* model, float colorScale, float alphaScale);

// ---- Region quad ------------------------------------------------------------

// Chooses regionVertices by the quantised greedy scans over frame 0, unless
// regionReady is set. A model without vertices gets indices 0.
MODEL_FIXED void initRegionVertex(Md2Model* model);
// Write 18 floats (six corners in aRegionVertex order) to out, choosing the
// corners first if needed. Positions are fit-mapped after a fit-mode fill (an
// axis whose regionSize is 0 is not fit scaled); a model without vertices or
// frames gets zeros.
void md2WriteRegionVertices(Md2Model* model, float* out);
void md2WriteRegionNormals(Md2Model* model, float* out);

// ---- Key vertex and frame search --------------------------------------------

// q(a * m) compared with q(b * m): 1, -1 or 0. q truncates toward zero to an
// int32, saturating at its limits; NaN quantises to 0.
MODEL_FIXED int32_t vertexPositionCompare(int32_t m, float a, float b);
// q(v) = v * 1000 truncated toward zero, as vertexPositionCompare quantises.
int32_t md2Quantise(float v);
// Mode 0: the lower-right vertex of frame 0 by the greedy scan; any other mode
// or no vertices: vertex 0.
void md2ChooseKeyVertex(Md2Model* model, int32_t mode);
// Sets currentFrame where the key vertex's x crosses
// boundsMin.x + (boundsMax.x - boundsMin.x) * fraction. A matching pair with
// equal x gives j; no match (also no vertices) gives numFrames - 1.
void md2FindKeyPosition(Md2Model* model, float fraction);
// Least / greatest coordinate on axis 0..2 at a frame position and the vertex
// that has it (*index). Other axes: 0.0 and index 0.
float md2FindMinCoordinate(const Md2Model* model, float frame, int32_t axis, int32_t* index);
float md2FindMaxCoordinate(const Md2Model* model, float frame, int32_t axis, int32_t* index);
// Frame position at which coordinate axis of vertex reaches target. Axis other
// than 0..2, vertex outside the model or no frames: 0.0; c_j = c_k: k.
float md2FindFrame(const Md2Model* model, int32_t axis, int32_t vertex, float target);

// A zero-filled record for the loader, or null without memory; from the
// allocator (null: malloc), which its arrays and release then use too.
Md2Model* md2NewModel(const ModelAllocator* from = nullptr);

// Frees everything the record owns, then the record, to the allocator they
// came from (null: free). Null is ignored. Copes with the partial record of a
// rejected load and with a record assembled by hand (frame arrays outside
// frameData are freed one by one).
void md2ReleaseModelData(Md2Model* model, const ModelAllocator* from = nullptr);

}  // extern "C"

#endif
