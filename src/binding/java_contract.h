// SPDX-License-Identifier: Apache-2.0
// The Java side of the library, written once: the classes that JNI_OnLoad
// looks up, the fields of their nested classes in cache-slot order (which is
// also the order of the lookups), and the native methods of MsModel and
// MdModel in registration order with their signatures.
//
// Then the natives of the Java layer's own classes, which the JVM finds by
// their JNI names, and how a refused load's status reads in Java.
//
// The tables are X-macros: each takes the name of a macro and applies it to
// every entry, so that the field cache (field_cache.h/.cpp), the method tables
// (method_tables.cpp) and the tests' fake Java environment (testing/fake_jni)
// are all expanded from this one list.
//
//   MODEL_MS_CONFIG_FIELDS(X)      X(slot, field, type signature)
//   MODEL_MS_NATIVE_METHODS(X)     X(function, method signature)
//   MODEL_LAYER_NATIVE_METHODS(X)  X(class, method, method signature)
//   MODEL_LOAD_REASONS(X)          X(Java enum constant, ModelLoadStatus)
//
// A field or method changes here only together with the Java class that
// declares it: an app ships those classes, and JNI_OnLoad fails when one of
// these fields or methods is missing from them.
//
// What checks the agreement: binding/contract_checks.cpp, at compile time,
// holds every C function named here to its signature (jni_signature.h), the
// table sizes to the counts, and the reasons to the status numbers; the
// JUnit suite (ContractTest) holds the Java classes to the same tables, as
// the tool tests/java/contract_dump.cpp prints them.
#ifndef MODEL_BINDING_JAVA_CONTRACT_H
#define MODEL_BINDING_JAVA_CONTRACT_H

// ---- Classes (JNI class names) ---------------------------------------------

#define MODEL_MS_MODEL_CLASS "com/tarn/model/ms3d/MsModel"
#define MODEL_MS_CONFIG_CLASS "com/tarn/model/ms3d/MsModel$Config"
#define MODEL_MS_RENDER_BUFFER_CLASS "com/tarn/model/ms3d/MsModel$RenderBuffer"
#define MODEL_MD_MODEL_CLASS "com/tarn/model/md2/MdModel"
#define MODEL_MD_CONFIG_CLASS "com/tarn/model/md2/MdModel$Config"
#define MODEL_MD_RENDER_BUFFER_CLASS "com/tarn/model/md2/MdModel$RenderBuffer"

// Type signatures of the classes as they appear in method signatures.
#define MODEL_MS_CONFIG_TYPE "L" MODEL_MS_CONFIG_CLASS ";"
#define MODEL_MS_RENDER_BUFFER_TYPE "L" MODEL_MS_RENDER_BUFFER_CLASS ";"
#define MODEL_MD_CONFIG_TYPE "L" MODEL_MD_CONFIG_CLASS ";"
#define MODEL_MD_RENDER_BUFFER_TYPE "L" MODEL_MD_RENDER_BUFFER_CLASS ";"
#define MODEL_BUFFER_TYPE "Ljava/nio/Buffer;"
#define MODEL_FLOAT_BUFFER_TYPE "Ljava/nio/FloatBuffer;"
// The signatures of SkinningNatives' corner method and of the palette.
#define MODEL_CORNERS \
    "(JI" MODEL_FLOAT_BUFFER_TYPE MODEL_FLOAT_BUFFER_TYPE MODEL_FLOAT_BUFFER_TYPE MODEL_FLOAT_BUFFER_TYPE ")Z"
#define MODEL_PALETTE "(J" MODEL_FLOAT_BUFFER_TYPE "Z)I"

// ---- Fields, in slot order: X(slot, field, type) --------------------------

#define MODEL_MS_CONFIG_FIELDS(X)                 \
    X(MS_CONFIG_ENABLE_NORMAL, enableNormal, "Z") \
    X(MS_CONFIG_ENABLE_SHADOW, enableShadow, "Z") \
    X(MS_CONFIG_SCALE_X, scaleX, "F")             \
    X(MS_CONFIG_SCALE_Y, scaleY, "F")

#define MODEL_MS_RENDER_BUFFER_FIELDS(X)                                \
    X(MS_RB_VERTEX, vertexBuffer, MODEL_FLOAT_BUFFER_TYPE)              \
    X(MS_RB_TEX_COORD, texCoordBuffer, MODEL_FLOAT_BUFFER_TYPE)         \
    X(MS_RB_NORMAL, normalBuffer, MODEL_FLOAT_BUFFER_TYPE)              \
    X(MS_RB_VERTEX_SHADOW, vertexShadowBuffer, MODEL_FLOAT_BUFFER_TYPE) \
    X(MS_RB_COLOR_SHADOW, colorShadowBuffer, MODEL_FLOAT_BUFFER_TYPE)

#define MODEL_MD_CONFIG_FIELDS(X)                   \
    X(MD_CONFIG_COMPRESSED, compressed, "Z")        \
    X(MD_CONFIG_REVERSE_NORMAL, reverseNormal, "Z") \
    X(MD_CONFIG_ENABLE_SHADOW, enableShadow, "Z")   \
    X(MD_CONFIG_ENABLE_BACK, enableBack, "Z")       \
    X(MD_CONFIG_REGION_FRAME, regionFrame, "I")     \
    X(MD_CONFIG_ENABLE_NORMAL, enableNormal, "Z")   \
    X(MD_CONFIG_INIT, init, "Z")                    \
    X(MD_CONFIG_SCALE, scale, "F")                  \
    X(MD_CONFIG_SCALE_X, scaleX, "F")               \
    X(MD_CONFIG_SCALE_Y, scaleY, "F")               \
    X(MD_CONFIG_WIDTH, width, "F")                  \
    X(MD_CONFIG_HEIGHT, height, "F")

#define MODEL_MD_RENDER_BUFFER_FIELDS(X)                                \
    X(MD_RB_VERTEX, vertexBuffer, MODEL_FLOAT_BUFFER_TYPE)              \
    X(MD_RB_TEX_COORD, texCoordBuffer, MODEL_FLOAT_BUFFER_TYPE)         \
    X(MD_RB_NORMAL, normalBuffer, MODEL_FLOAT_BUFFER_TYPE)              \
    X(MD_RB_VERTEX_SHADOW, vertexShadowBuffer, MODEL_FLOAT_BUFFER_TYPE) \
    X(MD_RB_NORMAL_BACK, normalBackBuffer, MODEL_FLOAT_BUFFER_TYPE)     \
    X(MD_RB_COLOR_SHADOW, colorShadowBuffer, MODEL_FLOAT_BUFFER_TYPE)

// ---- Native methods, in registration order: X(function, signature) --------
// Each Java method has the name of the C function that implements it.

#define MODEL_MS_NATIVE_METHODS(X)                                                          \
    X(ms3dLoadModel, "(I[B" MODEL_MS_CONFIG_TYPE "[J)I")                                    \
    X(ms3dSetupJoints, "(J)V")                                                              \
    X(ms3dSetFrame, "(JF)V")                                                                \
    X(ms3dFillRenderBuffer, "(J" MODEL_MS_CONFIG_TYPE "[" MODEL_MS_RENDER_BUFFER_TYPE ")V") \
    X(ms3dSetDirtFlag, "(JI)V")                                                             \
    X(ms3dGetAnimationFps, "(J)F")                                                          \
    X(ms3dGetTotalFrames, "(J)I")                                                           \
    X(ms3dContainsAnimation, "(J)I")                                                        \
    X(ms3dGetShadowVertexBuffer, "(JI" MODEL_BUFFER_TYPE ")V")                              \
    X(ms3dGetShadowColorBuffer, "(JI" MODEL_BUFFER_TYPE ")V")                               \
    X(ms3dSetShadowHeight, "(JF)V")                                                         \
    X(ms3dSetShadowParameters, "(JFF)V")                                                    \
    X(ms3dGetTextureCoordsBuffer, "(JI" MODEL_BUFFER_TYPE ")V")                             \
    X(ms3dGetNumGroups, "(J)I")                                                             \
    X(ms3dGetNumTriangles, "(JI)I")                                                         \
    X(ms3dGetNumMaterials, "(J)I")                                                          \
    X(ms3dGetMaterialIndex, "(JI)B")                                                        \
    X(ms3dGetMaterial, "(JI[F[F[F[F[F[F[S[B)V")                                             \
    X(ms3dGetTransparencyMode, "(J)I")                                                      \
    X(ms3dGetAlphaRef, "(J)F")                                                              \
    X(ms3dGetSphereCenter, "(J[F)V")                                                        \
    X(ms3dGetSphereMax, "(J[F)V")                                                           \
    X(ms3dGetSphereMin, "(J[F)V")                                                           \
    X(ms3dGetSphereRadius, "(J)F")                                                          \
    X(ms3dIntersect, "(J[F[F)I")                                                            \
    X(ms3dGetGroupTexture, "(JI[B)I")                                                       \
    X(ms3dGetTextureInfo, "(JI[B)I")                                                        \
    X(ms3dReleaseModel, "(J)V")

#define MODEL_MD_NATIVE_METHODS(X)                                                       \
    X(md2LoadModel, "(I[B" MODEL_MD_CONFIG_TYPE "[J)I")                                  \
    X(md2GetNumTriangles, "(J)I")                                                        \
    X(md2SetFrame, "(JF)V")                                                              \
    X(md2GetCurrentFrames, "(J)F")                                                       \
    X(md2GetTotalFrames, "(J)I")                                                         \
    X(md2FillRenderBuffer, "(J" MODEL_MD_CONFIG_TYPE MODEL_MD_RENDER_BUFFER_TYPE ")V")   \
    X(md2FillRenderBufferII, "(J" MODEL_MD_CONFIG_TYPE MODEL_MD_RENDER_BUFFER_TYPE ")V") \
    X(md2SetDirtFlag, "(JZ)V")                                                           \
    X(md2GetTextureCoordsBuffer, "(J" MODEL_BUFFER_TYPE ")V")                            \
    X(md2GetRegionVertexBuffer, "(J" MODEL_BUFFER_TYPE ")V")                             \
    X(md2GetRegionNormalBuffer, "(J" MODEL_BUFFER_TYPE ")V")                             \
    X(md2GetShadowColorBuffer, "(J" MODEL_BUFFER_TYPE ")V")                              \
    X(md2SetShadowHeight, "(JF)V")                                                       \
    X(md2SetShadowParameters, "(JFF)V")                                                  \
    X(md2GetSphereCenter, "(J[F)V")                                                      \
    X(md2GetSphereRadius, "(J)F")                                                        \
    X(md2SetKeyVertex, "(JI)V")                                                          \
    X(md2SetKeyPosition, "(JFF)V")                                                       \
    X(md2GetMinCoordinate, "(JFI[I)F")                                                   \
    X(md2GetMaxCoordinate, "(JFI[I)F")                                                   \
    X(md2GetFrame, "(JIIF)F")                                                            \
    X(md2ReleaseModel, "(J)V")

// ---- Natives of the Java layer, found by their JNI names -------------------
// X(class, method, signature): a static native method of com.tarn.model.<class>,
// implemented by the C function Java_com_tarn_model_<class>_<method>
// (declared in binding/layer_natives.h). JNI_OnLoad does not register them.

#define MODEL_GLTF_WRITE "([BZZZ[Ljava/lang/String;[F[I[[B[Ljava/lang/String;Ljava/lang/String;[Ljava/lang/Object;[D)I"
#define MODEL_LAYER_NATIVE_METHODS(X)                                                      \
    X(Natives, loadSectionName, "(ZI)Ljava/lang/String;")                                  \
    X(Natives, md2FrameNames, "(J[B)I")                                                    \
    X(Natives, md2SkinNames, "(J[B)I")                                                     \
    X(Natives, md2SkinCount, "(J)I")                                                       \
    X(Natives, ms3dJointCount, "(J)I")                                                     \
    X(Natives, ms3dJoints, "(J[B[I[F)I")                                                   \
    X(Natives, ms3dFirstKey, "(J)F")                                                       \
    X(InstanceNatives, load, "([BZZZFZZZIFF[J)I")                                          \
    X(InstanceNatives, record, "(J)J")                                                     \
    X(InstanceNatives, releaseAsset, "(J)V")                                               \
    X(InstanceNatives, texCoords, "(JI" MODEL_BUFFER_TYPE ")I")                            \
    X(InstanceNatives, clipCount, "(J)I")                                                  \
    X(InstanceNatives, clip, "(JI[F)[B")                                                   \
    X(InstanceNatives, frameAt, "(DDFFZZ)F")                                               \
    X(InstanceNatives, create, "(J)J")                                                     \
    X(InstanceNatives, createIndexed, "(J)J")                                              \
    X(InstanceNatives, streamFloats, "(JII)I")                                             \
    X(InstanceNatives, indices, "(JILjava/nio/Buffer;)I")                                  \
    X(InstanceNatives, release, "(J)V")                                                    \
    X(InstanceNatives, bind, "(JIILjava/nio/Buffer;)I")                                    \
    X(InstanceNatives, setFrame, "(JF)I")                                                  \
    X(InstanceNatives, play, "(JFFZ)I")                                                    \
    X(InstanceNatives, crossFade, "(JFFZD)I")                                              \
    X(InstanceNatives, setSpeed, "(JF)I")                                                  \
    X(InstanceNatives, update, "(JD)I")                                                    \
    X(InstanceNatives, playing, "(J)I")                                                    \
    X(InstanceNatives, finished, "(J)I")                                                   \
    X(InstanceNatives, frame, "(J)F")                                                      \
    X(InstanceNatives, setScale, "(JFF)I")                                                 \
    X(InstanceNatives, setShadowHeight, "(JF)I")                                           \
    X(InstanceNatives, setShadowParameters, "(JFF)I")                                      \
    X(InstanceNatives, fill, "(J)I")                                                       \
    X(InstanceNatives, bounds, "(J[F)I")                                                   \
    X(InstanceNatives, sphere, "(J[F)I")                                                   \
    X(InstanceNatives, skinPalette, MODEL_PALETTE)                                         \
    X(InstanceNatives, jointTransform, "(JI[F)I")                                          \
    X(SkinningNatives, ms3dPaletteJoints, "(J)I")                                          \
    X(SkinningNatives, ms3dSkinCorners, MODEL_CORNERS)                                     \
    X(GltfExport, write, MODEL_GLTF_WRITE)                                                 \
    X(PlaybackNatives, updateWithEvents, "(JDLcom/tarn/model/PlaybackNatives$Dispatch;)I") \
    X(PlaybackNatives, queue, "(JFFZD)I")                                                  \
    X(PlaybackNatives, currentClip, "(J[F)I")                                              \
    X(PlaybackNatives, clipTime, "(J)D")                                                   \
    X(PlaybackNatives, setClipTime, "(JD)I")                                               \
    X(PlaybackNatives, setLoopBlend, "(JZ)I")                                              \
    X(PlaybackNatives, setMarks, "(J[F[I)I")                                               \
    X(PlaybackNatives, layerCrossFade, "(JIFFZD)I")                                        \
    X(PlaybackNatives, layerStop, "(JID)I")                                                \
    X(PlaybackNatives, layerWeight, "(JIF)I")                                              \
    X(PlaybackNatives, layerMask, "(JI[F)I")                                               \
    X(PlaybackNatives, layerMaskRoot, "(JII)I")                                            \
    X(PlaybackNatives, layerAdditive, "(JIZ)I")                                            \
    X(PlaybackNatives, setRootMotion, "(JZ)I")                                             \
    X(PlaybackNatives, rootMotion, "(J[F)I")                                               \
    X(PlaybackNatives, setRootMotionTurn, "(JZ)I")                                         \
    X(PlaybackNatives, rootTurn, "(J[F)I")

// ---- Numbers of the C interface that the Java layer keeps -------------------
// X(class, constant, value): a static final int of com.tarn.model.<class>
// that stands for a number of include/model_runtime.h; ContractTest holds
// every such constant of the class to this table.

#define MODEL_LAYER_CONSTANTS(X)                                        \
    X(InstanceNatives, ERROR_ARGUMENT, MODEL_ERROR_ARGUMENT)            \
    X(InstanceNatives, ERROR_UNSUPPORTED, MODEL_ERROR_UNSUPPORTED)      \
    X(InstanceNatives, POSITIONS, MODEL_STREAM_POSITIONS)               \
    X(InstanceNatives, NORMALS, MODEL_STREAM_NORMALS)                   \
    X(InstanceNatives, TEXCOORDS, MODEL_STREAM_TEXCOORDS)               \
    X(InstanceNatives, SHADOW_POSITIONS, MODEL_STREAM_SHADOW_POSITIONS) \
    X(InstanceNatives, SHADOW_COLORS, MODEL_STREAM_SHADOW_COLORS)       \
    X(InstanceNatives, BACK_NORMALS, MODEL_STREAM_BACK_NORMALS)         \
    X(PlaybackNatives, ERROR_OUT_OF_MEMORY, MODEL_ERROR_OUT_OF_MEMORY)  \
    X(PlaybackNatives, ERROR_NULL, MODEL_ERROR_NULL)                    \
    X(PlaybackNatives, ERROR_STATE, MODEL_ERROR_STATE)                  \
    X(PlaybackNatives, EVENT_LOOP, MODEL_EVENT_LOOP)                    \
    X(PlaybackNatives, EVENT_END, MODEL_EVENT_END)                      \
    X(PlaybackNatives, EVENT_MARK, MODEL_EVENT_MARK)

// ---- Why a load was refused -------------------------------------------------
// X(constant, status): the constants of com.tarn.model.ModelFormatException.Reason
// in their Java order, each with the ModelLoadStatus (model_runtime.h) it
// stands for. The layer's loaders hand Java the status, which Java reads as
// the constant of ordinal status - 1.

#define MODEL_LOAD_REASONS(X)                        \
    X(TOO_SHORT, MODEL_LOAD_TOO_SHORT)               \
    X(BAD_MAGIC, MODEL_LOAD_BAD_MAGIC)               \
    X(BAD_VERSION, MODEL_LOAD_BAD_VERSION)           \
    X(BAD_COUNT, MODEL_LOAD_BAD_COUNT)               \
    X(BAD_INDEX, MODEL_LOAD_BAD_INDEX)               \
    X(NO_FRAMES, MODEL_LOAD_NO_FRAMES)               \
    X(BAD_REGION_FRAME, MODEL_LOAD_BAD_REGION_FRAME) \
    X(OUT_OF_MEMORY, MODEL_LOAD_OUT_OF_MEMORY)

#endif
