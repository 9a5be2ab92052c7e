// SPDX-License-Identifier: Apache-2.0
// The fake Java environment: the library's classes, plain-memory objects and
// the few JNI functions the library calls. See fake_jni.h.
#include "testing/fake_jni.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "binding/java_contract.h"

namespace fakejni {

// Stands in for a Java VM inside one process: plain heap objects serve as Java objects, and two
// function tables give the library under test its JNIEnv and JavaVM. Tests build objects, call the
// library, then inspect storage and counters; the library reaches the same objects through the
// tables. Handles are the objects' own addresses, looked up in one shared registry before use, so
// a stale handle or a broken JNI rule aborts with a message. Pending exceptions and local
// reference counts are kept per thread. Call ensureLoaded before looking up registered natives,
// and freeObject or freeAll when objects are done with.
const char kMsModel[] = MODEL_MS_MODEL_CLASS;
const char kMsConfig[] = MODEL_MS_CONFIG_CLASS;
const char kMsRenderBuffer[] = MODEL_MS_RENDER_BUFFER_CLASS;
const char kMdModel[] = MODEL_MD_MODEL_CLASS;
const char kMdConfig[] = MODEL_MD_CONFIG_CLASS;
const char kMdRenderBuffer[] = MODEL_MD_RENDER_BUFFER_CLASS;
const char kNatives[] = "com/tarn/model/Natives";
const char kSkinningNatives[] = "com/tarn/model/SkinningNatives";
const char kFloatBufferClass[] = "java/nio/FloatBuffer";

namespace {

// Being noreturn, it lets functions such as getArrayLengthFn end in a call to it without a return
// value. The explicit flush comes first because abort need not flush open streams.
[[noreturn]] void fail(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::fputs("fake JNI: ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    va_end(args);
    std::fflush(stderr);
    std::abort();
}

// The tag that objectOf compares before it casts an Object down to its real type.
enum class Kind { Class, Instance, PrimitiveArray, ObjectArray, Buffer, String };

// Every object handle points at one of these; the kind tells which.
struct Object {
    Kind kind;
    explicit Object(Kind k) : kind(k) {}
    // Virtual because freeObject and freeAll delete through Object pointers, and arrays and
    // buffers must then free their data blocks.
    virtual ~Object() = default;
};

// Declared early because Field points to its class while ClassInfo holds the fields.
struct ClassInfo;

// The address of a Field is the jfieldID given to the library, so each one is allocated on its own
// and stays put while the vector of pointers grows.
struct Field {
    std::string name;
    std::string signature;
    // Index into Instance::values for every instance of the owning class.
    size_t slot;
    ClassInfo* owner;
};

// Name and signature are copied into strings, so the caller's method table need not outlive
// RegisterNatives.
struct NativeBinding {
    std::string name;
    std::string signature;
    void* function;
};

// A class is an Object itself, so a jclass resolves through the same object() check as other
// handles. Fields are added only while World is built; natives are added by RegisterNatives.
struct ClassInfo : Object {
    std::string name;
    std::vector<Field*> fields;
    std::vector<NativeBinding> natives;
    ClassInfo() : Object(Kind::Class) {}
};

// The union carries no tag of its own. The field's signature says which member is in use, so reads
// go through fieldValue and writes through fieldNamed, which both check it.
union Value {
    jboolean z;
    jint i;
    jfloat f;
    jobject l;
};

// The value vector is sized once from the class's field list, so a class must have all its fields
// before its first instance is made.
struct Instance : Object {
    ClassInfo* cls;
    std::vector<Value> values;
    explicit Instance(ClassInfo* c) : Object(Kind::Instance), cls(c), values(c->fields.size()) {
        // Clearing the whole union gives Java's defaults for any field type: false, 0, 0.0f or
        // null.
        for (Value& v : values) std::memset(&v, 0, sizeof v);
    }
};

// The element type letter of a primitive array: B, S, I, J or F.
struct PrimitiveArray : Object {
    char type;
    size_t length;
    size_t elementSize;
    void* data;  // exactly length * elementSize bytes
    // The constructor leaves data null; newArray attaches the block before the array is
    // registered.
    PrimitiveArray(char t, size_t n, size_t size)
        : Object(Kind::PrimitiveArray), type(t), length(n), elementSize(size), data(nullptr) {}
    ~PrimitiveArray() override { std::free(data); }
};

// Elements start as null handles. They are not owned, so deleting the array leaves its elements
// alive.
struct ObjectArray : Object {
    ClassInfo* elementClass;
    std::vector<jobject> elements;
    ObjectArray(ClassInfo* c, size_t n) : Object(Kind::ObjectArray), elementClass(c), elements(n) {}
};

// Direct and heap buffers store their floats alike; the flag only decides whether the
// direct-buffer JNI functions reveal them.
struct Buffer : Object {
    bool direct;
    size_t capacity;  // in floats
    float* data;  // exactly capacity floats
    Buffer(bool d, size_t n) : Object(Kind::Buffer), direct(d), capacity(n), data(nullptr) {}
    ~Buffer() override { std::free(data); }
};

struct String : Object {
    std::string text;
    explicit String(const char* t) : Object(Kind::String), text(t) {}
};

// Remembers which array an element copy came from, so that releaseElements can refuse a copy
// paired with another array.
struct Pinned {
    PrimitiveArray* array;
};

// A zero-filled heap block of exactly bytes bytes (a unique non-null pointer
// for 0 bytes, as Java hands out for an empty array).
void* exactBlock(size_t bytes) {
    // The size is not rounded up, so a heap checker can notice an access just past the end. The
    // block must come from malloc, since the destructors and releaseElements return it with free.
    void* p = std::malloc(bytes);
    // malloc(0) may return null without being out of memory, hence the second try with one byte.
    if (p == nullptr && bytes == 0) p = std::malloc(1);
    if (p == nullptr) fail("out of memory (%zu bytes)", bytes);
    std::memset(p, 0, bytes);
    return p;
}

// The mutex guards objects and pinned. The two class containers are filled in the constructor and
// only read afterwards, so lookups in them take no lock.
struct World {
    std::mutex mutex;
    std::map<std::string, ClassInfo*> classes;
    std::set<Object*> classObjects;  // written only while the world is made
    std::set<Object*> objects;  // instances, arrays, buffers
    std::map<void*, Pinned> pinned;
    std::atomic<unsigned long> calls{0};

    World() {
        // Works on the members directly and must not call world(), whose static object is still
        // being constructed at this point.
        auto add = [this](const char* name, std::vector<std::pair<const char*, const char*>> fields) {
            ClassInfo* c = new ClassInfo();
            c->name = name;
            // The slot is the vector's size before the new field goes in, so the first field gets
            // slot 0 and the third gets slot 2.
            for (auto& f : fields) c->fields.push_back(new Field{f.first, f.second, c->fields.size(), c});
            classes[name] = c;
            classObjects.insert(c);
        };
        // The library's classes with the fields of the Java contract.
#define MODEL_FAKE_FIELD(slot, field, type) {#field, type},
        add(kMsModel, {});
        // The contract macro expands to one name and type pair per field. Its own slot argument is
        // dropped; the position in the list sets the slot here.
        add(kMsConfig, {MODEL_MS_CONFIG_FIELDS(MODEL_FAKE_FIELD)});
        add(kMsRenderBuffer, {MODEL_MS_RENDER_BUFFER_FIELDS(MODEL_FAKE_FIELD)});
        add(kMdModel, {});
        add(kMdConfig, {MODEL_MD_CONFIG_FIELDS(MODEL_FAKE_FIELD)});
        add(kMdRenderBuffer, {MODEL_MD_RENDER_BUFFER_FIELDS(MODEL_FAKE_FIELD)});
        add(kNatives, {});
        add(kSkinningNatives, {});
#undef MODEL_FAKE_FIELD
        // Registered without fields, so that FindClass succeeds for them and IsInstanceOf can be
        // asked about them.
        for (const char* name :
             {"java/lang/Object", "java/nio/Buffer", kFloatBufferClass, "java/nio/ByteBuffer", "java/nio/ShortBuffer",
              "java/nio/CharBuffer", "java/nio/IntBuffer", "java/nio/LongBuffer", "java/nio/DoubleBuffer"})
            add(name, {});
    }
};

World& world() {
    static World* w = new World();  // never destroyed: classes outlive every caller
    return *w;
}

// The name is turned into a std::string for the lookup, so it must not be null. An unknown name
// gives null and the caller decides whether that is fatal.
ClassInfo* classNamed(const char* name) {
    auto it = world().classes.find(name);
    return it == world().classes.end() ? nullptr : it->second;
}

// Compares the address only and never reads through it, so it can be asked about a handle that
// points at nothing valid.
bool isClass(jobject o) { return o != nullptr && world().classObjects.count(reinterpret_cast<Object*>(o)) != 0; }

// Resolves a handle to a live object; aborts for a dangling or foreign one.
Object* object(jobject o, const char* what) {
    // Callers must not hold the world mutex, because the lookup below locks it and std::mutex is
    // not recursive. The address is looked up before anything reads the object's memory.
    if (o == nullptr) fail("%s: null object", what);
    Object* p = reinterpret_cast<Object*>(o);
    if (isClass(o)) return p;
    std::lock_guard<std::mutex> lock(world().mutex);
    if (world().objects.count(p) == 0) fail("%s: %p is no live object", what, static_cast<void*>(o));
    return p;
}

// The static_cast is valid only because each Kind is set by exactly one struct's constructor; a
// new struct needs a Kind of its own.
template <typename T>
T* objectOf(jobject o, Kind kind, const char* what) {
    Object* p = object(o, what);
    if (p->kind != kind) fail("%s: object of the wrong kind", what);
    return static_cast<T*>(p);
}

// Some callers cast a derived pointer straight to a handle, while object() casts back to Object.
// That relies on Object staying the sole base, at the start of each struct.
jobject handle(Object* p) { return reinterpret_cast<jobject>(p); }

// From here on object() accepts the handle, and the world owns the object until freeObject or
// freeAll deletes it.
Object* track(Object* p) {
    std::lock_guard<std::mutex> lock(world().mutex);
    world().objects.insert(p);
    return p;
}

// A failed FindClass or GetFieldID leaves an exception pending on the calling
// thread, as in a JVM; a checking JVM refuses most JNI calls until it is
// cleared.
thread_local bool tPendingException = false;

// Local references made during the current native call, and their peak.
thread_local long tLocalRefs = 0;
thread_local long tLocalRefPeak = 0;

// Wraps each handle that a JNI function returns as a new local reference; null is not counted.
// After two references, one delete and one more reference, the live count is 2 and the peak is
// still 2.
jobject local(jobject o) {
    if (o != nullptr && ++tLocalRefs > tLocalRefPeak) tLocalRefPeak = tLocalRefs;
    return o;
}

// Relaxed order is enough, as the total orders no other memory access.
void count() { world().calls.fetch_add(1, std::memory_order_relaxed); }

// Entry of every function that a checking JVM refuses with an exception pending.
void enter(const char* what) {
    // Counts before checking. Functions that JNI allows during a pending exception, such as
    // ExceptionCheck and the release calls, use count() instead.
    count();
    if (tPendingException) fail("%s called with an exception pending", what);
}

// ---- The implemented JNI functions ---------------------------------------

jclass JNICALL findClassFn(JNIEnv*, const char* name) {
    enter("FindClass");
    if (name == nullptr) fail("FindClass: null name");
    ClassInfo* c = classNamed(name);
    // An unknown class is no abort: the library gets null plus a pending exception and has to
    // clear it before its next checked call.
    if (c == nullptr) tPendingException = true;  // NoClassDefFoundError
    return static_cast<jclass>(local(reinterpret_cast<jclass>(c)));
}

// Bindings are keyed by name and signature together, so overloads stay apart. Registering the same
// two-entry table twice replaces both functions and leaves the count at 2.
jint JNICALL registerNativesFn(JNIEnv*, jclass clazz, const JNINativeMethod* methods, jint n) {
    enter("RegisterNatives");
    if (!isClass(clazz)) fail("RegisterNatives: not a class");
    if (n < 0 || (n > 0 && methods == nullptr)) fail("RegisterNatives: bad method table");
    ClassInfo* c = reinterpret_cast<ClassInfo*>(clazz);
    for (jint i = 0; i < n; ++i) {
        if (methods[i].name == nullptr || methods[i].signature == nullptr || methods[i].fnPtr == nullptr)
            fail("RegisterNatives: entry %d of %s incomplete", i, c->name.c_str());
        bool replaced = false;
        for (NativeBinding& b : c->natives) {
            if (b.name == methods[i].name && b.signature == methods[i].signature) {
                b.function = methods[i].fnPtr;
                replaced = true;
            }
        }
        if (!replaced) c->natives.push_back({methods[i].name, methods[i].signature, methods[i].fnPtr});
    }
    return JNI_OK;
}

// Returns the same handle and leaves the local count alone, so it does not keep the object alive
// past freeObject or freeAll. DeleteGlobalRef keeps its aborting stub.
jobject JNICALL newGlobalRefFn(JNIEnv*, jobject o) {
    enter("NewGlobalRef");
    if (o == nullptr) return nullptr;
    object(o, "NewGlobalRef");
    return o;  // objects of the fake world live until freed by the caller
}

// Only lowers the count and never frees the object. The floor at zero matters because handles that
// did not pass through local(), such as a native method's arguments, may be deleted too.
void JNICALL deleteLocalRefFn(JNIEnv*, jobject o) {
    count();
    if (o == nullptr) return;
    object(o, "DeleteLocalRef");
    if (tLocalRefs > 0) --tLocalRefs;
}

jfieldID JNICALL getFieldIDFn(JNIEnv*, jclass clazz, const char* name, const char* signature) {
    enter("GetFieldID");
    if (!isClass(clazz)) fail("GetFieldID: not a class");
    if (name == nullptr || signature == nullptr) fail("GetFieldID: null name or signature");
    ClassInfo* c = reinterpret_cast<ClassInfo*>(clazz);
    // Both name and signature must match exactly, so asking for an existing field with another
    // type fails like a missing one.
    for (Field* f : c->fields)
        if (f->name == name && f->signature == signature) return reinterpret_cast<jfieldID>(f);
    tPendingException = true;  // NoSuchFieldError
    return nullptr;
}

// Uses count() rather than enter(), since the library must be able to ask exactly when an
// exception is pending.
jboolean JNICALL exceptionCheckFn(JNIEnv*) {
    count();
    return tPendingException ? JNI_TRUE : JNI_FALSE;
}

// This is the only place that resets the flag, and it does so for the calling thread alone.
void JNICALL exceptionClearFn(JNIEnv*) {
    count();
    tPendingException = false;
}

// Buffer objects here model a FloatBuffer, so they match that class and the listed supertypes;
// ByteBuffer and the other element types give false.
bool isBufferClass(const std::string& name) {
    return name == "java/lang/Object" || name == "java/nio/Buffer" || name == kFloatBufferClass;
}

jboolean JNICALL isInstanceOfFn(JNIEnv*, jobject o, jclass clazz) {
    enter("IsInstanceOf");
    if (!isClass(clazz)) fail("IsInstanceOf: not a class");
    // JNI counts a null reference as an instance of every class, so a caller that cares must test
    // for null itself.
    if (o == nullptr) return JNI_TRUE;
    ClassInfo* c = reinterpret_cast<ClassInfo*>(clazz);
    Object* p = object(o, "IsInstanceOf");
    if (c->name == "java/lang/Object") return JNI_TRUE;
    switch (p->kind) {
        // ClassInfo records no superclass, so an instance matches its exact class or, through the
        // test above, java/lang/Object.
        case Kind::Instance: return static_cast<Instance*>(p)->cls == c ? JNI_TRUE : JNI_FALSE;
        case Kind::Buffer: return isBufferClass(c->name) ? JNI_TRUE : JNI_FALSE;
        // Arrays, strings and class objects match nothing but java/lang/Object.
        default: return JNI_FALSE;
    }
}

// The field's slot in an instance, after checking that the field belongs to
// the instance's class and has the type of the accessor.
Value& fieldValue(jobject o, jfieldID id, const char* type, const char* what) {
    // Resolves the instance before the ID, because the ID can only be judged against that
    // instance's class.
    Instance* in = objectOf<Instance>(o, Kind::Instance, what);
    if (id == nullptr) fail("%s: null field ID", what);
    Field* f = reinterpret_cast<Field*>(id);
    bool known = false;
    // Compares addresses only, so a foreign or stale ID is refused before anything reads through
    // it.
    for (Field* g : in->cls->fields) known = known || g == f;
    if (!known) fail("%s: field ID does not belong to class %s", what, in->cls->name.c_str());
    bool objectType = f->signature[0] == 'L' || f->signature[0] == '[';
    // For objects only the first letter counts, so accessor "L" takes both a class type and an
    // array such as "[I". For primitives the whole signature must match: "I" on a field of type
    // "F" aborts.
    if (type[0] == 'L' ? !objectType : f->signature != type)
        fail("%s: field %s.%s has type %s", what, in->cls->name.c_str(), f->name.c_str(), f->signature.c_str());
    return in->values[f->slot];
}

jboolean JNICALL getBooleanFieldFn(JNIEnv*, jobject o, jfieldID id) {
    enter("GetBooleanField");
    return fieldValue(o, id, "Z", "GetBooleanField").z;
}

jint JNICALL getIntFieldFn(JNIEnv*, jobject o, jfieldID id) {
    enter("GetIntField");
    return fieldValue(o, id, "I", "GetIntField").i;
}

jfloat JNICALL getFloatFieldFn(JNIEnv*, jobject o, jfieldID id) {
    enter("GetFloatField");
    return fieldValue(o, id, "F", "GetFloatField").f;
}

jobject JNICALL getObjectFieldFn(JNIEnv*, jobject o, jfieldID id) {
    enter("GetObjectField");
    return local(fieldValue(o, id, "L", "GetObjectField").l);
}

// Serves primitive and object arrays alike, so it resolves the handle with object() and picks the
// kind itself.
jsize JNICALL getArrayLengthFn(JNIEnv*, jarray a) {
    enter("GetArrayLength");
    Object* p = object(a, "GetArrayLength");
    if (p->kind == Kind::PrimitiveArray) return static_cast<jsize>(static_cast<PrimitiveArray*>(p)->length);
    if (p->kind == Kind::ObjectArray) return static_cast<jsize>(static_cast<ObjectArray*>(p)->elements.size());
    fail("GetArrayLength: not an array");
}

jobject JNICALL getObjectArrayElementFn(JNIEnv*, jobjectArray a, jsize index) {
    enter("GetObjectArrayElement");
    ObjectArray* arr = objectOf<ObjectArray>(a, Kind::ObjectArray, "GetObjectArrayElement");
    // The sign is tested first; cast to size_t, a negative index would turn into a huge value.
    if (index < 0 || static_cast<size_t>(index) >= arr->elements.size())
        fail("GetObjectArrayElement: index %d outside an array of %zu", index, arr->elements.size());
    return local(arr->elements[static_cast<size_t>(index)]);
}

void* JNICALL getDirectBufferAddressFn(JNIEnv*, jobject o) {
    enter("GetDirectBufferAddress");
    Buffer* b = objectOf<Buffer>(o, Kind::Buffer, "GetDirectBufferAddress");
    // A heap buffer gives null here and -1 as its capacity, the answers JNI defines for a buffer
    // without direct access.
    return b->direct ? b->data : nullptr;
}

jlong JNICALL getDirectBufferCapacityFn(JNIEnv*, jobject o) {
    enter("GetDirectBufferCapacity");
    Buffer* b = objectOf<Buffer>(o, Kind::Buffer, "GetDirectBufferCapacity");
    return b->direct ? static_cast<jlong>(b->capacity) : -1;
}

// Get<Type>ArrayElements: a fresh copy of exactly the array's size.
void* getElements(jarray a, char type, jboolean* isCopy, const char* what) {
    // The library gets a copy, so its writes reach the array only through a release with mode 0 or
    // JNI_COMMIT.
    enter(what);
    PrimitiveArray* arr = objectOf<PrimitiveArray>(a, Kind::PrimitiveArray, what);
    if (arr->type != type) fail("%s: array of type %c", what, arr->type);
    // An array of three jint values gives 3 * 4 = 12 bytes.
    size_t bytes = arr->length * arr->elementSize;
    void* copy = exactBlock(bytes);
    std::memcpy(copy, arr->data, bytes);
    {
        // Locked only around the insertion, since objectOf above has already taken and dropped the
        // same mutex. The copy's address is the key that the release must present.
        std::lock_guard<std::mutex> lock(world().mutex);
        world().pinned[copy] = Pinned{arr};
    }
    if (isCopy != nullptr) *isCopy = JNI_TRUE;
    return copy;
}

void releaseElements(jarray a, void* elements, jint mode, char type, const char* what) {
    // JNI allows a release while an exception is pending, so this counts without the check in
    // enter().
    count();
    PrimitiveArray* arr = objectOf<PrimitiveArray>(a, Kind::PrimitiveArray, what);
    if (arr->type != type) fail("%s: array of type %c", what, arr->type);
    if (mode != 0 && mode != JNI_COMMIT && mode != JNI_ABORT) fail("%s: mode %d", what, mode);
    // Must come after objectOf, which locks the same mutex; taking it earlier would deadlock.
    std::lock_guard<std::mutex> lock(world().mutex);
    auto it = world().pinned.find(elements);
    // A completed release erases its entry, so releasing the same pointer a second time ends here
    // unless the address has been handed out again.
    if (it == world().pinned.end()) fail("%s: elements were not taken from any array", what);
    if (it->second.array != arr) fail("%s: elements were taken from another array", what);
    // Mode 0 copies back and frees, JNI_COMMIT copies back and keeps the copy taken, and JNI_ABORT
    // frees without copying, which leaves the array as it was.
    if (mode != JNI_ABORT) std::memcpy(arr->data, elements, arr->length * arr->elementSize);
    if (mode != JNI_COMMIT) {
        std::free(elements);
        world().pinned.erase(it);
    }
}

// The typed wrappers below differ only in the type letter, which must equal the one newArray
// stored, and in the name used in messages.
jbyte* JNICALL getByteArrayElementsFn(JNIEnv*, jbyteArray a, jboolean* c) {
    return static_cast<jbyte*>(getElements(a, 'B', c, "GetByteArrayElements"));
}
jshort* JNICALL getShortArrayElementsFn(JNIEnv*, jshortArray a, jboolean* c) {
    return static_cast<jshort*>(getElements(a, 'S', c, "GetShortArrayElements"));
}
jint* JNICALL getIntArrayElementsFn(JNIEnv*, jintArray a, jboolean* c) {
    return static_cast<jint*>(getElements(a, 'I', c, "GetIntArrayElements"));
}
jlong* JNICALL getLongArrayElementsFn(JNIEnv*, jlongArray a, jboolean* c) {
    return static_cast<jlong*>(getElements(a, 'J', c, "GetLongArrayElements"));
}
jfloat* JNICALL getFloatArrayElementsFn(JNIEnv*, jfloatArray a, jboolean* c) {
    return static_cast<jfloat*>(getElements(a, 'F', c, "GetFloatArrayElements"));
}
void JNICALL releaseByteArrayElementsFn(JNIEnv*, jbyteArray a, jbyte* e, jint mode) {
    releaseElements(a, e, mode, 'B', "ReleaseByteArrayElements");
}
void JNICALL releaseShortArrayElementsFn(JNIEnv*, jshortArray a, jshort* e, jint mode) {
    releaseElements(a, e, mode, 'S', "ReleaseShortArrayElements");
}
void JNICALL releaseIntArrayElementsFn(JNIEnv*, jintArray a, jint* e, jint mode) {
    releaseElements(a, e, mode, 'I', "ReleaseIntArrayElements");
}
void JNICALL releaseLongArrayElementsFn(JNIEnv*, jlongArray a, jlong* e, jint mode) {
    releaseElements(a, e, mode, 'J', "ReleaseLongArrayElements");
}
void JNICALL releaseFloatArrayElementsFn(JNIEnv*, jfloatArray a, jfloat* e, jint mode) {
    releaseElements(a, e, mode, 'F', "ReleaseFloatArrayElements");
}

// A critical section over an array's elements: for the library, the same
// rules as Get/Release<Type>ArrayElements (a copy, released once).
void* JNICALL getPrimitiveArrayCriticalFn(JNIEnv*, jarray a, jboolean* c) {
    const char* what = "GetPrimitiveArrayCritical";
    // Critical access works for any primitive type, so the array's own letter is passed and the
    // type check in getElements always holds.
    return getElements(a, objectOf<PrimitiveArray>(a, Kind::PrimitiveArray, what)->type, c, what);
}
void JNICALL releasePrimitiveArrayCriticalFn(JNIEnv*, jarray a, void* e, jint mode) {
    const char* what = "ReleasePrimitiveArrayCritical";
    // The array's own letter is passed again, and the copy must still be the one taken from this
    // array.
    releaseElements(a, e, mode, objectOf<PrimitiveArray>(a, Kind::PrimitiveArray, what)->type, what);
}

// Set<Type>ArrayRegion: a JVM throws for a region outside the array, which
// the library must never ask for.
void setRegion(jarray a, jsize start, jsize length, const void* values, char type, const char* what) {
    enter(what);
    PrimitiveArray* arr = objectOf<PrimitiveArray>(a, Kind::PrimitiveArray, what);
    if (arr->type != type) fail("%s: array of type %c", what, arr->type);
    // Both signs are tested before the casts, and the sum of two non-negative jsize values fits in
    // size_t. For an array of 10, start 8 with length 2 passes, while length 3 gives 11 and
    // aborts.
    if (start < 0 || length < 0 || static_cast<size_t>(start) + static_cast<size_t>(length) > arr->length)
        fail("%s: region %d + %d outside an array of %zu", what, start, length, arr->length);
    // Null values are accepted for an empty region, and the copy below is then skipped, as memcpy
    // must not be given a null pointer.
    if (length > 0 && values == nullptr) fail("%s: null values", what);
    if (length > 0)
        std::memcpy(static_cast<char*>(arr->data) + static_cast<size_t>(start) * arr->elementSize, values,
                    static_cast<size_t>(length) * arr->elementSize);
}

void JNICALL setByteArrayRegionFn(JNIEnv*, jbyteArray a, jsize start, jsize length, const jbyte* values) {
    setRegion(a, start, length, values, 'B', "SetByteArrayRegion");
}
void JNICALL setIntArrayRegionFn(JNIEnv*, jintArray a, jsize start, jsize length, const jint* values) {
    setRegion(a, start, length, values, 'I', "SetIntArrayRegion");
}
void JNICALL setLongArrayRegionFn(JNIEnv*, jlongArray a, jsize start, jsize length, const jlong* values) {
    setRegion(a, start, length, values, 'J', "SetLongArrayRegion");
}
void JNICALL setFloatArrayRegionFn(JNIEnv*, jfloatArray a, jsize start, jsize length, const jfloat* values) {
    setRegion(a, start, length, values, 'F', "SetFloatArrayRegion");
}

jstring JNICALL newStringUTFFn(JNIEnv*, const char* text) {
    enter("NewStringUTF");
    // Null text gives a null string with no exception pending.
    if (text == nullptr) return nullptr;
    // The new string is tracked like any other object, so deleting the local reference does not
    // free it; freeObject or freeAll does.
    return static_cast<jstring>(local(handle(track(new String(text)))));
}

// ---- Every other slot aborts ----------------------------------------------

template <size_t Slot>
void unimplemented() {
    // Each slot gets its own instantiation, because a plain C function in a table cannot tell
    // which entry it was called through.
    fail(
        "the library called JNI function slot %zu, which this environment does not implement "
        "(slot order as in the JNINativeInterface_ of jni.h)",
        Slot);
}

// The tables are treated as flat arrays of pointers, so the byte size divided by the pointer size
// is the number of slots.
constexpr size_t kEnvSlots = sizeof(JNINativeInterface_) / sizeof(void*);
constexpr size_t kVmSlots = sizeof(JNIInvokeInterface_) / sizeof(void*);
static_assert(sizeof(JNINativeInterface_) % sizeof(void*) == 0, "the function table holds only pointers");

// Expands to one assignment per index, so the table must have at least as many pointer slots as
// the sequence has numbers.
template <size_t... Slots>
void fillUnimplemented(void** table, std::index_sequence<Slots...>) {
    ((table[Slots] = reinterpret_cast<void*>(&unimplemented<Slots>)), ...);
}

// Declared ahead because the Environment constructor stores it, while its body needs
// environment(), which is defined after the struct.
jint JNICALL getEnvFn(JavaVM*, void** penv, jint version);

// env and vm hold pointers to the tables beside them, so an Environment must not be copied or
// moved once it is built.
struct Environment {
    JNINativeInterface_ functions;
    JNIInvokeInterface_ invoke;
    JNIEnv_ env;
    JavaVM_ vm;

    Environment() {
        // The stubs go in first and the real functions replace them; the other order would
        // overwrite every function below.
        fillUnimplemented(reinterpret_cast<void**>(&functions), std::make_index_sequence<kEnvSlots>());
        fillUnimplemented(reinterpret_cast<void**>(&invoke), std::make_index_sequence<kVmSlots>());
        // The reserved entries are not functions, so their stubs are replaced by null.
        functions.reserved0 = functions.reserved1 = functions.reserved2 = functions.reserved3 = nullptr;
        functions.FindClass = findClassFn;
        functions.RegisterNatives = registerNativesFn;
        functions.NewGlobalRef = newGlobalRefFn;
        functions.DeleteLocalRef = deleteLocalRefFn;
        functions.GetFieldID = getFieldIDFn;
        functions.ExceptionCheck = exceptionCheckFn;
        functions.ExceptionClear = exceptionClearFn;
        functions.IsInstanceOf = isInstanceOfFn;
        functions.GetBooleanField = getBooleanFieldFn;
        functions.GetIntField = getIntFieldFn;
        functions.GetFloatField = getFloatFieldFn;
        functions.GetObjectField = getObjectFieldFn;
        functions.GetArrayLength = getArrayLengthFn;
        functions.GetObjectArrayElement = getObjectArrayElementFn;
        functions.GetDirectBufferAddress = getDirectBufferAddressFn;
        functions.GetDirectBufferCapacity = getDirectBufferCapacityFn;
        functions.GetByteArrayElements = getByteArrayElementsFn;
        functions.GetShortArrayElements = getShortArrayElementsFn;
        functions.GetIntArrayElements = getIntArrayElementsFn;
        functions.GetLongArrayElements = getLongArrayElementsFn;
        functions.GetFloatArrayElements = getFloatArrayElementsFn;
        functions.ReleaseByteArrayElements = releaseByteArrayElementsFn;
        functions.ReleaseShortArrayElements = releaseShortArrayElementsFn;
        functions.ReleaseIntArrayElements = releaseIntArrayElementsFn;
        functions.ReleaseLongArrayElements = releaseLongArrayElementsFn;
        functions.ReleaseFloatArrayElements = releaseFloatArrayElementsFn;
        functions.GetPrimitiveArrayCritical = getPrimitiveArrayCriticalFn;
        functions.ReleasePrimitiveArrayCritical = releasePrimitiveArrayCriticalFn;
        functions.SetByteArrayRegion = setByteArrayRegionFn;
        functions.SetIntArrayRegion = setIntArrayRegionFn;
        functions.SetLongArrayRegion = setLongArrayRegionFn;
        functions.SetFloatArrayRegion = setFloatArrayRegionFn;
        functions.NewStringUTF = newStringUTFFn;
        invoke.reserved0 = invoke.reserved1 = invoke.reserved2 = nullptr;
        invoke.GetEnv = getEnvFn;
        env.functions = &functions;
        vm.functions = &invoke;
    }
};

Environment& environment() {
    // Built on first use and never deleted, so the env and vm pointers that the library stores
    // stay valid until the process ends.
    static Environment* e = new Environment();
    return *e;
}

// Every thread gets the same JNIEnv, and no thread is ever reported as detached. A version outside
// the list gives null and JNI_EVERSION, which lets the library's error path run.
jint JNICALL getEnvFn(JavaVM*, void** penv, jint version) {
    count();
    if (penv == nullptr) fail("GetEnv: null result pointer");
    switch (version) {
        case JNI_VERSION_1_1:
        case JNI_VERSION_1_2:
        case JNI_VERSION_1_4:
        case JNI_VERSION_1_6:
        case JNI_VERSION_1_8: *penv = &environment().env; return JNI_OK;
        default: *penv = nullptr; return JNI_EVERSION;
    }
}

// Finds a field by name for the test-side setters. Unlike getFieldIDFn it aborts on a missing
// field or wrong type, because that is a mistake in the test.
Field* fieldNamed(jobject o, const char* name, char type) {
    Instance* in = objectOf<Instance>(o, Kind::Instance, "set field");
    for (Field* f : in->cls->fields) {
        if (f->name != name) continue;
        bool objectType = f->signature[0] == 'L';
        if (type == 'L' ? !objectType : f->signature[0] != type)
            fail("set field: %s.%s has type %s", in->cls->name.c_str(), name, f->signature.c_str());
        return f;
    }
    fail("set field: class %s has no field %s", in->cls->name.c_str(), name);
}

PrimitiveArray* newArray(char type, size_t length, size_t elementSize) {
    PrimitiveArray* a = new PrimitiveArray(type, length, elementSize);
    // The block is attached before track() publishes the array, so a registered array always has
    // its storage.
    a->data = exactBlock(length * elementSize);
    track(a);
    return a;
}

}  // namespace

JavaVM* javaVm() { return &environment().vm; }
JNIEnv* env() { return &environment().env; }

// Runs the library's JNI_OnLoad directly with the fake VM, and runs it again on each call. Use
// ensureLoaded when once is enough.
jint onLoad() { return JNI_OnLoad(javaVm(), nullptr); }

void ensureLoaded() {
    // The static initialiser runs once even if several threads arrive together; later calls only
    // check the stored result again.
    static const jint result = onLoad();
    if (result != JNI_VERSION_1_4) fail("JNI_OnLoad returned %d", result);
}

// Test-side lookup: it counts no JNI call, leaves no exception pending and aborts on an unknown
// class.
jclass findClass(const char* name) {
    ClassInfo* c = classNamed(name);
    if (c == nullptr) fail("no class %s", name);
    return reinterpret_cast<jclass>(c);
}

// Returns null for a method that was not registered, so a test can check for absence. The caller
// must cast the pointer to the native's exact function type.
void* registeredNative(const char* className, const char* name, const char* signature) {
    ClassInfo* c = classNamed(className);
    if (c == nullptr) fail("no class %s", className);
    for (NativeBinding& b : c->natives)
        if (b.name == name && b.signature == signature) return b.function;
    return nullptr;
}

int registeredNativeCount(const char* className) {
    ClassInfo* c = classNamed(className);
    if (c == nullptr) fail("no class %s", className);
    return static_cast<int>(c->natives.size());
}

// All fields start as zero or null, and the instance lives until freeObject or freeAll.
jobject newInstance(const char* className) {
    ClassInfo* c = classNamed(className);
    if (c == nullptr) fail("no class %s", className);
    return handle(track(new Instance(c)));
}

void setBoolean(jobject o, const char* field, bool value) {
    Field* f = fieldNamed(o, field, 'Z');
    // fieldNamed has already resolved the handle as a live Instance, which is what allows the bare
    // cast here and in the other setters.
    reinterpret_cast<Instance*>(o)->values[f->slot].z = value ? JNI_TRUE : JNI_FALSE;
}

void setInt(jobject o, const char* field, jint value) {
    Field* f = fieldNamed(o, field, 'I');
    reinterpret_cast<Instance*>(o)->values[f->slot].i = value;
}

void setFloat(jobject o, const char* field, jfloat value) {
    Field* f = fieldNamed(o, field, 'F');
    reinterpret_cast<Instance*>(o)->values[f->slot].f = value;
}

void setObject(jobject o, const char* field, jobject value) {
    Field* f = fieldNamed(o, field, 'L');
    // A non-null value must be a live object or a class at this moment. Only the handle is stored,
    // so the value has to outlive its use through this field.
    if (value != nullptr) object(value, "set field");
    reinterpret_cast<Instance*>(o)->values[f->slot].l = value;
}

// Null bytes are allowed and leave the array zero-filled.
jbyteArray newByteArray(const void* bytes, size_t length) {
    PrimitiveArray* a = newArray('B', length, 1);
    if (bytes != nullptr && length > 0) std::memcpy(a->data, bytes, length);
    return reinterpret_cast<jbyteArray>(a);
}

jshortArray newShortArray(size_t length) {
    return reinterpret_cast<jshortArray>(newArray('S', length, sizeof(jshort)));
}
jintArray newIntArray(size_t length) { return reinterpret_cast<jintArray>(newArray('I', length, sizeof(jint))); }
jlongArray newLongArray(size_t length) { return reinterpret_cast<jlongArray>(newArray('J', length, sizeof(jlong))); }
jfloatArray newFloatArray(size_t length) {
    return reinterpret_cast<jfloatArray>(newArray('F', length, sizeof(jfloat)));
}

// Points at the array's real storage, not a copy, so it shows what the library has committed or
// released. The pointer is valid until the array is freed.
void* arrayStorage(jarray a) { return objectOf<PrimitiveArray>(a, Kind::PrimitiveArray, "arrayStorage")->data; }

size_t arrayLength(jarray a) {
    Object* p = object(a, "arrayLength");
    if (p->kind == Kind::PrimitiveArray) return static_cast<PrimitiveArray*>(p)->length;
    if (p->kind == Kind::ObjectArray) return static_cast<ObjectArray*>(p)->elements.size();
    fail("arrayLength: not an array");
}

jobjectArray newObjectArray(const char* elementClass, size_t length) {
    ClassInfo* c = classNamed(elementClass);
    if (c == nullptr) fail("no class %s", elementClass);
    return reinterpret_cast<jobjectArray>(track(new ObjectArray(c, length)));
}

void setElement(jobjectArray a, size_t index, jobject element) {
    ObjectArray* arr = objectOf<ObjectArray>(a, Kind::ObjectArray, "setElement");
    if (index >= arr->elements.size()) fail("setElement: index %zu outside the array", index);
    if (element != nullptr) {
        // Elements must be instances of exactly the declared class, or null; arrays and buffers
        // are refused as the wrong kind.
        Instance* in = objectOf<Instance>(element, Kind::Instance, "setElement");
        if (in->cls != arr->elementClass) fail("setElement: element of class %s", in->cls->name.c_str());
    }
    arr->elements[index] = element;
}

// Capacity is in floats and the allocation in bytes, so 4 floats take 16 bytes.
jobject newDirectFloatBuffer(size_t floats) {
    Buffer* b = new Buffer(true, floats);
    b->data = static_cast<float*>(exactBlock(floats * sizeof(float)));
    return handle(track(b));
}

jobject newHeapFloatBuffer(size_t floats) {
    Buffer* b = new Buffer(false, floats);
    b->data = static_cast<float*>(exactBlock(floats * sizeof(float)));
    return handle(track(b));
}

// Gives the floats of heap buffers as well, where GetDirectBufferAddress answers null, so a test
// can fill and check both sorts.
float* bufferFloats(jobject buffer) { return objectOf<Buffer>(buffer, Kind::Buffer, "bufferFloats")->data; }

size_t bufferCapacity(jobject buffer) { return objectOf<Buffer>(buffer, Kind::Buffer, "bufferCapacity")->capacity; }

// The text belongs to the string object, so the pointer ends with it.
const char* stringText(jstring string) { return objectOf<String>(string, Kind::String, "stringText")->text.c_str(); }

void freeObject(jobject o) {
    // Classes are ignored because the world keeps them for the whole run, and field IDs point into
    // them.
    if (o == nullptr || isClass(o)) return;
    // Resolved before the lock, since object() locks the same mutex. An address no longer in the
    // registry aborts here instead of being deleted twice.
    Object* p = object(o, "freeObject");
    {
        std::lock_guard<std::mutex> lock(world().mutex);
        for (auto& entry : world().pinned)
            if (entry.second.array == p) fail("freeObject: array elements still taken");
        world().objects.erase(p);
    }
    delete p;
}

void freeAll() {
    std::set<Object*> all;
    {
        std::lock_guard<std::mutex> lock(world().mutex);
        // Unlike freeObject, this accepts element copies still taken and frees them. A test that
        // wants to catch a missing release must read pinnedElements first.
        for (auto& entry : world().pinned) std::free(entry.first);
        world().pinned.clear();
        // The swap empties the registry while locked, and the objects are deleted afterwards.
        // Classes, field IDs and registered natives stay as they are.
        all.swap(world().objects);
    }
    for (Object* p : all) delete p;
}

// Counts element copies taken and not yet released on all threads; 0 after a native call means
// every Get had its release.
size_t pinnedElements() {
    std::lock_guard<std::mutex> lock(world().mutex);
    return world().pinned.size();
}

unsigned long callCount() { return world().calls.load(); }

// Call it on the thread that will run the native, as the counters are per thread. It leaves a
// pending exception in place.
void beginNativeCall() {
    tLocalRefs = 0;
    tLocalRefPeak = 0;
}

// Reports the highest number of local references alive at once on this thread since
// beginNativeCall, which exposes a loop that does not delete its references.
long localRefPeak() { return tLocalRefPeak; }

}  // namespace fakejni
