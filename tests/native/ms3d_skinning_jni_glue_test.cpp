// SPDX-License-Identifier: Apache-2.0
// The JNI calls of ms3dFillRenderBuffer, counted on a recording JNIEnv:
// which calls, in which order, and that every local reference the fill takes
// is deleted before it returns. (The shadow getters' buffer handling is
// checked in the JVM, with real FloatBuffers and ByteBuffers.)
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "binding/field_cache.h"
#include "binding/natives.h"
#include "ms3d/keyframes.h"
#include "ms3d/skeleton.h"
#include "testing/ms3d_pose_reference.h"

namespace {

// Plays a Java FloatBuffer: the vector's length is its capacity in floats, and direct = false
// makes the address and capacity calls answer as for a heap buffer.
struct FakeBuffer {
    std::vector<float> data;
    bool direct = true;
};
// A null pointer here is a null field of the Java object.
struct FakeRenderBuffer {
    FakeBuffer* vertex = nullptr;
    FakeBuffer* normal = nullptr;
};
struct FakeConfig {
    jboolean enableNormal = JNI_TRUE, enableShadow = JNI_FALSE;
    jfloat scaleX = 1, scaleY = 1;
};

// The recording environment; one at a time.
struct Recorder {
    // One entry per JNI call, in call order, with the field name or index where it matters.
    std::vector<std::string> calls;
    std::vector<FakeRenderBuffer*> array;
    // References handed out minus references deleted; zero after a balanced fill.
    int liveLocalRefs = 0;
    // The peak, which shows whether references are released group by group or pile up.
    int maxLiveLocalRefs = 0;
};
// The callbacks receive nothing but the JNIEnv and the call's arguments, so they reach the current
// recorder through this pointer.
Recorder* gRec = nullptr;

// Makes up an opaque id with the slot in the low byte: base 0x200 and slot 3 give 0x203, and
// slotOf returns 3. The bases are not zero, so even slot 0 is not a null id, and slots must stay
// below 256.
jfieldID fieldId(int base, int slot) { return reinterpret_cast<jfieldID>(static_cast<uintptr_t>(base + slot)); }
int slotOf(jfieldID id) { return static_cast<int>(reinterpret_cast<uintptr_t>(id) & 0xFF); }
// Called for non-null results, as a null result leaves no reference to delete.
void took() {
    ++gRec->liveLocalRefs;
    gRec->maxLiveLocalRefs = std::max(gRec->maxLiveLocalRefs, gRec->liveLocalRefs);
}

// The order must match the MS_CONFIG_ slot numbers, since the slot is used as the index.
const char* configName(jfieldID id) {
    static const char* names[] = {"enableNormal", "enableShadow", "scaleX", "scaleY"};
    return names[slotOf(id)];
}

jboolean JNICALL getBoolean(JNIEnv*, jobject obj, jfieldID id) {
    gRec->calls.push_back(std::string("GetBooleanField ") + configName(id));
    // The handle is really the address of the FakeConfig that fill() passes in, so the cast
    // restores the original type.
    const FakeConfig* c = reinterpret_cast<const FakeConfig*>(obj);
    return slotOf(id) == MS_CONFIG_ENABLE_NORMAL ? c->enableNormal : c->enableShadow;
}
jfloat JNICALL getFloat(JNIEnv*, jobject obj, jfieldID id) {
    gRec->calls.push_back(std::string("GetFloatField ") + configName(id));
    const FakeConfig* c = reinterpret_cast<const FakeConfig*>(obj);
    return slotOf(id) == MS_CONFIG_SCALE_X ? c->scaleX : c->scaleY;
}
jsize JNICALL getArrayLength(JNIEnv*, jarray) {
    gRec->calls.push_back("GetArrayLength");
    // The array handle is ignored; the elements come from the recorder.
    return static_cast<jsize>(gRec->array.size());
}
jobject JNICALL getElement(JNIEnv*, jobjectArray, jsize i) {
    gRec->calls.push_back("GetObjectArrayElement " + std::to_string(i));
    // at() throws on an index outside the array, so a loop running too far does not go unnoticed.
    FakeRenderBuffer* rb = gRec->array.at(i);
    if (rb) took();
    return reinterpret_cast<jobject>(rb);
}
jobject JNICALL getObjectField(JNIEnv*, jobject obj, jfieldID id) {
    const int slot = slotOf(id);
    // Any slot other than the vertex one is taken as the normal buffer.
    gRec->calls.push_back(slot == MS_RB_VERTEX ? "GetObjectField vertexBuffer" : "GetObjectField normalBuffer");
    const FakeRenderBuffer* rb = reinterpret_cast<const FakeRenderBuffer*>(obj);
    FakeBuffer* b = slot == MS_RB_VERTEX ? rb->vertex : rb->normal;
    if (b) took();
    return reinterpret_cast<jobject>(b);
}
void* JNICALL getAddress(JNIEnv*, jobject obj) {
    gRec->calls.push_back("GetDirectBufferAddress");
    FakeBuffer* b = reinterpret_cast<FakeBuffer*>(obj);
    return b->direct ? b->data.data() : nullptr;
}
jlong JNICALL getCapacity(JNIEnv*, jobject obj) {
    gRec->calls.push_back("GetDirectBufferCapacity");
    const FakeBuffer* b = reinterpret_cast<const FakeBuffer*>(obj);
    // JNI reports -1 as the capacity of a buffer that is not direct.
    if (!b->direct) return -1;
    return static_cast<jlong>(b->data.size());
}
void JNICALL deleteLocalRef(JNIEnv*, jobject) {
    // The object is not recorded, so the tests check the number and position of the deletes but
    // not which reference each one drops.
    gRec->calls.push_back("DeleteLocalRef");
    --gRec->liveLocalRefs;
}
class Ms3dFillJniCalls : public ::testing::Test {
protected:
    void SetUp() override {
        // The field id caches are globals shared with the rest of the test program, so they are
        // saved here and put back in TearDown.
        std::memcpy(savedConfig, gsMsConfigField, sizeof savedConfig);
        std::memcpy(savedRb, gsMsRenderBufferField, sizeof savedRb);
        for (int k = 0; k < 4; ++k) gsMsConfigField[k] = fieldId(0x100, k);
        for (int k = 0; k < 5; ++k) gsMsRenderBufferField[k] = fieldId(0x200, k);
        // A JNI function not assigned below stays null, so a call to it crashes the test and
        // cannot slip by unrecorded.
        std::memset(&table, 0, sizeof table);
        table.GetBooleanField = getBoolean;
        table.GetFloatField = getFloat;
        table.GetArrayLength = getArrayLength;
        table.GetObjectArrayElement = getElement;
        table.GetObjectField = getObjectField;
        table.GetDirectBufferAddress = getAddress;
        table.GetDirectBufferCapacity = getCapacity;
        table.DeleteLocalRef = deleteLocalRef;
        env.functions = &table;
        gRec = &rec;
        reset();
    }
    // A fresh model and buffers, nothing recorded.
    void reset() {
        rec = Recorder();
        config = FakeConfig();
        // A new model each time, because a completed fill clears the dirty flag and the next fill
        // would then skip the groups.
        model = ms3dref::load(ms3dref::skeletalFixture(), true);
        ASSERT_TRUE(model);
        ms3dPrepareJoints(model.get());
        ms3dPoseAtFrame(model.get(), 6);
        // The member arrays have room for two groups, which the fixture model must not exceed.
        for (int g = 0; g < model->numGroups; ++g) {
            buffers[g][0] = FakeBuffer();
            buffers[g][1] = FakeBuffer();
            // Nine floats per triangle and not one more, so removing a single float makes the
            // buffer too small. The -1 values mark what the fill has not touched.
            buffers[g][0].data.assign(9 * model->groups[g].numTriangles, -1);
            buffers[g][1].data.assign(9 * model->groups[g].numTriangles, -1);
            renderBuffers[g] = {&buffers[g][0], &buffers[g][1]};
            rec.array.push_back(&renderBuffers[g]);
        }
    }
    void TearDown() override {
        std::memcpy(gsMsConfigField, savedConfig, sizeof savedConfig);
        std::memcpy(gsMsRenderBufferField, savedRb, sizeof savedRb);
        gRec = nullptr;
    }
    // Clears the call list but not the buffers or the peak count, so a second fill in a test is
    // recorded on its own. The recorder's address serves as a non-null array handle that the
    // callbacks never look into.
    void fill() {
        rec.calls.clear();
        ms3dFillRenderBuffer(&env, nullptr, static_cast<jlong>(reinterpret_cast<uintptr_t>(model.get())),
                             reinterpret_cast<jobject>(&config), reinterpret_cast<jobjectArray>(&rec));
        EXPECT_EQ(rec.liveLocalRefs, 0) << "every local reference is deleted";
    }

    jfieldID savedConfig[4];
    jfieldID savedRb[5];
    JNINativeInterface_ table;
    JNIEnv env;
    Recorder rec;
    FakeConfig config;
    FakeBuffer buffers[2][2];
    FakeRenderBuffer renderBuffers[2];
    ms3dref::ModelPtr model;
};

// The calls made by every fill before it looks at a group, whether or not there is anything to do.
const std::vector<std::string> kHead = {"GetBooleanField enableNormal", "GetBooleanField enableShadow",
                                        "GetFloatField scaleX", "GetFloatField scaleY", "GetArrayLength"};

// The sequence for one usable group: 10 calls with normals, 6 without. The deletes match the
// references taken, three or two.
std::vector<std::string> groupCalls(int g, bool normals) {
    std::vector<std::string> c = {"GetObjectArrayElement " + std::to_string(g), "GetObjectField vertexBuffer",
                                  "GetDirectBufferAddress", "GetDirectBufferCapacity"};
    if (normals) {
        for (const char* s : {"GetObjectField normalBuffer", "GetDirectBufferAddress", "GetDirectBufferCapacity"})
            c.push_back(s);
        c.push_back("DeleteLocalRef");
    }
    c.push_back("DeleteLocalRef");
    c.push_back("DeleteLocalRef");
    return c;
}

// The first fill makes 5 + 2 * 10 = 25 calls. The second finds a clean model and stops after the
// first five.
TEST_F(Ms3dFillJniCalls, ADirtyFillThenACleanOneCostsFiveCalls) {
    fill();
    std::vector<std::string> expect = kHead;
    for (int g = 0; g < 2; ++g)
        for (const std::string& s : groupCalls(g, true)) expect.push_back(s);
    EXPECT_EQ(rec.calls, expect);
    // One element and its two buffers. Keeping the references of both groups until the end would
    // give 6.
    EXPECT_LE(rec.maxLiveLocalRefs, 3);
    EXPECT_NE(buffers[1][0].data[0], -1.0f);
    EXPECT_NE(buffers[1][1].data[0], -1.0f);
    EXPECT_EQ(model->dirtFlag, 0);

    fill();
    EXPECT_EQ(rec.calls, kHead);
}

TEST_F(Ms3dFillJniCalls, NoNormalBufferIsFetchedWithoutNormals) {
    config.enableNormal = JNI_FALSE;
    fill();
    std::vector<std::string> expect = kHead;
    for (int g = 0; g < 2; ++g)
        for (const std::string& s : groupCalls(g, false)) expect.push_back(s);
    EXPECT_EQ(rec.calls, expect);
}

// A null element or null vertexBuffer ends the fill at its group; a buffer
// that is not direct or too small skips only its group. Either way the model
// stays dirty and every reference taken is deleted.
TEST_F(Ms3dFillJniCalls, AnUnusableBufferSkipsItsGroupAndANullObjectEndsTheFill) {
    // The calls shared by variants 2 to 4, which get past the element and its vertex buffer
    // object.
    const std::vector<std::string> vertexTaken = {"GetObjectArrayElement 0", "GetObjectField vertexBuffer",
                                                  "GetDirectBufferAddress"};
    for (int variant = 0; variant < 5; ++variant) {
        // Needed per variant: the previous one has damaged a buffer and filled the other group.
        reset();
        // The null cases break group 1, so that group 0 is seen to be filled before the fill ends.
        // The others break group 0, so that filling group 1 proves the loop went on.
        const int broken = variant < 2 ? 1 : 0;
        std::vector<std::string> calls = vertexTaken;
        switch (variant) {
            case 0:  // null element
                rec.array[1] = nullptr;
                // No delete follows, because a null element took no reference.
                calls = {"GetObjectArrayElement 1"};
                break;
            case 1:  // null vertexBuffer
                renderBuffers[1].vertex = nullptr;
                calls = {"GetObjectArrayElement 1", "GetObjectField vertexBuffer", "DeleteLocalRef"};
                break;
            case 2:  // not direct
                buffers[0][0].direct = false;
                // After a null address the capacity is not asked for; the buffer and the element
                // are released at once.
                calls.insert(calls.end(), {"DeleteLocalRef", "DeleteLocalRef"});
                break;
            case 3:  // one float short
                // The capacity is now one float below the need, so the address is valid and the
                // size check has to catch it.
                buffers[0][0].data.pop_back();
                calls.insert(calls.end(), {"GetDirectBufferCapacity", "DeleteLocalRef", "DeleteLocalRef"});
                break;
            default:  // normal buffer not direct
                // The vertex buffer has already passed its checks at this point, yet it must stay
                // unwritten too.
                buffers[0][1].direct = false;
                calls.insert(calls.end(),
                             {"GetDirectBufferCapacity", "GetObjectField normalBuffer", "GetDirectBufferAddress",
                              "DeleteLocalRef", "DeleteLocalRef", "DeleteLocalRef"});
                break;
        }
        fill();
        std::vector<std::string> expect = kHead;
        const std::vector<std::string> other = groupCalls(1 - broken, true);
        // The expected calls follow group order, so the intact group goes before or after the
        // broken one.
        if (broken == 1) expect.insert(expect.end(), other.begin(), other.end());
        expect.insert(expect.end(), calls.begin(), calls.end());
        if (broken == 0) expect.insert(expect.end(), other.begin(), other.end());
        EXPECT_EQ(rec.calls, expect) << "variant " << variant;
        // A group is written as a whole or not at all: one bad buffer leaves both of its buffers
        // at -1.
        for (float f : buffers[broken][0].data) EXPECT_EQ(f, -1.0f) << "variant " << variant;
        for (float f : buffers[broken][1].data) EXPECT_EQ(f, -1.0f) << "variant " << variant;
        EXPECT_NE(buffers[1 - broken][0].data[0], -1.0f) << "variant " << variant;
        EXPECT_NE(buffers[1 - broken][1].data[0], -1.0f) << "variant " << variant;
        // Staying dirty is what lets a later fill with usable buffers do the work; a cleared flag
        // would leave the skipped group with old data.
        EXPECT_EQ(model->dirtFlag, 1) << "variant " << variant;
        EXPECT_EQ(model->boundsDirtFlag, 1) << "variant " << variant;
    }
}

}  // namespace
