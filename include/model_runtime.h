// SPDX-License-Identifier: Apache-2.0
/*
 * model_runtime.h - loaded models and their animated instances, from C.
 *
 * Plain C. Link against libmodel_jni.so and include this header; no JNI and
 * no other header of the project is needed.
 *
 * A ModelAsset is what a file gives and what is derived once from it:
 * geometry, materials, skeleton, keyframes, the skinning data. It never
 * changes after modelLoad returns, so any number of threads may read it and
 * create instances of it at once.
 *
 * A ModelInstance is one animated character of an asset: its own pose, clip
 * playback, scale, shadow settings and output. One thread at a time per
 * instance; distinct instances may be used on distinct threads freely.
 * Creating an instance allocates its pose; after that only
 * modelInstanceSetMarks and the first use of a layer allocate (no call made
 * per displayed frame allocates).
 *
 * Lifetime: an instance keeps its asset alive. modelRelease(asset) and
 * modelInstanceRelease(instance) may come in any order, from any thread; the
 * asset's memory goes with the last of them.
 *
 * Errors: functions that can fail return an int32_t: MODEL_OK (0) or a
 * negative ModelResult, one code per kind of fault (modelResultName names
 * it). No function crashes on a null pointer or an index out of range, and no
 * bytes make modelLoad read outside [data, data + size).
 *
 * Released handles: releasing an instance, and the last hold of an asset
 * going, clear a word in it, and an asset remembers its caller's release, so
 * that a second modelRelease or modelInstanceRelease does nothing and a call
 * on a released instance or a freed asset returns MODEL_ERROR_RELEASED
 * (queries that return a count or a pointer give 0 or null), in every build.
 * This catches the common mistakes,
 * not all of them: a handle whose memory was given back to the system (large
 * instances may be), or reused by a later allocation (a new instance may take
 * the address of one just released, and the old handle then names it), and a
 * call racing the release on another thread remain undefined.
 *
 * Results are the bits that the library's per-format Java classes give for
 * the same file, options and frame: an instance posed at frame F fills what a
 * model loaded alone and set to frame F fills.
 *
 * A typical frame:
 *
 *   ModelAsset* asset = modelLoad(bytes, size, &options, &result);
 *   ModelInstance* soldier = modelInstanceCreate(asset);
 *   modelInstanceBind(soldier, g, MODEL_STREAM_POSITIONS, positions, capacity);
 *   ...
 *   modelInstanceSetTime(soldier, seconds);   // or Play / Update
 *   int32_t r = modelInstanceFill(soldier);
 *   if (r == 1) upload the bound arrays;
 *   else if (r < 0) log(modelResultName(r));
 *   ...
 *   modelInstanceRelease(soldier);
 *   modelRelease(asset);
 */
#ifndef MODEL_RUNTIME_H
#define MODEL_RUNTIME_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ModelAsset ModelAsset;
typedef struct ModelInstance ModelInstance;

/* Result codes of the functions below; the numbers are stable. */
typedef enum ModelResult {
    MODEL_OK = 0,
    /* An index out of range: a group, a stream, a joint or a clip. */
    MODEL_ERROR_ARGUMENT = -1,
    /* A caller's array is too small: nothing was written. */
    MODEL_ERROR_CAPACITY = -2,
    /* An allocation failed: nothing changed. */
    MODEL_ERROR_OUT_OF_MEMORY = -3,
    /* The asset has no such data: a stream its options left out, joints of an MD2, a stretch of an MD2. */
    MODEL_ERROR_UNSUPPORTED = -4,
    /* A pointer that must not be null is null. */
    MODEL_ERROR_NULL = -5,
    /* The asset or instance was released (see "Released handles" above). */
    MODEL_ERROR_RELEASED = -6,
    /* A number that is not finite, or outside what it may be: a negative time or fade, a scale or a
       shadow height not above 0. */
    MODEL_ERROR_VALUE = -7,
    /* A frame position or a range of them outside [0, modelLastFrame], or a range whose first frame
       is after its last. */
    MODEL_ERROR_RANGE = -8,
    /* A stream whose fill needs another stream of its group bound first: normals, back normals and
       shadow positions need the positions, MD2 back normals the normals too. */
    MODEL_ERROR_NOT_BOUND = -9,
    /* The instance cannot do it now: Update or SetMarks from its own event callback, a queue that
       is full, SetClipTime while no clip plays. */
    MODEL_ERROR_STATE = -10
} ModelResult;

/* A short English name of a ModelResult for logs, e.g. "frame out of range";
 * "unknown result" for any other number. Static storage. */
const char* modelResultName(int32_t result);

/* Why a load was refused; stable numbers, the same the Java layer's
 * ModelFormatException reports. */
typedef enum ModelLoadStatus {
    MODEL_LOAD_OK = 0,
    MODEL_LOAD_TOO_SHORT = 1, /* the data end inside the header or a section */
    MODEL_LOAD_BAD_MAGIC = 2, /* MD2: not "IDP2" */
    MODEL_LOAD_BAD_VERSION = 3, /* MS3D: neither 3 nor 4; MD2: not 8 */
    MODEL_LOAD_BAD_COUNT = 4, /* MD2: a negative count */
    MODEL_LOAD_BAD_INDEX = 5, /* an index outside the array it names */
    MODEL_LOAD_NO_FRAMES = 6, /* MD2: no frame */
    MODEL_LOAD_BAD_REGION_FRAME = 7, /* MD2: the region frame is not one of the frames */
    MODEL_LOAD_OUT_OF_MEMORY = 8, /* an allocation failed */
    MODEL_LOAD_NULL_ARGUMENT = 9, /* null data with a size above 0 */
    MODEL_LOAD_BAD_OPTION = 10 /* a ModelLoadOptions field holds a value it cannot hold (see there) */
} ModelLoadStatus;

typedef enum ModelFormat {
    MODEL_FORMAT_UNKNOWN = 0, /* modelLoad: tell from the bytes ("IDP2" is MD2, else MS3D) */
    MODEL_FORMAT_MS3D = 1,
    MODEL_FORMAT_MD2 = 2
} ModelFormat;

/* How an MD2 asset reads the normals of its frames (ModelLoadOptions.md2ReverseNormals). The file's
 * normals are in its Z-up axes; the positions become (x, z, -y). */
enum {
    /* The normals turned as the positions are, (nx, nz, -ny): they point out of the model. The
       default (0), and what any value other than MODEL_MD2_NORMALS_AS_STORED gives. */
    MODEL_MD2_NORMALS_OUTWARD = 1,
    /* (nx, nz, ny): mirrored against the positions, so that most point into the model; what a zero
       gave before 1.2, for a caller that relied on it. */
    MODEL_MD2_NORMALS_AS_STORED = -1
};

/* What modelLoad should build. Zero-initialise, then set what you need: every
 * zero is the default. A value a field cannot hold refuses the load with
 * MODEL_LOAD_BAD_OPTION. */
typedef struct ModelLoadOptions {
    int32_t format; /* a ModelFormat; 0 tells from the bytes; any other number is refused */
    int32_t normals; /* nonzero: instances can fill normals */
    int32_t shadows; /* nonzero: instances can fill the planar shadow */
    float framesPerSecond; /* rate of modelInstanceSetTime and Update, finite and above 0; 0: the file's
                              (MS3D; 24 when it is not a finite number above 0), 10 (MD2); a NaN, an
                              infinity or a negative rate is refused */
    /* MD2 only. */
    int32_t md2FloatVariant; /* nonzero: the variant with float coordinates */
    int32_t md2ReverseNormals; /* 0 (and any value but MODEL_MD2_NORMALS_AS_STORED): normals stored as
                                  (nx, nz, -ny), pointing out of the model; see MODEL_MD2_NORMALS_... */
    int32_t md2BackNormals; /* nonzero (with normals): instances can fill negated normals */
    int32_t md2RegionFrame; /* frame whose box gives the region size (the fit's reference) */
    float md2FitWidth; /* both above 0: positions mapped so that the region */
    float md2FitHeight; /*   frame's box spans width x height; a NaN or an infinity is refused */
} ModelLoadOptions;

/* Why and where a refused load stopped. */
typedef struct ModelLoadResult {
    int32_t status; /* a ModelLoadStatus */
    int32_t section; /* the format's section number, 0 when none */
    const char* statusName; /* e.g. "too short"; static storage */
    const char* sectionName; /* e.g. "frames"; static storage; "" when none */
} ModelLoadResult;

/* ---- Assets ----------------------------------------------------------- */

/* Loads a model from size bytes at data (read during the call only: data may
 * be freed afterwards). Returns the asset, or null with the reason in *result
 * (result may be null; it is written on success too). options may be null:
 * every default. */
ModelAsset* modelLoad(const void* data, size_t size, const ModelLoadOptions* options, ModelLoadResult* result);

/* Where an asset and its instances take their memory, instead of malloc and
 * free: allocate gives size bytes (size is never 0) aligned to 16 bytes, or
 * null when there is none (the call that needed it then fails with
 * MODEL_LOAD_OUT_OF_MEMORY or MODEL_ERROR_OUT_OF_MEMORY and changes
 * nothing); release takes back a block allocate gave. user is handed to
 * both. They are called during modelLoadWith, the calls that allocate (see
 * "Creating an instance" above) and the releases, on the thread that makes
 * the call, so they must be safe to call from every thread that uses the
 * asset. The struct is copied: it need not outlive the call. */
typedef struct ModelAllocator {
    void* (*allocate)(void* user, size_t size);
    void (*release)(void* user, void* block);
    void* user;
} ModelAllocator;

/* modelLoad with the memory of the asset and of every instance of it taken
 * from allocator (null: malloc and free, as modelLoad). An allocator
 * without both functions is refused (MODEL_LOAD_BAD_OPTION). */
ModelAsset* modelLoadWith(const void* data, size_t size, const ModelLoadOptions* options,
                          const ModelAllocator* allocator, ModelLoadResult* result);

/* Drops the caller's hold on the asset (null, or an asset whose caller's hold
 * was dropped already: nothing). */
void modelRelease(ModelAsset* asset);

int32_t modelFormat(const ModelAsset* asset); /* a ModelFormat; 0 for null */
int32_t modelGroupCount(const ModelAsset* asset); /* MD2: 1; 0 for null */
int32_t modelTriangleCount(const ModelAsset* asset, int32_t group); /* -1 out of range */
/* The last frame position an instance can be set to: MS3D the file's total
 * frames, MD2 frames - 1 (-1 for null). */
float modelLastFrame(const ModelAsset* asset);
float modelFramesPerSecond(const ModelAsset* asset); /* the rate SetTime and Update use */
/* Texture name of a group (MS3D: its material's; MD2: the first skin); "" when
 * none, null out of range. Valid as long as the asset. */
const char* modelTextureName(const ModelAsset* asset, int32_t group);

/* Output streams of a group, and how many floats each holds. */
typedef enum ModelStream {
    MODEL_STREAM_POSITIONS = 0, /* 9 floats per triangle */
    MODEL_STREAM_NORMALS = 1, /* 9 per triangle; needs options.normals */
    MODEL_STREAM_TEXCOORDS = 2, /* 6 per triangle; the same for every instance */
    MODEL_STREAM_SHADOW_POSITIONS = 3, /* 9 per triangle; needs options.shadows */
    MODEL_STREAM_SHADOW_COLORS = 4, /* 12 per triangle; needs options.shadows */
    MODEL_STREAM_BACK_NORMALS = 5 /* 9 per triangle; MD2 with normals and md2BackNormals */
} ModelStream;
#define MODEL_STREAM_COUNT 6

/* Floats the stream of a group holds; a negative ModelResult when the group is
 * out of range or the asset has no such stream. */
int32_t modelStreamFloats(const ModelAsset* asset, int32_t group, int32_t stream);

/* Copies a group's texture coordinates (6 floats per triangle, origin at the
 * image's top-left) into out, which holds capacity floats. */
int32_t modelTexCoords(const ModelAsset* asset, int32_t group, float* out, size_t capacity);

/* ---- Indexed output --------------------------------------------------- */

/* What an instance writes per group. Corners: one vertex per triangle corner
 * (the counts of modelStreamFloats; glDrawArrays(GL_TRIANGLES, 0, 3 *
 * triangles)). Indexed: each distinct vertex of the group once (a distinct
 * position, normal and texture coordinate of its corners), with the group's
 * indices below (glDrawElements). Expanding the indices gives the corner
 * fill bit for bit; an indexed fill skins and writes only the distinct
 * vertices. */
typedef enum ModelLayout { MODEL_LAYOUT_CORNERS = 0, MODEL_LAYOUT_INDEXED = 1 } ModelLayout;

/* Distinct vertices of a group (-1 out of range). */
int32_t modelIndexedVertexCount(const ModelAsset* asset, int32_t group);
/* The group's triangles over its distinct vertices, 3 indices per triangle
 * (modelTriangleCount * 3), corners in the fill's order: unsigned 16-bit, for
 * glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, indices), which GL
 * ES 2 draws without extensions. Made once at load and shared by every
 * instance; valid as long as the asset. Null out of range, and for a group of
 * more than 65,535 distinct vertices, whose indices need 32 bits
 * (modelIndices32; GL_UNSIGNED_INT needs GL ES 3 or OES_element_index_uint). */
const uint16_t* modelIndices16(const ModelAsset* asset, int32_t group);
/* Copies a group's indices (any group) as 32-bit numbers into out, which
 * holds capacity of them (at least modelTriangleCount * 3). */
int32_t modelIndices32(const ModelAsset* asset, int32_t group, uint32_t* out, size_t capacity);

/* ---- Clips ------------------------------------------------------------ */

/* A clip is a range of frame positions. MD2 files name theirs (frames named
 * run001, run002... make the clip "run"; a name that several runs share gets
 * numbers: "pain1", "pain2"); MS3D files carry none: play a range. */
typedef struct ModelClip {
    const char* name; /* valid as long as the asset */
    float firstFrame;
    float lastFrame;
} ModelClip;

int32_t modelClipCount(const ModelAsset* asset);
int32_t modelClip(const ModelAsset* asset, int32_t index, ModelClip* out);
int32_t modelClipIndex(const ModelAsset* asset, const char* name); /* -1 when absent */

/* ---- Joints (MS3D; an MD2 has none) ----------------------------------- */

int32_t modelJointCount(const ModelAsset* asset);
const char* modelJointName(const ModelAsset* asset, int32_t joint); /* null out of range */
int32_t modelJointParent(const ModelAsset* asset, int32_t joint); /* -1 for a root; -2 out of range */
int32_t modelJointIndex(const ModelAsset* asset, const char* name); /* -1 when absent */
/* The joint's bind-pose matrix in model space, column-major 4x4 (an MD2:
 * MODEL_ERROR_UNSUPPORTED). */
int32_t modelBindTransform(const ModelAsset* asset, int32_t joint, float out[16]);

/* ---- Instances -------------------------------------------------------- */

/* A new instance at frame 0, scale 1, no clip playing; null for a null asset or
 * without memory. */
ModelInstance* modelInstanceCreate(ModelAsset* asset);
/* The same, filling each group's distinct vertices (MODEL_LAYOUT_INDEXED):
 * every stream holds per distinct vertex what the corner fill writes per
 * corner (positions, normals, shadow positions and back normals 3 floats,
 * texture coordinates 2, shadow colours 4; modelInstanceStreamFloats), and the
 * bounds are the corner fill's. */
ModelInstance* modelInstanceCreateIndexed(ModelAsset* asset);
void modelInstanceRelease(ModelInstance* instance); /* null, or released already: nothing */
int32_t modelInstanceLayout(const ModelInstance* instance); /* a ModelLayout */
/* Floats a stream of a group holds in this instance's layout (for corners,
 * modelStreamFloats); a negative ModelResult as there. */
int32_t modelInstanceStreamFloats(const ModelInstance* instance, int32_t group, int32_t stream);
const ModelAsset* modelInstanceAsset(const ModelInstance* instance);

/* Poses at a frame position in [0, modelLastFrame]; stops any clip. */
int32_t modelInstanceSetFrame(ModelInstance* instance, float frame);
/* Poses at seconds * framesPerSecond, looping over the whole animation (an MD2
 * past its last frame shows it whole); stops any clip. seconds must be finite. */
int32_t modelInstanceSetTime(ModelInstance* instance, double seconds);
/* The frame position of the current pose (during a cross-fade: the new clip's);
 * -1 for a null or released instance. */
float modelInstanceFrame(const ModelInstance* instance);

/* Playback: plays frames first..last of the asset (a clip's range), from its
 * start (its end when the speed is negative), looping or once. */
int32_t modelInstancePlay(ModelInstance* instance, float firstFrame, float lastFrame, int32_t loop);
/* Starts the new range while the current pose fades out linearly over seconds
 * (both advance; at the end the pose is exactly the new range's). A fade
 * asked during a fade starts from the current blended pose. */
int32_t modelInstanceCrossFade(ModelInstance* instance, float firstFrame, float lastFrame, int32_t loop,
                               double seconds);
/* Playback rate multiplier (1 by default; negative plays backwards). */
int32_t modelInstanceSetSpeed(ModelInstance* instance, float speed);
/* Advances playback by deltaSeconds and poses the instance. */
int32_t modelInstanceUpdate(ModelInstance* instance, double deltaSeconds);
int32_t modelInstancePlaying(const ModelInstance* instance); /* 1 while a range plays (looping or not finished) */
int32_t modelInstanceFinished(const ModelInstance* instance); /* 1 once a range played once reached its end */

/* Stretch of MS3D positions along x and y, finite and above 0; default 1, 1
 * (an MD2 takes only 1, 1: MODEL_ERROR_UNSUPPORTED). */
int32_t modelInstanceSetScale(ModelInstance* instance, float x, float y);
/* How high the shadow colours reach, finite and above 0 (default 0.5): MS3D a
 * fraction of the posed height, MD2 of the region frame's height (the colours
 * follow frame 0). Needs options.shadows. */
int32_t modelInstanceSetShadowHeight(ModelInstance* instance, float height);
/* Grey level and alpha of the shadow at the floor. Needs options.shadows. */
int32_t modelInstanceSetShadowParameters(ModelInstance* instance, float colorScale, float alphaScale);

/* Output: binds where the fill writes a stream of a group (capacity in floats,
 * at least modelInstanceStreamFloats, else MODEL_ERROR_CAPACITY and nothing bound; a
 * null out unbinds). The memory must stay valid until unbound or the instance
 * is released. Texture coordinates are written once, at the bind; binding
 * any other stream makes the next fill write every stream.
 * Normals, back normals and shadow positions are written with their group's
 * positions, and MD2 back normals with the normals: binding one before what
 * it needs is refused with MODEL_ERROR_NOT_BOUND (bind the positions first),
 * and unbinding the positions (or the normals) unbinds what needs them. So
 * every bound stream is written by every fill. */
int32_t modelInstanceBind(ModelInstance* instance, int32_t group, int32_t stream, float* out, size_t capacity);
/* Writes the current pose into every bound stream (MD2 shadow colours, which
 * follow the shadow settings alone, when they were bound or the settings
 * changed) and brings the bounds to it. Returns 1 when it wrote into a bound
 * array, 0 when it wrote nothing (nothing changed since the last fill, or no
 * stream is bound), or a negative ModelResult. */
int32_t modelInstanceFill(ModelInstance* instance);
/* Box of the last fill: min x, y, z, max x, y, z. */
int32_t modelInstanceBounds(const ModelInstance* instance, float out[6]);
/* The joint's posed matrix in model space (what skinning applies before
 * undoing the bind pose) times the instance's scale; column-major 4x4, for
 * glUniformMatrix4fv. Reflects the last pose set (SetFrame, SetTime, Play,
 * CrossFade, Update). */
int32_t modelInstanceJointTransform(const ModelInstance* instance, int32_t joint, float out[16]);
/* The skinning palette of the current pose: per joint, the three rows of
 * scale * posed * inverse bind, 4 floats each (12 per joint, joint order,
 * modelJointCount * 12 floats in all). */
int32_t modelInstanceSkinPalette(const ModelInstance* instance, float* out, size_t capacity);

/* ---- Events, queue and clip lists ------------------------------------ */

/* What an update met on its way, in time order: the clips played from
 * Play, CrossFade and Queue report these (a clip fading out reports none). */
typedef enum ModelEventKind {
    MODEL_EVENT_LOOP = 1, /* a looping clip ended a cycle and began the next */
    MODEL_EVENT_END = 2, /* a clip played once reached its end, or a looping one ended its
                            cycle with a clip queued behind it (which starts there) */
    MODEL_EVENT_MARK = 3 /* the clip reached one of the instance's marks */
} ModelEventKind;

typedef struct ModelEvent {
    int32_t kind; /* a ModelEventKind */
    int32_t id; /* MODEL_EVENT_MARK: the mark's id; else -1 */
    float firstFrame; /* the clip's range, as played */
    float lastFrame;
    float frame; /* the clip's position there (its end, for LOOP and END) */
    double seconds; /* how far into the update it happened */
} ModelEvent;

/* A named moment of a clip: while the clip firstFrame .. lastFrame plays
 * (the range exactly as given to Play, CrossFade or Queue), reaching frame
 * (inside the range) reports MODEL_EVENT_MARK with the id. A mark at the
 * clip's start is met when the clip starts and at each new cycle. */
typedef struct ModelMark {
    float firstFrame;
    float lastFrame;
    float frame;
    int32_t id;
} ModelMark;

/* Events an instance keeps of its last update; modelInstanceEventCount may
 * count more (the callback sees every one). */
#define MODEL_EVENT_CAPACITY 16

/* Replaces the instance's marks by a copy of count marks (0 and null: none).
 * This allocates; call it when clips are defined, not per frame. Refused
 * during an update made by the instance's callback. */
int32_t modelInstanceSetMarks(ModelInstance* instance, const ModelMark* marks, int32_t count);

/* Events the last Update met, in time order (0 after any other call that
 * poses); the first MODEL_EVENT_CAPACITY of them are kept for
 * modelInstanceEvent. Each occurrence counts once, even when one update
 * crosses several cycles of a loop (an update that would cross more than
 * 4096 stops passes over the cycles beyond them without events). */
int32_t modelInstanceEventCount(const ModelInstance* instance);
int32_t modelInstanceEvent(const ModelInstance* instance, int32_t index, ModelEvent* out);

/* Called by Update at each event, in time order, on the updating thread,
 * with the pose set to that moment (JointTransform and SkinPalette give it).
 * Play, CrossFade, Queue, SetSpeed and SetClipTime called from it take effect
 * for the rest of the update's time; Update, SetMarks and Release called from
 * it are refused (Release: undefined). Return 0 to go on, anything else to
 * stop the update there (the rest of its time unused). */
typedef int32_t (*ModelEventCallback)(void* user, ModelInstance* instance, const ModelEvent* event);
/* Sets the callback (null: none) and the pointer handed to it. */
int32_t modelInstanceSetEventCallback(ModelInstance* instance, ModelEventCallback callback, void* user);

/* Queues a range to play when the current clip ends (a clip played once at
 * its end, a looping clip at the end of its current cycle, nothing playing:
 * at the next update), fading in over fadeSeconds (finite, 0 or more: 0
 * starts it at once). The update that reaches the end gives the rest of its
 * time to the queued clip. Up to MODEL_QUEUE_CAPACITY wait in order;
 * Play, CrossFade, SetFrame and SetTime empty the queue. */
#define MODEL_QUEUE_CAPACITY 8
int32_t modelInstanceQueue(ModelInstance* instance, float firstFrame, float lastFrame, int32_t loop,
                           double fadeSeconds);

/* The clip now playing (or finished and holding its end): its range, and
 * the name of the asset's clip of that range ("" when none). Returns 1, or
 * 0 when the instance holds a still frame (SetFrame, SetTime; out zeroed),
 * or a negative ModelResult. */
int32_t modelInstanceClip(const ModelInstance* instance, ModelClip* out);
/* Seconds of Update since the current clip started (within a loop: since its
 * current cycle began); 0 for a still frame or null. */
double modelInstanceClipTime(const ModelInstance* instance);
/* Puts the current clip seconds into it, as Update from its start would
 * (without events); it keeps playing. MODEL_ERROR_STATE without a clip,
 * MODEL_ERROR_VALUE for a time that is not finite. */
int32_t modelInstanceSetClipTime(ModelInstance* instance, double seconds);

/* MD2: nonzero makes a looping clip blend its last frame into its first over
 * its last frame step, instead of holding the last frame whole (0, the
 * default, as the Java layer's MD2 models play). An MS3D clip loops
 * continuously already: MODEL_ERROR_UNSUPPORTED. */
int32_t modelInstanceSetLoopBlend(ModelInstance* instance, int32_t on);

/* The frame position of the asset's first key (MS3D: the earliest key time
 * of any joint, rounded to a whole position; 0 without keys and for MD2):
 * where a clip list's first frame number lies. */
float modelFirstKeyFrame(const ModelAsset* asset);

/* A clip list: the named frame ranges of the plain-text lists that model
 * packs ship beside their files, read as the Java layer's ClipList reads
 * them. A range line is two whole numbers joined by a dash, then white space
 * and the name (the rest of the line, trimmed); both frames belong to the
 * range; numbers start at firstFrameNumber. A mark line, "@" and a frame
 * number (a fraction allowed), white space and the mark's name, names a
 * moment of the clip of the range line above it (the number inside that
 * range). Every other line that is not blank is left unread: prose, a
 * range that runs backwards or starts below the first frame number, a number
 * of more than 7 digits, a range without a name, a name used before, a mark
 * outside its clip or before any range. */
typedef struct ModelClipList ModelClipList;

/* Reads size bytes of UTF-8 text (a leading byte order mark is skipped).
 * Null for null text with a size above 0, a negative firstFrameNumber, or
 * without memory. */
ModelClipList* modelClipListRead(const char* text, size_t size, int32_t firstFrameNumber);
void modelClipListRelease(ModelClipList* list); /* null: nothing */
int32_t modelClipListCount(const ModelClipList* list); /* ranges; 0 for null */
/* The range at index (list order). With an asset, in its frame positions:
 * the list's first frame number lies at modelFirstKeyFrame(asset) and each
 * number after it one position on (the positions may fall outside the
 * asset's frames: check before playing); with null, in the list's numbers.
 * The name lives as long as the list. */
int32_t modelClipListClip(const ModelClipList* list, int32_t index, const ModelAsset* asset, ModelClip* out);
int32_t modelClipListMarkCount(const ModelClipList* list); /* 0 for null */
/* The mark at index: its clip's index, its frame (list numbers, or the
 * asset's positions as above) and its name (valid as long as the list). */
int32_t modelClipListMark(const ModelClipList* list, int32_t index, const ModelAsset* asset, int32_t* clip,
                          float* frame, const char** name);
/* Lines left unread, and the number (from 1) of one of them. */
int32_t modelClipListUnreadCount(const ModelClipList* list);
int32_t modelClipListUnreadLine(const ModelClipList* list, int32_t index);

/* ---- Layers (MS3D) ---------------------------------------------------- */

/* Layers 1 .. MODEL_LAYER_COUNT - 1 play clips over the instance's own
 * playback (the base, what Play, CrossFade and Update drive), in index
 * order: the legs walk on the base while the upper body shoots on a layer
 * masked to the spine. Each joint of a layer has a weight: the layer's
 * weight times its mask's weight for the joint (mask: every joint 1 until
 * set). An override layer blends each joint's local motion toward its
 * clip's by that weight (translation linearly, rotation by the short-arc
 * slerp, the cross-fade's rule); an additive layer adds its clip's motion
 * relative to the clip's first frame, raised to that weight (rotation: the
 * delta slerped from identity; translation: the delta times the weight). A
 * joint of weight 0, and every joint of an additive layer at its clip's
 * first frame, keeps the pose below bit for bit. Joint transforms, the
 * palette and the fill see the result. Update advances every layer by the
 * same time (layers report no events). The first call on any layer
 * allocates the layers' memory (MODEL_ERROR_OUT_OF_MEMORY when it cannot);
 * nothing after that. An MD2 has no layers: MODEL_ERROR_UNSUPPORTED. */
#define MODEL_LAYER_COUNT 8

/* Plays, or cross-fades to, a range on a layer, as Play and CrossFade do on
 * the base. */
int32_t modelInstanceLayerPlay(ModelInstance* instance, int32_t layer, float firstFrame, float lastFrame, int32_t loop);
int32_t modelInstanceLayerCrossFade(ModelInstance* instance, int32_t layer, float firstFrame, float lastFrame,
                                    int32_t loop, double seconds);
/* Fades the layer's weight out over fadeSeconds (finite, 0 or more; 0 at
 * once), then the layer plays nothing until played again. */
int32_t modelInstanceLayerStop(ModelInstance* instance, int32_t layer, double fadeSeconds);
/* Layer numbers outside 1 .. MODEL_LAYER_COUNT - 1 and a mask whose count
 * is not the joint count are MODEL_ERROR_ARGUMENT; a weight outside [0, 1]
 * or a time that is not finite MODEL_ERROR_VALUE; a range outside the
 * animation MODEL_ERROR_RANGE. */
/* The layer's weight, in [0, 1] (default 1). */
int32_t modelInstanceLayerSetWeight(ModelInstance* instance, int32_t layer, float weight);
/* Per joint weights in [0, 1], count = modelJointCount; null: every joint 1. */
int32_t modelInstanceLayerSetMask(ModelInstance* instance, int32_t layer, const float* weights, int32_t count);
/* The joint and its descendants weight 1, every other joint 0. */
int32_t modelInstanceLayerSetMaskRoot(ModelInstance* instance, int32_t layer, int32_t rootJoint);
/* Nonzero: the layer adds (see above); 0, the default: it overrides. */
int32_t modelInstanceLayerSetAdditive(ModelInstance* instance, int32_t layer, int32_t on);

/* ---- Root motion (MS3D) ----------------------------------------------- */

/* Root motion: nonzero takes the root joint's travel in the ground plane (x
 * and z, the model's up being y) out of the pose: the root keeps the x and z
 * of its clip's first frame, and each Update reports how far the clip moved
 * it (modelInstanceRootMotion), so that the game moves the character
 * instead. A loop boundary inside an update gives the rest of one cycle
 * plus the start of the next, so a walk in place keeps walking forward.
 * The travel is the base clip's (during a fade: the clip faded to); the
 * root is the first joint without a parent. MD2: MODEL_ERROR_UNSUPPORTED. */
int32_t modelInstanceSetRootMotion(ModelInstance* instance, int32_t on);
/* The root's travel of the last Update in model units (x, y, z; y is 0),
 * scaled as the instance is. */
int32_t modelInstanceRootMotion(const ModelInstance* instance, float out[3]);
/* With root motion on, nonzero also takes the root joint's turn about the
 * up axis (y) out of the pose: the root keeps the heading of its clip's
 * first frame (its forward, z, seen from above), and each Update reports
 * the change of heading in modelInstanceRootTurn, by the travel's rule (a
 * loop boundary gives the rest of one cycle plus the start of the next).
 * 0, the default, leaves the turn in the pose; off, root motion is what it
 * was before this call, bit for bit. MD2: MODEL_ERROR_UNSUPPORTED. */
int32_t modelInstanceSetRootMotionTurn(ModelInstance* instance, int32_t on);
/* The root's turn of the last Update in radians, counter-clockwise about +y
 * seen from above (a turn from +z toward +x is positive); 0 while the turn
 * stays in the pose. */
int32_t modelInstanceRootTurn(const ModelInstance* instance, float* radians);

/* ---- Skinning on the GPU (MS3D) --------------------------------------- */

/* What a vertex shader needs beside the palette to skin an MS3D asset: per
 * vertex of a group in a layout (per corner, or per distinct vertex in the
 * order of the indexed fill and its indices), the bind pose and the
 * influences. A shader that sums weight[i] * palette[joint[i]] * (position, 1)
 * (and the rotation of it times the normal) computes the fill's skinning, up
 * to the rounding of its arithmetic: the influences are the fill's, up to
 * four, counted while the weight is positive and the joint exists, weights
 * the file's percentages / 100, not renormalised. A vertex that moves with no
 * joint has all four weights 0 (joints 0) and is drawn as loaded; unused
 * influences have weight 0 and joint 0. */
typedef enum ModelSkinAttribute {
    MODEL_SKIN_POSITIONS = 0, /* 3 floats a vertex: the bind-pose position */
    MODEL_SKIN_NORMALS = 1, /* 3: the bind-pose normal */
    MODEL_SKIN_TEXCOORDS = 2, /* 2: what the fill's texture coordinates hold */
    MODEL_SKIN_JOINTS = 3, /* 4: joint indices (palette entries), as floats */
    MODEL_SKIN_WEIGHTS = 4 /* 4: weights */
} ModelSkinAttribute;
#define MODEL_SKIN_ATTRIBUTE_COUNT 5

/* Floats an attribute of a group holds in a layout (a ModelLayout); a negative
 * ModelResult out of range, MODEL_ERROR_UNSUPPORTED for an MD2. */
int32_t modelSkinAttributeFloats(const ModelAsset* asset, int32_t group, int32_t layout, int32_t attribute);
/* Writes an attribute of a group into out, which holds capacity floats. */
int32_t modelSkinAttributes(const ModelAsset* asset, int32_t group, int32_t layout, int32_t attribute, float* out,
                            size_t capacity);

#ifdef __cplusplus
}
#endif

#endif
