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

struct OpInfo;

// Object ids of recent addresses, in front of the trace's map.
struct IdSlot {
    const void* object;
    int64_t id;
};
extern IdSlot g_idCache[256];
inline size_t IdSlotOf(const void* p) {
    return size_t((uint64_t(reinterpret_cast<uintptr_t>(p)) * 0x9E3779B97F4A7C15ull) >> 56);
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

inline Value::Value(const void* v) : kind(kObject), len(0), i(0) {
    if (!v) return;
    const IdSlot& slot = g_idCache[IdSlotOf(v)];
    i = slot.object == v ? slot.id : ObjectIdSlow(v);
}

constexpr size_t kMaxArgs = 8;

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

void Record(OpInfo* op, const Value* args, size_t count);
// The result a test set for the operation, or null.
const Value* Result(const OpInfo* op);
void RecordEvent(const char* name, const Value* args, size_t count);

template <typename... A>
inline void Call(OpSite& site, const A&... a) {
    static_assert(sizeof...(A) <= kMaxArgs, "too many recorded arguments");
    if constexpr (sizeof...(A) == 0) {
        Record(site.info, nullptr, 0);
    } else {
        const Value v[] = {Value(a)...};
        Record(site.info, v, sizeof...(A));
    }
}

template <typename T, typename... A>
inline T Return(OpSite& site, T def, const A&... a) {
    Call(site, a...);
    const Value* r = Result(site.info);
    if (!r) return def;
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
    static_assert(sizeof...(A) <= kMaxArgs, "too many recorded arguments");
    if constexpr (sizeof...(A) == 0) {
        RecordEvent(name, nullptr, 0);
    } else {
        const Value v[] = {Value(a)...};
        RecordEvent(name, v, sizeof...(A));
    }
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
