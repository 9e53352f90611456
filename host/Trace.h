// Recording of host operations and of the scenes' own events.
//
// A host operation records itself with one macro; its name is the name of the
// function it stands in (never typed by hand):
//
//     void Graphics::ClearScreen(int flags) { HOST_CALL(flags); }
//     int Graphics::GetAlphaReference() { return HOST_RETURN(0x20); }
//
// A value-returning operation returns its default unless a test has set a
// result for it (hostcore/control/TraceControl.h). Scene code does not record
// host operations; it may record an event a reader of the trace needs (a
// flow state, a result) with HostTrace::Event("BattleFlow::State", state).
//
// Objects are recorded by a stable id (the order in which the run first
// showed them to the trace), never by address, so the same run gives the
// same trace byte for byte.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

namespace HostTrace {

// Object ids of recent addresses, in front of the trace's map: two places
// (a slot and its neighbour) per address, so that two objects a scene shows
// every frame do not keep pushing each other out.
struct IdSlot {
    const void* object;
    int64_t id;
};
constexpr int kIdCacheBits = 12;
extern IdSlot g_idCache[size_t(1) << kIdCacheBits];
inline size_t IdSlotOf(const void* p) {
    return size_t((uint64_t(reinterpret_cast<uintptr_t>(p)) * 0x9E3779B97F4A7C15ull) >> (64 - kIdCacheBits));
}
int64_t ObjectIdSlow(const void* object);

// A recorded argument: four bytes of kind and length, eight of payload.
struct Value {
    enum Kind : uint8_t { kInt, kFloat, kText, kObject };
    Kind kind;
    uint32_t len;  // kText: length of `s`
    union {
        int64_t i;      // kInt; kObject: the object's id (0 = null)
        double f;       // kFloat
        const char* s;  // kText: interned, lives until Reset
    };

    Value() : kind(kInt), len(0), i(0) {}
    Value(bool v) : kind(kInt), len(0), i(v ? 1 : 0) {}
    Value(int v) : kind(kInt), len(0), i(v) {}
    Value(unsigned v) : kind(kInt), len(0), i(v) {}
    Value(long v) : kind(kInt), len(0), i(v) {}
    Value(unsigned long v) : kind(kInt), len(0), i(int64_t(v)) {}
    Value(long long v) : kind(kInt), len(0), i(v) {}
    Value(unsigned long long v) : kind(kInt), len(0), i(int64_t(v)) {}
    Value(float v) : kind(kFloat), len(0), f(v) {}
    Value(double v) : kind(kFloat), len(0), f(v) {}
    Value(const char* v);
    Value(std::string_view v);
    // Objects and data blocks by identity only (recent ones from a small cache).
    Value(const void* v);

    int64_t AsInt() const { return kind == kFloat ? int64_t(f) : kind == kText ? 0 : i; }
    double AsFloat() const { return kind == kFloat ? f : kind == kText ? 0.0 : double(i); }
    std::string_view Text() const { return kind == kText ? std::string_view(s, len) : std::string_view(); }
};

inline __attribute__((always_inline)) Value::Value(const void* v) : kind(kObject), len(0), i(0) {
    if (!v) return;
    const size_t at = IdSlotOf(v);
    const IdSlot& home = g_idCache[at];
    if (home.object == v) {
        i = home.id;
        return;
    }
    const IdSlot& other = g_idCache[at ^ 1];
    i = other.object == v ? other.id : ObjectIdSlow(v);
}

constexpr size_t kMaxArgs = 8;

// A host operation or event name with what a record touches of it.
struct OpInfo {
    std::string_view name;  // the registry's copy
    uint64_t count = 0;
    bool hostOp = false;
    bool hasResult = false;
    Value result;
};
}  // namespace HostTrace

// One recorded call or event. Its layout is here because a record is written
// where the call is made (hostcore/control/TraceControl.h reads them).
struct TraceRecord {
    uint32_t frame;
    std::string_view op;  // the operation's or event's name
    struct Args {
        HostTrace::Value v[HostTrace::kMaxArgs];
        uint8_t n;
        size_t size() const { return n; }
        bool empty() const { return n == 0; }
        const HostTrace::Value& operator[](size_t k) const { return v[k]; }
        const HostTrace::Value* begin() const { return v; }
        const HostTrace::Value* end() const { return v + n; }
    } args;
};

namespace HostTrace {
// The records kept in memory: a ring numbered by a running sequence, so that
// the trace file can be written behind it.
struct Ring {
    TraceRecord* records = nullptr;
    size_t capacity = 0;   // slots in use
    size_t allocated = 0;  // slots of storage
    uint64_t next = 0;     // sequence number of the next record
    size_t slot = 0;       // next % capacity, kept so that a record needs no division
    uint64_t written = 0;  // records before this one are in the file (or need not be)
    uint32_t frame = 0;
    // Off: host operations are counted but not kept (a run measured for its
    // own cost); scene events are kept either way, the runner reads them.
    bool recording = true;
};
extern Ring g_ring;
// The ring's first use, and a full ring with a file behind it.
void MakeRoom();

// One recording place in a host operation. Sites register when the program
// (not an overlay) starts, so that a test naming an operation that does not
// exist can be told so at once.
class OpSite {
public:
    explicit OpSite(const char* prettyFunction);
    OpInfo* info;
};
template <typename Tag>
struct Site {
    static OpSite site;
};
template <typename Tag>
OpSite Site<Tag>::site(Tag::Name());

// The next slot of the ring, counted for `op`; the caller fills its arguments.
inline __attribute__((always_inline)) TraceRecord& Append(OpInfo* op, size_t count) {
    ++op->count;
    Ring& ring = g_ring;
    if (__builtin_expect(ring.next - ring.written >= ring.capacity, 0)) MakeRoom();
    TraceRecord& r = ring.records[ring.slot];
    if (++ring.slot == ring.capacity) ring.slot = 0;
    ++ring.next;
    r.frame = ring.frame;
    r.op = op->name;
    r.args.n = uint8_t(count);
    return r;
}

// The arguments are made in the slot: making one may intern a text or name
// an object, never record.
template <typename... A>
inline void Record(OpInfo* op, const A&... a) {
    static_assert(sizeof...(A) <= kMaxArgs, "too many recorded arguments");
    TraceRecord& r = Append(op, sizeof...(A));
    if constexpr (sizeof...(A) > 0) {
        Value* v = r.args.v;
        ((*v++ = Value(a)), ...);
    }
}
OpInfo* EventInfo(const char* name);

// Out of line: a host operation measured with recording off then keeps no
// registers or stack for the record it does not make.
template <typename... A>
__attribute__((noinline)) void RecordCall(OpInfo* op, const A&... a) {
    Record(op, a...);
}

template <typename... A>
inline void Call(OpSite& site, const A&... a) {
    if (g_ring.recording)
        RecordCall(site.info, a...);
    else
        ++site.info->count;
}

template <typename T, typename... A>
inline T Return(OpSite& site, T def, const A&... a) {
    Call(site, a...);
    if (__builtin_expect(!site.info->hasResult, 1)) return def;
    const Value* r = &site.info->result;
    if constexpr (std::is_same<T, bool>::value)
        return r->AsInt() != 0;
    else if constexpr (std::is_floating_point<T>::value)
        return T(r->AsFloat());
    else
        return T(r->AsInt());
}

// An event of a scene or of the runner (not a host operation).
template <typename... A>
inline void Event(const char* name, const A&... a) {
    Record(EventInfo(name), a...);
}

// A host object made or released: ids follow the order of creation, and an
// address reused by a later object gets a new id.
void ObjectCreated(const void* object);
void ObjectReleased(const void* object);
}  // namespace HostTrace

// The site of the enclosing function; its name is taken from the function's
// own signature when the program starts.
#define HOST_OP_SITE()                                                \
    ([]() -> ::HostTrace::OpSite& {                                   \
        struct HsOpTag {                                              \
            static const char* Name() { return __PRETTY_FUNCTION__; } \
        };                                                            \
        return ::HostTrace::Site<HsOpTag>::site;                      \
    }())
#define HOST_CALL(...) ::HostTrace::Call(HOST_OP_SITE() __VA_OPT__(, ) __VA_ARGS__)
#define HOST_RETURN(def, ...) ::HostTrace::Return(HOST_OP_SITE(), def __VA_OPT__(, ) __VA_ARGS__)
