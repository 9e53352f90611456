#include "host/Trace.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "host/TextCodes.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/TraceControl.h"

namespace {
using HostTrace::OpInfo;
using HostTrace::Value;

constexpr size_t kDefaultLimit = 16384;

struct ObjectEntry {
    int64_t id;
    bool created;  // made by hostcore (kept over an overlay's unload)
};

// Object ids by address, in open addressing with linear probing: the first
// sight of an object costs no allocation (a scene's first frames show the
// trace hundreds of layout nodes and figures at once).
class ObjectTable {
public:
    ObjectTable() { Reset(4096); }
    ObjectEntry* Find(const void* key) {
        for (size_t i = Home(key);; i = (i + 1) & mask_) {
            if (slots_[i].key == key) return &slots_[i].entry;
            if (!slots_[i].key) return nullptr;
        }
    }
    // The entry for `key`; one not held yet is added with the id `*next`
    // hands out (one probe for the first sight of an object).
    ObjectEntry* FindOrAdd(const void* key, int64_t* next) {
        if ((used_ + 1) * 2 > slots_.size()) Grow();
        size_t i = Home(key);
        for (; slots_[i].key; i = (i + 1) & mask_)
            if (slots_[i].key == key) return &slots_[i].entry;
        ++used_;
        slots_[i] = Slot{key, ObjectEntry{(*next)++, false}};
        return &slots_[i].entry;
    }
    // The entry for `key`, set to `entry` (replacing one held).
    ObjectEntry* Set(const void* key, ObjectEntry entry) {
        if ((used_ + 1) * 2 > slots_.size()) Grow();
        size_t i = Home(key);
        while (slots_[i].key && slots_[i].key != key) i = (i + 1) & mask_;
        if (!slots_[i].key) ++used_;
        slots_[i] = Slot{key, entry};
        return &slots_[i].entry;
    }
    void Erase(const void* key) {
        size_t i = Home(key);
        while (slots_[i].key != key) {
            if (!slots_[i].key) return;
            i = (i + 1) & mask_;
        }
        // Entries behind the hole that would no longer be reached move into it.
        for (size_t j = (i + 1) & mask_; slots_[j].key; j = (j + 1) & mask_) {
            const size_t home = Home(slots_[j].key);
            const bool stays = i <= j ? (i < home && home <= j) : (i < home || home <= j);
            if (stays) continue;
            slots_[i] = slots_[j];
            i = j;
        }
        slots_[i] = Slot{};
        --used_;
    }
    void Clear() {
        std::fill(slots_.begin(), slots_.end(), Slot{});
        used_ = 0;
    }
    // Keeps the entries `keep` accepts.
    template <typename Keep>
    void RetainIf(Keep keep) {
        std::vector<Slot> old;
        old.swap(slots_);
        Reset(old.size());
        for (const Slot& slot : old)
            if (slot.key && keep(slot.entry)) Set(slot.key, slot.entry);
    }

private:
    struct Slot {
        const void* key = nullptr;
        ObjectEntry entry{0, false};
    };
    size_t Home(const void* key) const {
        return size_t((uint64_t(reinterpret_cast<uintptr_t>(key)) * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    void Reset(size_t capacity) {
        slots_.assign(capacity, Slot{});
        mask_ = capacity - 1;
        shift_ = 64;
        for (size_t c = capacity; c > 1; c >>= 1) --shift_;
        used_ = 0;
    }
    // Out of line: the first sight of an object then sets up no frame.
    __attribute__((noinline)) void Grow() {
        std::vector<Slot> old;
        old.swap(slots_);
        Reset(old.size() * 2);
        for (const Slot& slot : old)
            if (slot.key) Set(slot.key, slot.entry);
    }
    std::vector<Slot> slots_;
    size_t mask_ = 0;
    unsigned shift_ = 64;
    size_t used_ = 0;
};

// Argument texts, each kept once (records point at them until Reset): open
// addressing over a word-at-a-time hash, the bytes in large blocks. A text
// already seen costs its hash and one comparison; a new one, a copy.
class TextTable {
public:
    TextTable() { Clear(); }
    const char* Intern(std::string_view text) {
        const uint64_t h = Hash(text);
        for (size_t i = size_t(h) & mask_;; i = (i + 1) & mask_) {
            Slot& slot = slots_[i];
            if (!slot.text) {
                const char* kept = Keep(text);
                slot = Slot{h, kept, text.size()};
                if (++used_ * 4 > slots_.size() * 3) Grow();
                return kept;
            }
            if (slot.hash == h && slot.len == text.size() &&
                (text.empty() || std::memcmp(slot.text, text.data(), text.size()) == 0))
                return slot.text;
        }
    }
    void Clear() {
        slots_.assign(4096, Slot{});
        mask_ = slots_.size() - 1;
        used_ = 0;
        blocks_.clear();
        free_ = end_ = nullptr;
    }

private:
    struct Slot {
        uint64_t hash = 0;
        const char* text = nullptr;
        size_t len = 0;
    };
    static uint64_t Hash(std::string_view t) {
        uint64_t h = 0x9E3779B97F4A7C15ull ^ t.size();
        size_t i = 0;
        for (; i + 8 <= t.size(); i += 8) {
            uint64_t w;
            std::memcpy(&w, t.data() + i, 8);
            h = (h ^ w) * 0xFF51AFD7ED558CCDull;
            h ^= h >> 29;
        }
        uint64_t w = 0;
        if (i < t.size()) std::memcpy(&w, t.data() + i, t.size() - i);
        h = (h ^ w) * 0xC4CEB9FE1A85EC53ull;
        return h ^ (h >> 32);
    }
    // A copy with its terminating zero, in the current block or a new one.
    const char* Keep(std::string_view text) {
        const size_t need = text.size() + 1;
        if (size_t(end_ - free_) < need) {
            const size_t size = std::max<size_t>(need, 64 * 1024);
            blocks_.emplace_back(new char[size]);
            free_ = blocks_.back().get();
            end_ = free_ + size;
        }
        char* kept = free_;
        if (!text.empty()) std::memcpy(kept, text.data(), text.size());
        kept[text.size()] = '\0';
        free_ += need;
        return kept;
    }
    __attribute__((noinline)) void Grow() {
        std::vector<Slot> old;
        old.swap(slots_);
        slots_.assign(old.size() * 2, Slot{});
        mask_ = slots_.size() - 1;
        for (const Slot& slot : old) {
            if (!slot.text) continue;
            size_t i = size_t(slot.hash) & mask_;
            while (slots_[i].text) i = (i + 1) & mask_;
            slots_[i] = slot;
        }
    }
    std::vector<Slot> slots_;
    size_t mask_ = 0;
    size_t used_ = 0;
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* free_ = nullptr;
    char* end_ = nullptr;
};

// Operation or event names by the address of the registry's copy (a
// record's `op` points there): an events-only file tells whether it keeps a
// record with a probe, never formatting or comparing names.
class NameSet {
public:
    explicit NameSet(size_t slots = 1024) : slots_(slots, nullptr) {}
    bool Has(const char* name) const {
        for (size_t i = Home(name);; i = (i + 1) & (slots_.size() - 1)) {
            if (slots_[i] == name) return true;
            if (!slots_[i]) return false;
        }
    }
    bool Empty() const { return used_ == 0; }
    void Clear() {
        std::fill(slots_.begin(), slots_.end(), nullptr);
        used_ = 0;
    }
    void Add(const char* name) {
        if (Has(name)) return;
        if ((used_ + 1) * 2 > slots_.size()) {
            std::vector<const char*> old(slots_.size() * 2, nullptr);
            old.swap(slots_);
            used_ = 0;
            for (const char* n : old)
                if (n) Put(n);
        }
        Put(name);
    }

private:
    size_t Home(const char* name) const {
        return size_t((uint64_t(reinterpret_cast<uintptr_t>(name)) * 0x9E3779B97F4A7C15ull) >> 32) &
               (slots_.size() - 1);
    }
    void Put(const char* name) {
        size_t i = Home(name);
        while (slots_[i]) i = (i + 1) & (slots_.size() - 1);
        slots_[i] = name;
        ++used_;
    }
    std::vector<const char*> slots_;
    size_t used_ = 0;
};

// A digest of the records in the order they were made, by words: two lanes
// of different multiply-and-shift mixing, so that the pair stands for 128
// bits. A name's own hash is kept by the address of the registry's copy (it
// lives as long as the program): a record's op costs one word.
class RecordDigest {
public:
    void Start() {
        a_ = 0x6A09E667F3BCC908ull;
        b_ = 0xBB67AE8584CAA73Bull;
        records_ = 0;
        for (NameSlot& slot : names_) slot = NameSlot{};
    }
    // The frame, the argument count and every argument's kind in one word;
    // then the name, and a word for each argument (a text: its length, then
    // its bytes).
    void Add(const TraceRecord& r) {
        static_assert(HostTrace::kMaxArgs * 2 <= 24, "the kinds fit the first word");
        uint64_t head = uint64_t(r.frame) | uint64_t(r.args.n) << 32;
        for (size_t k = 0; k < r.args.n; ++k) head |= uint64_t(r.args.v[k].kind & 3) << (36 + 2 * k);
        Word(head);
        Word(NameHash(r.op));
        for (const Value& v : r.args) {
            if (v.kind == Value::kText) {
                Word(v.len);
                Bytes(v.Text());
            } else if (v.kind == Value::kFloat) {
                uint64_t bits;
                std::memcpy(&bits, &v.f, 8);
                Word(bits);
            } else {
                Word(uint64_t(v.i));
            }
        }
        ++records_;
    }
    HostTrace::Digest Result() const {
        return HostTrace::Digest{{Finish(a_ ^ records_), Finish(b_ + records_)}, records_};
    }

private:
    struct NameSlot {
        const char* name = nullptr;
        uint64_t hash = 0;
    };
    void Word(uint64_t w) {
        a_ = (a_ ^ w) * 0xFF51AFD7ED558CCDull;
        a_ ^= a_ >> 29;
        b_ = (b_ ^ w) * 0x9E3779B97F4A7C15ull;
        b_ = (b_ << 23 | b_ >> 41) + 0xC4CEB9FE1A85EC53ull;
    }
    // Whole words, then the tail zero-filled (the length went in before).
    void Bytes(std::string_view t) {
        size_t i = 0;
        for (; i + 8 <= t.size(); i += 8) {
            uint64_t w;
            std::memcpy(&w, t.data() + i, 8);
            Word(w);
        }
        if (i < t.size()) {
            uint64_t w = 0;
            std::memcpy(&w, t.data() + i, t.size() - i);
            Word(w);
        }
    }
    uint64_t NameHash(std::string_view name) {
        NameSlot& slot = names_[(uint64_t(reinterpret_cast<uintptr_t>(name.data())) * 0x9E3779B97F4A7C15ull) >> 52];
        if (slot.name == name.data()) return slot.hash;
        uint64_t h = 0xCBF29CE484222325ull ^ name.size();
        for (unsigned char c : name) h = (h ^ c) * 0x100000001B3ull;
        slot = NameSlot{name.data(), h};
        return h;
    }
    static uint64_t Finish(uint64_t h) {
        h ^= h >> 33;
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 33;
        h *= 0xC4CEB9FE1A85EC53ull;
        return h ^ (h >> 33);
    }
    uint64_t a_ = 0, b_ = 0, records_ = 0;
    NameSlot names_[4096];
};

// At the program's end, with the state: the leak check scans every block
// still held, and a ring a test raised to a million records is 168 MB of it.
// A record made after this finds no room and builds a ring of the default size.
void ReleaseRing();

struct TraceState {
    // Operations and events by name; infos live as long as the program.
    std::unordered_map<std::string_view, OpInfo*> names;
    std::deque<OpInfo> infos;
    std::deque<std::string> nameTexts;  // what the infos' names point at
    NameSet eventNames;                 // infos of events (never cleared, as the infos)
    // Event names seen by address (scene strings), refreshed on overlay unload.
    std::unordered_map<const char*, OpInfo*> eventCache;
    TextTable texts;  // interned argument texts
    ObjectTable objects;
    int64_t nextObject = 1;

    FILE* file = nullptr;
    bool fileFailed = false;
    bool fileFull = false;       // the file reached fileLimit (fileFailed is set too)
    bool fileEventsOnly = false;  // the file takes the events, not the host's calls
    NameSet fileCalls{16};        // ...but for these host operations
    uint64_t fileBytes = 0;      // written to the file so far
    uint64_t fileLimit = HostTrace::kDefaultFileLimit;
    std::vector<TraceRecord> snapshot;  // what Calls() last returned
    std::string buffer;                 // a flush's formatted records
    bool digestOn = false;
    RecordDigest digest;

    // Room for a scene's objects and texts from the start: a table that grew
    // them one rehash at a time paid for each in the frame that crossed it.
    TraceState() {}
    ~TraceState() { ReleaseRing(); }
};

// Made on first use (operation sites register from other files' static
// initialisers); the pointer is zero before any of them runs, and the test on
// it is cheaper than a guarded static's.
TraceState* g_traceState = nullptr;
__attribute__((noinline)) TraceState& MakeTraceState() {
    static TraceState state;
    g_traceState = &state;
    return state;
}
inline TraceState& TraceData() { return g_traceState ? *g_traceState : MakeTraceState(); }

using HostTrace::g_ring;
size_t g_limit = kDefaultLimit;

using HostTrace::g_idCache;
using HostTrace::IdSlot;
using HostTrace::IdSlotOf;

void ClearIdCache() {
    for (IdSlot& slot : g_idCache) slot = IdSlot{nullptr, 0};
}

// `object` goes to its home slot; what was there moves to the neighbour.
void CacheId(const void* object, int64_t id) {
    const size_t at = IdSlotOf(object);
    IdSlot& home = g_idCache[at];
    if (home.object != object) g_idCache[at ^ 1] = home;
    home = IdSlot{object, id};
}

uint64_t Oldest() { return g_ring.next > g_ring.capacity ? g_ring.next - g_ring.capacity : 0; }
const TraceRecord& At(uint64_t seq) { return g_ring.records[seq % g_ring.capacity]; }

// The slots are left unconstructed (a slot is read only after Append wrote it)
// and a smaller ring keeps the storage it has: tests that keep a million
// records set the limit and reset it once each, and must not pay for building
// and freeing them every time.
void SetCapacity(size_t capacity) {
    static_assert(std::is_trivially_destructible_v<TraceRecord>, "slots are never destroyed");
    if (capacity > g_ring.allocated) {
        ::operator delete[](g_ring.records);
        g_ring.records = static_cast<TraceRecord*>(::operator new[](capacity * sizeof(TraceRecord)));
        g_ring.allocated = capacity;
    }
    g_ring.capacity = capacity;
    g_ring.next = 0;
    g_ring.slot = 0;
    g_ring.written = 0;
}

void ReleaseRing() {
    ::operator delete[](g_ring.records);
    g_ring.records = nullptr;
    g_ring.capacity = g_ring.allocated = 0;
    g_ring.next = g_ring.written = 0;
    g_ring.slot = 0;
    g_limit = kDefaultLimit;
}

[[noreturn]] void NoSuchOperation(std::string_view op) {
    std::fprintf(stderr, "HostTrace: there is no host operation named '%.*s'\n", int(op.size()), op.data());
    std::abort();
}

OpInfo* InfoFor(std::string_view name) {
    TraceState& s = TraceData();
    auto it = s.names.find(name);
    if (it != s.names.end()) return it->second;
    s.nameTexts.emplace_back(name);
    s.infos.emplace_back();
    OpInfo* info = &s.infos.back();
    info->name = s.nameTexts.back();
    s.names.emplace(info->name, info);
    return info;
}

// "static const char* Graphics::ClearScreen(int)::<lambda()>::HsOpTag::Name()"
// -> "Graphics::ClearScreen" (GCC and Clang spell the local class apart).
std::string_view NameFromSignature(std::string_view s) {
    for (const char* marker : {"::<lambda", "::(anonymous class)", "::HsOpTag"}) {
        size_t at = s.find(marker);
        if (at != std::string_view::npos) {
            s = s.substr(0, at);
            break;
        }
    }
    for (const char* prefix : {"static const char* ", "static const char *"}) {
        if (s.substr(0, std::strlen(prefix)) == prefix) {
            s.remove_prefix(std::strlen(prefix));
            break;
        }
    }
    int depth = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '<') ++depth;
        if (s[i] == '>') --depth;
        if (s[i] == '(' && depth == 0 && i > 0) return s.substr(0, i);
    }
    return s;
}

// Continuation bytes of the UTF-8 sequence at s[i], or -1 when none starts there.
int Utf8Tail(std::string_view s, size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const int tail = c >= 0xC2 && c <= 0xDF ? 1 : c >= 0xE0 && c <= 0xEF ? 2 : c >= 0xF0 && c <= 0xF4 ? 3 : -1;
    if (tail < 0 || i + size_t(tail) >= s.size()) return -1;
    for (int k = 1; k <= tail; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return -1;
    // No overlong forms, surrogates or code points past U+10FFFF.
    const unsigned char next = static_cast<unsigned char>(s[i + 1]);
    if ((c == 0xE0 && next < 0xA0) || (c == 0xED && next > 0x9F) || (c == 0xF0 && next < 0x90) ||
        (c == 0xF4 && next > 0x8F))
        return -1;
    return tail;
}

void AppendUtf8(std::string* out, unsigned u) {
    if (u < 0x80) {
        out->push_back(char(u));
    } else if (u < 0x800) {
        out->push_back(char(0xC0 | u >> 6));
        out->push_back(char(0x80 | (u & 0x3F)));
    } else {
        out->push_back(char(0xE0 | u >> 12));
        out->push_back(char(0x80 | (u >> 6 & 0x3F)));
        out->push_back(char(0x80 | (u & 0x3F)));
    }
}

// Records are formatted into one buffer per flush (no stdio per value).
// Texts are UTF-8 in the file: the scenes' own Shift-JIS texts are
// converted character by character (a JSON line holds no other bytes).
void AppendJsonString(std::string* out, std::string_view s) {
    static const char kHex[] = "0123456789abcdef";
    out->push_back('"');
    size_t plain = 0;  // start of the run of characters that need no escape
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            const int tail = Utf8Tail(s, i);
            if (tail > 0) {
                i += size_t(tail);
                continue;
            }
            out->append(s.data() + plain, i - plain);
            // Up to two bytes, within the view (which need not end in a NUL).
            char pair[3] = {s[i], i + 1 < s.size() ? s[i + 1] : '\0', '\0'};
            const char* at = pair;
            const unsigned u = SjisDecodeChar(&at);
            AppendUtf8(out, u < 0x20 || u == '"' || u == '\\' || (u >= 0xD800 && u < 0xE000) ? '?' : u);
            i += size_t(at - pair) - 1;
            plain = i + 1;
            continue;
        }
        if (c != '"' && c != '\\' && c >= 0x20) continue;
        out->append(s.data() + plain, i - plain);
        plain = i + 1;
        if (c < 0x20) {
            const char escape[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
            out->append(escape, sizeof escape);
        } else {
            out->push_back('\\');
            out->push_back(char(c));
        }
    }
    out->append(s.data() + plain, s.size() - plain);
    out->push_back('"');
}

void AppendInt(std::string* out, int64_t v) {
    char buf[24];
    auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    out->append(buf, end);
}

void AppendFloat(std::string* out, double v) {
    char buf[40];
    // Shortest form that reads back as the same double; JSON has no inf/nan.
    if (!std::isfinite(v)) {
        out->append(std::isnan(v) ? "\"nan\"" : v > 0 ? "\"inf\"" : "\"-inf\"");
        return;
    }
    auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    out->append(buf, end);
}

void AppendRecord(std::string* out, const TraceRecord& r) {
    out->append("{\"frame\":");
    AppendInt(out, r.frame);
    out->append(",\"op\":");
    AppendJsonString(out, r.op);
    out->append(",\"args\":[");
    for (size_t i = 0; i < r.args.size(); ++i) {
        const Value& v = r.args[i];
        if (i) out->push_back(',');
        switch (v.kind) {
            case Value::kInt:
                AppendInt(out, v.i);
                break;
            case Value::kFloat:
                AppendFloat(out, v.f);
                break;
            case Value::kText:
                AppendJsonString(out, v.Text());
                break;
            case Value::kObject:
                if (v.i) {
                    out->append("\"#");
                    AppendInt(out, v.i);
                    out->push_back('"');
                } else {
                    out->append("null");
                }
                break;
        }
    }
    out->append("]}\n");
}

void FlushToFile() {
    TraceState& s = TraceData();
    // Every record, whatever the file keeps of them.
    if (s.digestOn)
        for (uint64_t seq = std::max(g_ring.written, Oldest()); seq < g_ring.next; ++seq) s.digest.Add(At(seq));
    if (s.file && !s.fileFailed) {
        std::string& out = s.buffer;
        out.clear();
        const uint64_t from = std::max(g_ring.written, Oldest());
        if (s.fileEventsOnly && s.fileCalls.Empty()) {
            for (uint64_t seq = from; seq < g_ring.next; ++seq)
                if (s.eventNames.Has(At(seq).op.data())) AppendRecord(&out, At(seq));
        } else if (s.fileEventsOnly) {
            for (uint64_t seq = from; seq < g_ring.next; ++seq) {
                const char* op = At(seq).op.data();
                if (s.eventNames.Has(op) || s.fileCalls.Has(op)) AppendRecord(&out, At(seq));
            }
        } else {
            for (uint64_t seq = from; seq < g_ring.next; ++seq) AppendRecord(&out, At(seq));
        }
        // At the limit the file keeps the whole lines that fit and takes no more.
        size_t take = out.size();
        const uint64_t room = s.fileBytes < s.fileLimit ? s.fileLimit - s.fileBytes : 0;
        if (out.size() > room) {
            const size_t lastLine = room ? out.rfind('\n', size_t(room) - 1) : std::string::npos;
            take = lastLine == std::string::npos ? 0 : lastLine + 1;
            s.fileFull = true;
        }
        if (std::fwrite(out.data(), 1, take, s.file) != take || std::fflush(s.file) != 0 || std::ferror(s.file) ||
            s.fileFull)
            s.fileFailed = true;
        s.fileBytes += take;
    }
    g_ring.written = g_ring.next;
}

void ResetTrace() { HostTrace::Reset(); }
void ForgetOverlayTrace() { HostTrace::ForgetOverlay(); }
StandIn::Module g_traceModule("HostTrace", &ResetTrace, &ForgetOverlayTrace);
}  // namespace

namespace HostTrace {
Ring g_ring;

// Out of line, so that a record sets up no frame.
__attribute__((noinline, cold)) void MakeRoom() {
    if (!g_ring.records) SetCapacity(g_limit);
    // The file keeps everything: write out what the ring is about to drop.
    if (g_ring.next - g_ring.written >= g_ring.capacity) FlushToFile();
}

Value::Value(const char* v) : Value(std::string_view(v ? v : "(null)")) {}

Value::Value(std::string_view v) : kind(kText), len(uint32_t(v.size())), s(nullptr) { s = TraceData().texts.Intern(v); }

IdSlot g_idCache[size_t(1) << kIdCacheBits];

int64_t ObjectIdSlow(const void* v) {
    TraceState& st = TraceData();
    const ObjectEntry* entry = st.objects.FindOrAdd(v, &st.nextObject);
    CacheId(v, entry->id);
    return entry->id;
}

OpSite::OpSite(const char* prettyFunction) : info(InfoFor(NameFromSignature(prettyFunction))) { info->hostOp = true; }

// Event names are scene strings, seen by address until the overlay unloads.
OpInfo* EventInfo(const char* name) {
    TraceState& s = TraceData();
    if (!name) name = "(null)";
    auto it = s.eventCache.find(name);
    if (it != s.eventCache.end()) return it->second;
    OpInfo* info = InfoFor(name);
    // An event named as a host operation shares its info and its lines: an
    // events-only file leaves both out.
    if (!info->hostOp) s.eventNames.Add(info->name.data());
    s.eventCache.emplace(name, info);
    return info;
}

void ObjectCreated(const void* object) {
    if (!object || !g_ring.recording) return;
    TraceState& s = TraceData();
    s.objects.Set(object, ObjectEntry{s.nextObject++, true});
    CacheId(object, s.nextObject - 1);
}

void ObjectReleased(const void* object) {
    if (!g_ring.recording) return;
    TraceData().objects.Erase(object);
    const size_t at = IdSlotOf(object);
    for (IdSlot* slot : {&g_idCache[at], &g_idCache[at ^ 1]})
        if (slot->object == object) *slot = IdSlot{nullptr, 0};
}

void SetResult(std::string_view op, Value value) {
    auto it = TraceData().names.find(op);
    if (it == TraceData().names.end() || !it->second->hostOp) NoSuchOperation(op);
    it->second->hasResult = true;
    it->second->result = value;
}

void ClearResults() {
    for (OpInfo& info : TraceData().infos) info.hasResult = false;
}

const std::vector<TraceRecord>& Calls() {
    std::vector<TraceRecord>& out = TraceData().snapshot;
    out.clear();
    for (uint64_t seq = Oldest(); seq < g_ring.next; ++seq) out.push_back(At(seq));
    return out;
}

size_t Count(std::string_view op) {
    auto it = TraceData().names.find(op);
    if (it == TraceData().names.end() || !it->second->hostOp) NoSuchOperation(op);
    return size_t(it->second->count);
}

size_t EventCount(std::string_view name) {
    auto it = TraceData().names.find(name);
    return it == TraceData().names.end() ? 0 : size_t(it->second->count);
}

bool IsOperation(std::string_view op) {
    auto it = TraceData().names.find(op);
    return it != TraceData().names.end() && it->second->hostOp;
}

std::vector<std::string> Operations() {
    std::vector<std::string> out;
    for (const OpInfo& info : TraceData().infos)
        if (info.hostOp) out.emplace_back(info.name);
    return out;
}

const TraceRecord* Last(std::string_view op, size_t skip) {
    for (uint64_t seq = g_ring.next; seq > Oldest(); --seq)
        if (At(seq - 1).op == op && skip-- == 0) return &At(seq - 1);
    return nullptr;
}

void BeginFrame(uint32_t frame) {
    FlushToFile();
    g_ring.frame = frame;
}

uint32_t CurrentFrame() { return g_ring.frame; }

bool OpenFile(const std::string& path, bool eventsOnly, const std::vector<std::string>& keptCalls) {
    CloseFile();
    TraceState& s = TraceData();
    s.fileCalls.Clear();
    if (eventsOnly) {
        for (const std::string& name : keptCalls) {
            auto it = s.names.find(name);
            if (it == s.names.end() || !it->second->hostOp) NoSuchOperation(name);
            s.fileCalls.Add(it->second->name.data());
        }
    }
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    s.file = f;
    s.fileEventsOnly = eventsOnly;
    s.fileFailed = false;
    s.fileFull = false;
    s.fileBytes = 0;
    g_ring.written = g_ring.next;
    return true;
}

bool Flush() {
    FlushToFile();
    return !TraceData().fileFailed;
}

bool CloseFile() {
    TraceState& s = TraceData();
    if (!s.file) return !s.fileFailed;
    FlushToFile();
    if (std::fclose(s.file) != 0) s.fileFailed = true;
    s.file = nullptr;
    return !s.fileFailed;
}

void StartDigest() {
    TraceState& s = TraceData();
    FlushToFile();
    s.digest.Start();
    s.digestOn = true;
}

Digest CurrentDigest() {
    TraceState& s = TraceData();
    FlushToFile();
    return s.digest.Result();
}

std::string Digest::Line() const {
    char line[64];
    std::snprintf(line, sizeof line, "%016llx%016llx %llu\n", static_cast<unsigned long long>(sum[0]),
                  static_cast<unsigned long long>(sum[1]), static_cast<unsigned long long>(records));
    return line;
}

void SetFileLimit(uint64_t bytes) { TraceData().fileLimit = bytes ? bytes : kDefaultFileLimit; }

uint64_t FileLimit() { return TraceData().fileLimit; }

bool FileFull() { return TraceData().fileFull; }

void SetMemoryLimit(size_t records) {
    FlushToFile();
    g_limit = records ? records : kDefaultLimit;
    SetCapacity(g_limit);
}

void SetRecording(bool on) {
    if (on == g_ring.recording) return;
    // Objects made or released while off were not told: no address is trusted.
    ClearIdCache();
    TraceData().objects.Clear();
    g_ring.recording = on;
}

bool Recording() { return g_ring.recording; }

void Reset() {
    TraceState& s = TraceData();
    FlushToFile();
    g_ring.recording = true;
    g_limit = kDefaultLimit;
    if (g_ring.capacity != g_limit) SetCapacity(g_limit);
    g_ring.next = g_ring.written = 0;
    g_ring.slot = 0;
    g_ring.frame = 0;
    s.snapshot.clear();
    ClearIdCache();
    for (OpInfo& info : s.infos) {
        info.count = 0;
        info.hasResult = false;
    }
    s.eventCache.clear();
    s.texts.Clear();
    s.objects.Clear();
    s.nextObject = 1;
    s.digestOn = false;
}

void ForgetOverlay() {
    TraceState& s = TraceData();
    s.eventCache.clear();
    ClearIdCache();
    s.objects.RetainIf([](const ObjectEntry& e) { return e.created; });
}
}  // namespace HostTrace
