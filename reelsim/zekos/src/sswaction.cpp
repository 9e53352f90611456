// The ssw action interpreter: the subset of the vector-animation bytecode
// that movies use (arithmetic on floats, variables, properties, frame control,
// functions, a few built-ins and FSCommand).
#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "zekos/src/sswinternal.h"

namespace {

// Runs a movie's action bytecode as a stack machine over the movie's own bytes. sswRunQueuedAction
// and sswRunClipEvent start a block through RunBlock; Run then takes one record after another, and
// a function call enters Run again with a fresh Ctx and operand stack but the same record budget.
// Names lead to properties, child objects or variables, and each movie keeps its variables and
// function definitions in one cell table. The program's variable calls work on that same table, so
// sswActionMemoryInit must have set it up before any of them or any block runs.
constexpr int kStack = 16;
constexpr int kRegisters = 64;
// A block runs at depth 0 and CallFunction refuses depth 16, so at most 15 calls can be nested.
constexpr int kMaxCallDepth = 16;
// Room for 16 parameters at three cells each (owner, name, value); CallFunction's loop stops at 16
// parameters to match, so change the two together.
constexpr int kLocalCells = 48;
// Records one block may run (its calls included): a movie that loops for ever
// fails its block instead of holding the program.
constexpr uint32_t kMaxRecords = 100000;
// RunBlock reads this when a block starts, so a new limit does not touch a block already running.
uint32_t g_maxRecords = kMaxRecords;

// Shared by every movie: the interpreter is single-threaded for the whole program.
struct Shared {
    // Calls do not save or restore these: a function that writes a register changes what its
    // caller, and the next block, reads from it.
    ActionValue registers[kRegisters];
    // Written by the return action (0x3E) and pushed onto the caller's stack by Call once the body
    // has ended.
    ActionValue returned;
    // Refilled only by sswRunClipEvent for events with bit 0x2 or 0x400000; other blocks see the
    // keys of that last scan, not the present ones.
    int keysDown[16];
    int keyCount;
    // Joined strings point into this buffer instead of owning their text, so the next join also
    // changes what an earlier result reads.
    char concat[16];
    uint32_t random;
};
Shared g;

// The position in this list is the property number: PropertyIndex returns it, GetProperty and
// SetProperty switch on it, and actions 0x22 and 0x23 carry it on the stack. Reordering the names
// would break all of these. Only numbers 0 to 10 get past the callers' checks, and not each of
// those can be read or written.
const char* const kProperties[22] = {"_x",       "_y",       "_xscale",      "_yscale",     "_currentframe",
                                     "_totalframes", "_alpha", "_visible",   "_width",      "_height",
                                     "_rotation", "_target", "_framesloaded", "_name",     "_droptarget",
                                     "_url",     "_highquality", "_focusrect", "_soundbuftime", "_quality",
                                     "_xmouse",  "_ymouse"};

// Returns -1 so that callers can write "return Fail(...)"; a negative result passes up through
// Call and Run and ends the whole block, nested calls included.
int Fail(const char* what) {
    std::printf("ssw action: %s\n", what);
    return -1;
}

ActionValue Undefined() {
    ActionValue v;
    v.type = kValUndefined;
    v.u = 0;
    return v;
}
ActionValue Number(float f) {
    ActionValue v;
    v.type = kValNumber;
    v.f = f;
    return v;
}
// Writes the value as a float first and sets the type afterwards, so the type given must be one
// whose value is read from f.
ActionValue Make(int32_t type, float f) {
    ActionValue v = Number(f);
    v.type = type;
    return v;
}
// Keeps the pointer only; the text must live as long as the value can be read.
ActionValue String(const char* s) {
    ActionValue v;
    v.type = kValString;
    v.s = s;
    return v;
}
ActionValue Object(SswObject* o) {
    ActionValue v;
    v.type = kValObject;
    v.o = o;
    return v;
}

// An integer handed back by a variable callback counts as its number.
float Num(const ActionValue& v) { return v.type == kValInteger ? float(v.i) : v.f; }
// A number cut toward zero; values beyond the 32-bit range (and NaN) are held at its ends.
int32_t ToInt(float f) {
    // NaN is the one value that differs from itself; it becomes 0.
    if (!(f == f)) return 0;
    // 2147483520 is the largest float below 2^31, so it and everything above go to the top end.
    // Without these limits the cast of an outlying float would be undefined.
    if (f >= 2147483520.0f) return 2147483647;
    if (f <= -2147483648.0f) return int32_t(-2147483647 - 1);
    return int32_t(f);
}

// State of one running body. Every call gets its own, so a callee cannot reach its caller's
// operand stack. The target differs from self only while action 0x52 makes its call, and locals
// are set only for functions defined by record 0x9B.
struct Ctx {
    SswMovie* m;
    SswObject* self;
    SswObject* target;
    bool global;       // the target is _global (top-level variables)
    uint32_t pool;     // ConstantPool data, 0 for none
    SswVarTable* locals;
    uint32_t blockStart, blockEnd;
    int depth;
    uint32_t* budget;  // records left for the whole block
    ActionValue stack[kStack];
    int sp;

    // A push onto a full stack is dropped without an error.
    void Push(const ActionValue& v) {
        if (sp < kStack) stack[sp++] = v;
    }
    // A pop from an empty stack leaves v as it was, which is why callers set their values to
    // Undefined first.
    void Pop(ActionValue& v) {
        if (sp > 0) v = stack[--sp];
    }
};

// Declared ahead because the two call each other: Run reaches CallFunction through Call, and
// CallFunction runs the body with Run.
int Run(Ctx& c, uint32_t pos);

// Variable table ------------------------------------------------------------

// The value cell of owner's variable `name`, or null.
ActionValue* FindVar(SswVarTable* t, SswObject* owner, const char* name) {
    if (!t || !name) return nullptr;
    // Entries have two lengths: a variable takes 3 cells (owner, name, value), a function 6. The
    // type of cell 1 tells them apart, so a walk must start at cell 0 and step by the right
    // length. With a function first and a variable next, i goes 0, 6, 9.
    for (uint32_t i = 0; i + 2 < t->used;) {
        ActionValue* e = &t->cells[i];
        if (e[1].type == kValName) {
            if (e[0].o == owner && e[1].s && std::strcmp(e[1].s, name) == 0) return &e[2];
            i += 3;
        } else {
            i += 6;
        }
    }
    return nullptr;
}

int TypeForCallback(const ActionValue& v) {
    switch (v.type) {
    case kValNumber: return 2;
    case kValString: return 3;
    case kValInteger: return 1;
    default: return 0;
    }
}

// Appends without looking for an existing entry, so callers search first; FindVar would return the
// older of two equal names. The name pointer is stored, not copied, and must outlive the table.
ActionValue* CreateVar(SswMovie* m, SswVarTable* t, SswObject* owner, const char* name, ActionValue value) {
    if (t->used + 3 > t->capacity) return Fail("no room for a variable"), nullptr;
    // Only top-level variables (no owner) are offered to the program. The callback sees the name
    // with the starting value and may replace both type and value before the cell is written; a
    // type outside 1 to 3 keeps the starting value.
    if (!owner && m->callback) {
        SswTypedValue tv;
        tv.name = name;
        tv.type = TypeForCallback(value);
        if (tv.type == 3)
            tv.value.s = value.s;
        else if (tv.type == 1)
            tv.value.i = value.i;
        else
            tv.value.f = value.f;
        m->callback(m, &tv);
        if (tv.type == 2)
            value = Number(tv.value.f);
        else if (tv.type == 3)
            value = String(tv.value.s);
        else if (tv.type == 1)
            value.type = kValInteger, value.i = tv.value.i;
    }
    ActionValue* e = &t->cells[t->used];
    e[0] = Object(owner);
    e[1].type = kValName;
    e[1].s = name;
    e[2] = value;
    t->used += 3;
    // Each cell counts as 8 bytes here, so a variable adds 24, whatever the size of ActionValue.
    m->actions->bytesUsed += 3 * 8;
    return &e[2];
}

SswVarTable* Table(SswMovie* m) { return &m->actions->table; }

// Properties -------------------------------------------------------------------

int PropertyIndex(const char* name) {
    for (int i = 0; i < 22; ++i)
        if (std::strcmp(name, kProperties[i]) == 0) return i;
    return -1;
}

int GetProperty(SswMovie* m, SswObject* o, int index, float* out) {
    if (!o) return Fail("property of no object");
    switch (index) {
    case 0: sswGetX(m, o, out); return 0;
    case 1: sswGetY(m, o, out); return 0;
    case 2: sswGetXScale(m, o, out); return 0;
    case 3: sswGetYScale(m, o, out); return 0;
    case 4: *out = float(o->frame); return 0;
    case 6: sswGetAlpha(m, o, out); return 0;
    case 7: {
        int v = 0;
        sswIsVisible(m, o, &v);
        *out = float(v);
        return 0;
    }
    case 10: sswGetRotation(m, o, out); return 0;
    default: return Fail("property cannot be read");
    }
}

int SetProperty(SswMovie* m, SswObject* o, int index, float v) {
    if (!o) return Fail("property of no object");
    switch (index) {
    case 0: sswSetX(m, o, v); return 0;
    case 1: sswSetY(m, o, v); return 0;
    case 2: sswSetXScale(m, o, v); return 0;
    case 3: sswSetYScale(m, o, v); return 0;
    case 6: sswSetAlpha(m, o, v); return 0;
    case 7: sswMovieSetVisible(m, o, ToInt(v) != 0); return 0;
    case 10: sswSetRotation(m, o, v); return 0;
    default: return Fail("property cannot be written");
    }
}

// Names ----------------------------------------------------------------------------

// Where a name leads: a property, an existing variable, or nothing.
struct Resolved {
    int property = -1;
    ActionValue* var = nullptr;
};

// Search order: property names, then the running function's locals, then the target's variables,
// then the top-level ones. The name must not be null. An underscore name missing from the property
// list goes on as an ordinary variable name.
Resolved ResolveName(Ctx& c, SswObject* target, bool global, const char* name) {
    Resolved r;
    if (name[0] == '_') {
        r.property = PropertyIndex(name);
        if (r.property >= 0) return r;
    }
    if (!global) {
        // Locals are stored with the function's own object as owner, so they can only match while
        // the name is asked of that same object.
        if (target == c.self && c.locals) r.var = FindVar(c.locals, target, name);
        if (!r.var) r.var = FindVar(Table(c.m), target, name);
    }
    if (!r.var) r.var = FindVar(Table(c.m), nullptr, name);
    return r;
}

int GetName(Ctx& c, const ActionValue& nameValue, SswObject* target, bool global) {
    if (nameValue.type != kValString || !nameValue.s) return Fail("variable name is no string");
    const char* name = nameValue.s;
    if (!global) {
        // A display object found under this name hides a property or variable of the same name.
        // Top-level lookups skip this step, having no object to start from.
        if (SswObject* o = sswFindObject(c.m, target, name)) {
            c.Push(Object(o));
            return 0;
        }
    }
    Resolved r = ResolveName(c, target, global, name);
    if (r.property >= 0) {
        if (r.property > 10) return Fail("property index beyond 10");
        float v = 0;
        if (GetProperty(c.m, target, r.property, &v) < 0) return -1;
        c.Push(Number(v));
        return 0;
    }
    // Reading an unknown name creates it with 0 and so uses up table space. The cell's content is
    // pushed, not the 0, because the callback may have supplied another value.
    if (!r.var) r.var = CreateVar(c.m, Table(c.m), global ? nullptr : target, name, Number(0));
    if (!r.var) return -1;
    c.Push(*r.var);
    return 0;
}

// An existing variable is overwritten where ResolveName finds it, so a name known only at top
// level changes there even when an object sets it. A new name is created on the target, or at top
// level when global is set.
int SetName(Ctx& c, const ActionValue& nameValue, const ActionValue& value, SswObject* target, bool global) {
    if (nameValue.type != kValString || !nameValue.s) return Fail("variable name is no string");
    Resolved r = ResolveName(c, target, global, nameValue.s);
    if (r.property >= 0) {
        if (r.property > 10) return Fail("property index beyond 10");
        return SetProperty(c.m, target, r.property, Num(value));
    }
    if (r.var) {
        *r.var = value;
        return 0;
    }
    return CreateVar(c.m, Table(c.m), global ? nullptr : target, nameValue.s, value) ? 0 : -1;
}

// An object reference gives that object; _global gives the top-level variables.
int TargetOf(const ActionValue& v, SswObject** target, bool* global) {
    // The comma chain sets both outputs and yields 0. An object value holding null does not pass
    // and ends in the failure below.
    if (v.type == kValObject && v.o) return *target = v.o, *global = false, 0;
    if (v.type == kValGlobal) return *target = nullptr, *global = true, 0;
    return Fail("member of a value that is no object");
}

// Frames -------------------------------------------------------------------------------

int GotoByValue(Ctx& c, SswObject* o, const ActionValue& v) {
    if (v.type == kValNumber || v.type == kValInteger) return sswGotoFrame1(c.m, o, ToInt(Num(v)));
    if (v.type == kValString && v.s) return sswGotoLabel(c.m, o, v.s);
    return 0;
}

// Functions -----------------------------------------------------------------------------

ActionValue* FindFunction(SswMovie* m, uint16_t character, const char* name) {
    SswVarTable* t = Table(m);
    for (uint32_t i = 0; i + 2 < t->used;) {
        ActionValue* e = &t->cells[i];
        if (e[1].type == kValFuncName) {
            if (e[0].u == character && std::strcmp(e[1].s, name) == 0) return e;
            i += 6;
        } else {
            i += 3;
        }
    }
    return nullptr;
}

// All offsets count from the start of the movie's bytes. The name is an offset too, turned into
// text by SswText.
struct FunctionDef {
    uint32_t name;
    uint16_t params;
    uint16_t flags;
    uint32_t paramStart;
    uint32_t bodyStart;
    uint32_t bodySize;
};

// Reads both function records. 0x8E has an extra byte and a flag word after the parameter count,
// and a register byte before each parameter name. Example for 0x9B at offset 100: name "f" takes
// 100-101, the count 102-103, one parameter "x" 104-105, the body size 106-107, and the body
// starts at 108.
bool ParseDefinition(SswMovie* m, uint8_t code, uint32_t start, uint32_t end, FunctionDef* d) {
    SswReader r{m->data, start, end, 0, 0, false};
    d->name = r.String();
    d->params = r.U16();
    d->flags = 0;
    if (code == 0x8E) {
        r.U8();
        d->flags = r.U16();
    }
    d->paramStart = r.pos;
    for (int i = 0; i < d->params && !r.bad; ++i) {
        if (code == 0x8E) r.U8();
        r.String();
    }
    d->bodySize = r.U16();
    d->bodyStart = r.pos;
    // Compared by subtraction so that a large body size cannot wrap a sum; r.bad is tested first
    // because bodyStart means nothing after a failed read.
    if (r.bad || d->bodySize > m->dataSize - d->bodyStart) return false;
    return true;
}

// The caller's stack must hold the arguments with the first one on top, the count already popped.
// They move into registers (0x8E) or named locals (0x9B), and the result comes back through
// g.returned.
int CallFunction(Ctx& c, SswObject* target, ActionValue* entry, int argc) {
    if (c.depth + 1 >= kMaxCallDepth) return Fail("calls nested too deeply");
    uint8_t code = uint8_t(entry[5].u);
    FunctionDef d;
    if (!ParseDefinition(c.m, code, entry[3].u, c.m->dataSize, &d)) return Fail("damaged function");
    Ctx call{};
    call.m = c.m;
    call.self = target;
    call.target = target;
    // The body uses the constant pool that was in force where the function was defined, not the
    // caller's.
    call.pool = entry[4].type == kValString ? entry[4].u : 0;
    call.depth = c.depth + 1;
    // The same counter as the caller's, so recursion cannot gain extra records.
    call.budget = c.budget;
    call.blockStart = d.bodyStart;
    call.blockEnd = d.bodyStart + d.bodySize;
    ActionValue localCells[kLocalCells];
    SswVarTable locals{localCells, 0, kLocalCells};
    SswReader r{c.m->data, d.paramStart, c.m->dataSize, 0, 0, false};
    if (code == 0x8E) {
        // Each of these three flags, when set, takes the next register from 1 upward. Flags 0x140
        // put the root in register 1 and the global marker in register 2.
        int reg = 1;
        if (d.flags & 0x40) g.registers[reg++] = Object(c.m->root);
        if (d.flags & 0x80) g.registers[reg++] = Object(nullptr);
        if (d.flags & 0x100) g.registers[reg] = Make(kValGlobal, 0), g.registers[reg].u = 1, ++reg;
        for (int i = 0; i < d.params; ++i) {
            uint8_t n = r.U8();
            r.String();
            // A parameter with no matching argument stays undefined.
            ActionValue a = Undefined();
            if (i < argc) c.Pop(a);
            if (n < kRegisters) g.registers[n] = a;
        }
    } else {
        call.locals = &locals;
        for (int i = 0; i < d.params && i < 16; ++i) {
            uint32_t name = r.String();
            ActionValue a = Undefined();
            if (i < argc) c.Pop(a);
            if (r.bad) break;
            ActionValue* e = &localCells[locals.used];
            e[0] = Object(target);
            e[1].type = kValName;
            e[1].s = SswText(c.m, name);
            e[2] = a;
            locals.used += 3;
        }
    }
    // Arguments beyond the declared parameters are dropped, so they do not lie under the result on
    // the caller's stack.
    for (int i = d.params; i < argc; ++i) {
        ActionValue drop;
        c.Pop(drop);
    }
    if (d.bodySize == 0) return 0;
    return Run(call, d.bodyStart);
}

// A built-in or a function of the target's character, called by name.
int Call(Ctx& c, const char* name, SswObject* target, bool global) {
    ActionValue argc = Undefined(), a = Undefined();
    if (!name) return Fail("function name is no string");
    // A call on _global has no object of its own, so it acts on the running object and searches
    // that object's character for functions.
    SswObject* o = global ? c.self : target;
    if (!std::strcmp(name, "gotoAndPlay") || !std::strcmp(name, "gotoAndStop")) {
        c.Pop(argc);
        c.Pop(a);
        if (GotoByValue(c, o, a) < 0) return -1;
        if (name[6] == 'P') sswObjectPlay(c.m, o);
        c.Push(Undefined());
        return 0;
    }
    if (!std::strcmp(name, "stop") || !std::strcmp(name, "play")) {
        c.Pop(argc);
        if (name[0] == 's')
            sswObjectStop(c.m, o);
        else
            sswObjectPlay(c.m, o);
        c.Push(Undefined());
        return 0;
    }
    if (!std::strcmp(name, "getCode")) {
        c.Pop(argc);
        // The last key in the list wins. The list is filled in ascending code order, so with 13
        // and 38 held this gives 38, and 0 with none held.
        c.Push(Number(g.keyCount ? float(g.keysDown[g.keyCount - 1]) : 0.0f));
        return 0;
    }
    if (!std::strcmp(name, "isDown")) {
        c.Pop(argc);
        c.Pop(a);
        int code = ToInt(Num(a));
        bool down = false;
        for (int i = 0; i < g.keyCount; ++i) down |= g.keysDown[i] == code;
        c.Push(Number(down ? 1.0f : 0.0f));
        return 0;
    }
    if (!std::strcmp(name, "random")) {
        c.Pop(argc);
        // A linear congruential step, wrapping at 32 bits. The top 31 bits are scaled to 0..1:
        // from state 0 the state becomes 12345, the halved value 6172, and the result about
        // 0.0000029.
        g.random = g.random * 1103515245u + 12345u;
        c.Push(Number(float((g.random >> 1) & 0x7FFFFFFF) * (1.0f / 2147483648.0f)));
        // Values close to 2^31 round up when converted to float and would give exactly 1; they are
        // held at the largest float below it.
        if (c.stack[c.sp - 1].f >= 1.0f) c.stack[c.sp - 1].f = 0.99999994f;
        return 0;
    }
    ActionValue* f = o ? FindFunction(c.m, o->character, name) : nullptr;
    // An unknown function is no failure: its name becomes the result and the block goes on.
    if (!f) {
        c.Push(String(name));
        return 0;
    }
    c.Pop(argc);
    int n = ToInt(Num(argc));
    if (n < 0) n = 0;
    if (CallFunction(c, o, f, n) < 0) return -1;
    c.Push(g.returned);
    return 0;
}

int Define(Ctx& c, uint8_t code, uint32_t start, uint32_t end, uint32_t* next) {
    FunctionDef d;
    if (!ParseDefinition(c.m, code, start, end, &d)) return Fail("damaged function definition");
    // The body follows its definition record directly, so the parsed header must use up exactly
    // the record's length.
    if (d.bodyStart != end) return Fail("function definition of the wrong length");
    *next = d.bodyStart + d.bodySize;
    // Tested even when the name is already defined, because Run continues at this position in
    // either case.
    if (*next > c.blockEnd) return Fail("function body beyond its block");
    SswObject* owner = c.target ? c.target : c.self;
    const char* name = SswText(c.m, d.name);
    // The first definition stays. Blocks can run again, and without this test each pass would add
    // six more cells.
    if (!owner || FindFunction(c.m, owner->character, name)) return 0;
    SswVarTable* t = Table(c.m);
    if (t->used + 6 > t->capacity) return Fail("no room for a function");
    ActionValue* e = &t->cells[t->used];
    e[0].type = kValObject;
    e[0].u = owner->character;
    e[1].type = kValFuncName;
    e[1].s = name;
    e[2].type = kValFuncAddress;
    e[2].u = d.bodyStart;
    e[3].type = kValFuncBits;
    e[3].u = start;  // the definition's data, parsed again at each call
    if (c.pool) {
        // The type only marks that a pool is present. The value is an offset in u, so this cell
        // must not be read as text through s.
        e[4].type = kValString;
        e[4].u = c.pool;
    } else {
        e[4] = Undefined();
    }
    e[5].type = kValFuncCode;
    e[5].u = code;
    t->used += 6;
    c.m->actions->bytesUsed += 6 * 8;
    return 0;
}

// Strings in the pool differ in length, so entry n is reached by reading all the entries before
// it: index 2 takes three reads. Returns null for an index beyond the count or a damaged pool.
const char* PoolString(Ctx& c, uint32_t index) {
    SswReader r = SswReaderAt(c.m, c.pool);
    uint32_t count = r.U16();
    if (index >= count) return nullptr;
    uint32_t s = 0;
    for (uint32_t i = 0; i <= index; ++i) s = r.String();
    return r.bad ? nullptr : SswText(c.m, s);
}

// One record can hold several values, each a type byte followed by its data; they are pushed in
// order, so the last one ends on top.
int Push(Ctx& c, uint32_t start, uint32_t end) {
    SswReader r{c.m->data, start, end, 0, 0, false};
    while (r.pos < end) {
        uint8_t type = r.U8();
        ActionValue v = Undefined();
        switch (type) {
        case 0: v = String(SswText(c.m, r.String())); break;
        case 1: v = Number(FloatFromBits(r.U32())); break;
        // Types 2 and 3 carry no data and both push the undefined value.
        case 2: case 3: break;
        case 4: {
            uint8_t n = r.U8();
            if (n < kRegisters) v = g.registers[n];
            break;
        }
        case 5: v = Number(r.U8() ? 1.0f : 0.0f); break;
        case 6: {
            // The high half of the double is stored first: 1.0 comes as 0x3FF00000 and then 0. Two
            // declarators keep the reads in this order, which a single expression would not
            // guarantee.
            uint64_t hi = r.U32(), lo = r.U32();
            uint64_t bits = hi << 32 | lo;
            double d;
            std::memcpy(&d, &bits, 8);
            v = Number(float(d));
            break;
        }
        // Integers become floats, so beyond 2^24 not every value stays exact.
        case 7: v = Number(float(int32_t(r.U32()))); break;
        case 8: case 9: {
            uint32_t i = type == 8 ? r.U8() : r.U16();
            if (!c.pool) {
                v = Make(kValBool, 0);
            } else {
                const char* s = PoolString(c, i);
                if (!s) return Fail("constant beyond the pool");
                v = String(s);
            }
            break;
        }
        default: return Fail("unknown push type");
        }
        // Tested before the push, so a value cut short never reaches the stack.
        if (r.bad) return Fail("push beyond its record");
        c.Push(v);
    }
    return 0;
}

// The type of a decides: a number compares b as a number whatever its type, and two strings
// compare by text. Anything else needs the same type and the same bits. Run passes the top of the
// stack as a.
bool Equal(const ActionValue& a, const ActionValue& b) {
    if (a.type == kValNumber || a.type == kValInteger) return Num(b) == Num(a);
    if (a.type == kValString && b.type == kValString && a.s && b.s) return std::strcmp(a.s, b.s) == 0;
    return a.type == b.type && a.u == b.u;
}

// The offset counts from the record after the jump, where pos already stands. The sum is made in
// 64 bits so that a jump back past 0 stays negative. In a block starting at 100 with pos 120,
// offset -20 is accepted and -21 fails; the block's end itself is refused.
int Jump(Ctx& c, uint32_t& pos, int16_t offset) {
    int64_t to = int64_t(pos) + offset;
    if (to < c.blockStart || to >= c.blockEnd) return Fail("jump outside its block");
    pos = uint32_t(to);
    return 0;
}

int Run(Ctx& c, uint32_t pos) {
    SswMovie* m = c.m;
    for (;;) {
        if (pos >= c.blockEnd) return 0;  // a function body (or block) ends at its size
        // Tested before counting down: a budget of 100,000 lets that many records run and fails
        // the next. A budget that has failed must not be used again, since it has wrapped to its
        // largest value.
        if ((*c.budget)-- == 0) return Fail("block runs too long");
        SswReader r{m->data, pos, c.blockEnd, 0, 0, false};
        uint8_t code = r.U8();
        uint32_t start = r.pos, end = r.pos;
        // Codes from 0x80 carry a 16-bit length and data; lower codes are a single byte.
        if (code >= 0x80) {
            uint16_t len = r.U16();
            start = r.pos;
            if (r.bad || len > c.blockEnd - start) return Fail("action record beyond its block");
            end = start + len;
        }
        if (r.bad) return Fail("action record beyond its block");
        // Moved on before the action runs, because jumps and function definitions work from the
        // position after the record.
        pos = end;
        ActionValue a = Undefined(), b = Undefined(), v = Undefined();
        SswReader d{m->data, start, end, 0, 0, false};
        switch (code) {
        case 0x00: return 0;
        case 0x04: {
            SswObject* o = c.target;
            // The target is tested because its current frame is read here.
            if (o) sswGotoFrame1(m, o, o->frame + 1);  // a failing goto is ignored
            break;
        }
        case 0x06: sswObjectPlay(m, c.target); break;
        case 0x07: sswObjectStop(m, c.target); break;
        // The top of the stack is the right operand: pushing 7 and then 3 gives 4. An integer
        // supplied by the callback turns into a number, as Make stores a float.
        case 0x0B: c.Pop(a), c.Pop(b), c.Push(Make(b.type == kValInteger ? kValNumber : b.type, Num(b) - Num(a))); break;
        case 0x0C: c.Pop(a), c.Pop(b), c.Push(Make(b.type == kValInteger ? kValNumber : b.type, Num(b) * Num(a))); break;
        case 0x0D:
            c.Pop(a);
            if (Num(a) == 0.0f) return Fail("division by zero");
            c.Pop(b);
            c.Push(Make(b.type == kValInteger ? kValNumber : b.type, Num(b) / Num(a)));
            break;
        case 0x12:
            c.Pop(a);
            a.f = Num(a) == 0.0f ? 1.0f : 0.0f;
            if (a.type == kValInteger) a.type = kValNumber;
            c.Push(a);
            break;
        case 0x17: c.Pop(a); break;
        case 0x18:
            c.Pop(a);
            a.f = std::trunc(Num(a));
            if (a.type == kValInteger) a.type = kValNumber;
            c.Push(a);
            break;
        case 0x1C:
            c.Pop(a);
            if (a.type == kValString && a.s) {
                const char* n = a.s;
                SswObject* self = c.self;
                // These names are answered before GetName, so a variable with such a name cannot
                // be read through this action.
                if (!std::strcmp(n, "_root")) { c.Push(Object(m->root)); break; }
                if (!std::strcmp(n, "this")) { c.Push(Object(self)); break; }
                if (!std::strcmp(n, "_global")) { v = Object(self); v.type = kValGlobal; c.Push(v); break; }
                if (!std::strcmp(n, "_parent")) {
                    if (self && SswObj(m, self->parent)) c.Push(Object(SswObj(m, self->parent)));
                    break;
                }
                // Both stand for the running object. The method call that follows (0x52) then
                // reaches Call, where getCode, isDown and random are matched by name alone.
                if (!std::strcmp(n, "Key") || !std::strcmp(n, "key") || !std::strcmp(n, "Math")) {
                    c.Push(Object(self));
                    break;
                }
            }
            if (GetName(c, a, c.self, false) < 0) return -1;
            break;
        case 0x1D:
            // The value is on top and the name below it.
            c.Pop(a), c.Pop(b);
            if (SetName(c, b, a, c.self, false) < 0) return -1;
            break;
        case 0x22: {
            c.Pop(a), c.Pop(b);
            int index = ToInt(Num(a));
            if (index < 0 || index > 10) return Fail("property index beyond 10");
            float f = 0;
            // The path popped into b only clears the stack; the property is read from the current
            // target.
            if (GetProperty(m, c.target, index, &f) < 0) return -1;
            c.Push(Number(f));
            break;
        }
        case 0x23: {
            ActionValue path = Undefined();
            c.Pop(a), c.Pop(b), c.Pop(path);
            int index = ToInt(Num(b));
            if (index < 0 || index > 10) return Fail("property index beyond 10");
            if (SetProperty(m, c.target, index, Num(a)) < 0) return -1;
            break;
        }
        case 0x26: c.Pop(a); break;
        case 0x3D:
            c.Pop(a);
            // A name that is no string names no function: it goes back, as
            // an unknown name does.
            if (a.type != kValString || !a.s) {
                c.Push(a);
                break;
            }
            if (Call(c, a.s, c.self, false) < 0) return -1;
            break;
        // Ends only this Run; a caller goes on with its own next record.
        case 0x3E: c.Pop(g.returned); return 0;
        case 0x3F: {
            c.Pop(a), c.Pop(b);
            int ia = ToInt(Num(a)), ib = ToInt(Num(b));
            if (ia == 0) return Fail("modulo by zero");
            // The lowest integer modulo -1 overflows in C++; any integer modulo -1 is 0, so the
            // division is skipped. Otherwise the sign follows the left operand: -7 modulo 3 gives
            // -1.
            int rem = (ia == -1) ? 0 : ib % ia;
            c.Push(Make(b.type == kValInteger ? kValNumber : b.type, float(rem)));
            break;
        }
        case 0x40: c.Pop(a); break;
        case 0x42: {
            c.Pop(a);
            int n = ToInt(Num(a));
            // The count comes from the movie, so the loop is also held to the stack size; there
            // can be no more elements than that.
            for (int i = 0; i < n && i < kStack; ++i) c.Pop(b);
            break;
        }
        case 0x47:
            c.Pop(a), c.Pop(b);
            // Integers become numbers first, so that the type comparison below treats both kinds
            // alike.
            if (a.type == kValInteger) a = Number(Num(a));
            if (b.type == kValInteger) b = Number(Num(b));
            if (a.type == b.type) {
                if (a.type == kValNumber) {
                    c.Push(Number(b.f + a.f));
                } else if (a.type == kValString) {
                    // One buffer for all movies: 15 characters and the terminator.
                    std::snprintf(g.concat, sizeof g.concat, "%s%s", b.s ? b.s : "", a.s ? a.s : "");
                    c.Push(String(g.concat));
                } else {
                    c.Push(a);
                }
            } else if (a.type == kValNumber && b.type == kValString) {
                char tmp[16];
                // The number is cut to an integer before it is appended: "Level" and 3.7 give
                // "Level3". The text is built in tmp because b.s may itself point into g.concat.
                std::snprintf(tmp, sizeof tmp, "%s%d", b.s ? b.s : "", ToInt(a.f));
                std::memcpy(g.concat, tmp, sizeof tmp);
                c.Push(String(g.concat));
            } else {
                c.Push(a);
            }
            break;
        case 0x48: c.Pop(a), c.Pop(b), c.Push(Make(kValBool, Num(b) < Num(a) ? 1.0f : 0.0f)); break;
        case 0x49: case 0x66: c.Pop(a), c.Pop(b), c.Push(Make(kValBool, Equal(a, b) ? 1.0f : 0.0f)); break;
        case 0x4C:
            if (c.sp > 0) c.Push(c.stack[c.sp - 1]);
            break;
        case 0x4E: {
            c.Pop(a), c.Pop(b);
            SswObject* t;
            bool global;
            if (TargetOf(b, &t, &global) < 0) return -1;
            if (GetName(c, a, t, global) < 0) return -1;
            break;
        }
        case 0x4F: {
            ActionValue obj = Undefined();
            // From the top down: value, member name, object.
            c.Pop(a), c.Pop(b), c.Pop(obj);
            SswObject* t;
            bool global;
            if (TargetOf(obj, &t, &global) < 0) return -1;
            if (SetName(c, b, a, t, global) < 0) return -1;
            break;
        }
        case 0x50: c.Pop(a), a.f = Num(a) + 1, a.type = a.type == kValInteger ? kValNumber : a.type, c.Push(a); break;
        case 0x51: c.Pop(a), a.f = Num(a) - 1, a.type = a.type == kValInteger ? kValNumber : a.type, c.Push(a); break;
        case 0x52: {
            c.Pop(a), c.Pop(b);
            SswObject* t;
            bool global;
            if (TargetOf(b, &t, &global) < 0) return -1;
            if (a.type != kValString || !a.s) {
                c.Push(a);
                break;
            }
            c.target = t;
            int rc = Call(c, a.s, t, global);
            // Put back before the result is tested, so the records after the call act on the
            // running object again.
            c.target = c.self;
            if (rc < 0) return -1;
            break;
        }
        case 0x60: case 0x61: case 0x63: case 0x64: {
            c.Pop(a), c.Pop(b);
            int32_t ia = ToInt(Num(a)), ib = ToInt(Num(b)), rv;
            if (code == 0x60) rv = ib & ia;
            else if (code == 0x61) rv = ib | ia;
            else if (code == 0x63) rv = int32_t(uint32_t(ib) << (ia & 31));
            else rv = ib >> (ia & 31);
            c.Push(Make(b.type == kValInteger ? kValNumber : b.type, float(rv)));
            break;
        }
        case 0x67: c.Pop(a), c.Pop(b), c.Push(Make(kValBool, Num(b) > Num(a) ? 1.0f : 0.0f)); break;
        case 0x81: {
            uint16_t f = d.U16();
            // Unlike the next-frame action (0x04), a goto that fails here ends the block.
            if (d.bad || sswGotoFrame(m, c.target, f) < 0) return Fail("goto failed");
            break;
        }
        case 0x83: {
            uint32_t url = d.String(), target = d.String();
            if (d.bad) return Fail("damaged address");
            const char* u = SswText(m, url);
            // The prefix has 10 characters, so a length of 11 asks for at least one character of
            // command. "FSCommand:quit" queues "quit" with the record's second string as argument;
            // other addresses are passed over.
            if (std::strlen(u) >= 11 && std::strncmp(u, "FSCommand:", 10) == 0)
                sswQueueCommand(m, u + 10, SswText(m, target));
            break;
        }
        case 0x87: {
            uint8_t n = d.U8();
            // Copies the top value and leaves it on the stack.
            if (n < kRegisters && c.sp > 0) g.registers[n] = c.stack[c.sp - 1];
            break;
        }
        // Only the position is kept; PoolString reads the entries when a push asks for one.
        // Functions defined from here on remember this pool.
        case 0x88: c.pool = start; break;
        case 0x8C: {
            uint32_t s = d.String();
            if (d.bad || sswGotoLabel(m, c.target, SswText(m, s)) < 0) return Fail("goto label failed");
            break;
        }
        case 0x8E: case 0x9B: {
            uint32_t next;
            if (Define(c, code, start, end, &next) < 0) return -1;
            // Steps over the body, which would otherwise run at once as part of the block.
            pos = next;
            break;
        }
        case 0x96:
            if (Push(c, start, end) < 0) return -1;
            break;
        case 0x99: {
            int16_t off = int16_t(d.U16());
            if (d.bad || Jump(c, pos, off) < 0) return -1;
            break;
        }
        case 0x9D: {
            int16_t off = int16_t(d.U16());
            if (d.bad) return Fail("damaged branch");
            // The condition is popped whether or not the branch is taken.
            c.Pop(a);
            if (Num(a) != 0.0f && Jump(c, pos, off) < 0) return -1;
            break;
        }
        case 0x9F: {
            uint8_t flags = d.U8();
            c.Pop(a);
            if (GotoByValue(c, c.target, a) < 0) return -1;
            if (flags & 1) sswObjectPlay(m, c.target);
            break;
        }
        default: {
            char what[48];
            std::snprintf(what, sizeof what, "unsupported action 0x%02X", code);
            return Fail(what);
        }
        }
    }
}

// Starts a block with an empty stack, no pool and no locals. The budget lives in this frame and
// nested calls share it by pointer, which holds because they all end before the return.
int RunBlock(SswMovie* m, SswObject* o, uint32_t start, uint32_t end) {
    if (!m || !o) return Fail("no movie or object");
    Ctx c{};
    c.m = m;
    c.self = c.target = o;
    c.blockStart = start;
    c.blockEnd = end;
    uint32_t budget = g_maxRecords;
    c.budget = &budget;
    return Run(c, start);
}

}  // namespace

// Clears registers, keys, the joined string and the random state; the limit set by
// sswSetBlockBudget stays.
void sswResetShared() { g = Shared{}; }

void sswSetBlockBudget(uint32_t records) { g_maxRecords = records ? records : kMaxRecords; }

void sswActionMemoryInit(SswMovie* m) {
    std::memset(static_cast<void*>(m->actions), 0, sizeof *m->actions);
    m->actions->bytesUsed = 4;
    // Must follow the memset, which would clear it. The table points into the same structure, so
    // moving that memory would leave it pointing at the old place.
    m->actions->table = SswVarTable{m->actions->store, 0, kVariableCells};
}

// The positions are offsets into the movie's bytes, tested here before any record is read.
int sswRunQueuedAction(SswMovie* m, SswObject* o, uint16_t, uint32_t reader, uint32_t end) {
    if (!m || reader > end || end > m->dataSize) return Fail("no action block");
    return RunBlock(m, o, reader, end);
}

int sswRunClipEvent(SswMovie* m, SswObject* o, uint32_t reader, uint32_t size, uint32_t events) {
    // Only events with one of these two bits refresh the key list; the others leave the last scan
    // in place for isDown and getCode.
    if (events & (0x2 | 0x400000)) {
        static const int kCodes[] = {8, 13, 37, 38, 39, 40, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57};
        g.keyCount = 0;
        for (int code : kCodes)
            if (sswIsKeyDown(m, code) && g.keyCount < 16) g.keysDown[g.keyCount++] = code;
    }
    // Bit 0x40 or 0x80 runs the block on every call. The two key-scanning bits alone run it only
    // while at least one listed key is held; otherwise the call succeeds without running anything.
    bool run = (events & (0x40 | 0x80)) || ((events & (0x2 | 0x400000)) && g.keyCount > 0);
    if (!run) return 0;
    return RunBlock(m, o, reader, reader + size);
}

// Top-level variables for the program --------------------------------------------------

namespace {
ActionValue* TopVar(SswMovie* m, const char* name) { return FindVar(&m->actions->table, nullptr, name); }
ActionValue* MakeTop(SswMovie* m, const char* name, ActionValue v) {
    return CreateVar(m, &m->actions->table, nullptr, name, v);
}
// Only numbers, strings and integers can be handed to the program. Other types, such as an object
// or the result of a comparison, give -1 and leave the output's type and value alone.
int Fill(const ActionValue& v, SswTypedValue* out) {
    switch (v.type) {
    case kValNumber: out->type = 2, out->value.f = v.f; return 0;
    case kValString: out->type = 3, out->value.s = v.s; return 0;
    case kValInteger: out->type = 1, out->value.i = v.i; return 0;
    default: return -1;
    }
}
}  // namespace

int sswSetVariable(SswMovie* m, const SswTypedValue* tv) {
    if (!m || !tv || !tv->name) return -1;
    ActionValue v;
    switch (tv->type) {
    // Integers are stored as floats: 16777217 becomes 16777216, and reading the variable back
    // gives type 2, not 1.
    case 1: v = Number(float(tv->value.i)); break;
    case 2: v = Number(tv->value.f); break;
    case 3: v = String(tv->value.s); break;
    default: return -1;
    }
    ActionValue* var = TopVar(m, tv->name);
    if (!var) return MakeTop(m, tv->name, Number(0)) ? 0 : -1;
    *var = v;
    return 0;
}

int sswGetVariable(SswMovie* m, SswTypedValue* tv) {
    if (!m || !tv || !tv->name) return -1;
    ActionValue* var = TopVar(m, tv->name);
    if (!var) {
        // A missing variable is no error and is not created: the caller gets 0 with type 0.
        tv->type = 0;
        tv->value.i = 0;
        return 0;
    }
    return Fill(*var, tv);
}

int sswGetVariableAt(SswMovie* m, int n, SswTypedValue* tv) {
    if (!m || !tv || n < 0) return -1;
    SswVarTable* t = &m->actions->table;
    for (uint32_t i = 0; i + 2 < t->used;) {
        ActionValue* e = &t->cells[i];
        if (e[1].type == kValName) {
            // Only ownerless entries count down n, because the left test short-circuits; index 0
            // is thus the oldest top-level variable.
            if (!e[0].o && n-- == 0) {
                tv->name = e[1].s;
                // The name is already set when this gives -1 for a type the program cannot take,
                // so -1 does not always mean the end of the list.
                return Fill(e[2], tv);
            }
            i += 3;
        } else {
            i += 6;
        }
    }
    return -1;
}

int sswSetVariableInt(SswMovie* m, const char* name, int32_t value) {
    SswTypedValue tv{name, 1, {}};
    tv.value.i = value;
    if (!m || !name) return -1;
    // Creates a missing variable first, so that the call below finds it and stores the value over
    // anything the callback answered.
    if (!TopVar(m, name) && !MakeTop(m, name, Number(float(value)))) return -1;
    return sswSetVariable(m, &tv);
}
int sswSetVariableFloat(SswMovie* m, const char* name, float value) {
    SswTypedValue tv{name, 2, {}};
    tv.value.f = value;
    if (!m || !name) return -1;
    if (!TopVar(m, name) && !MakeTop(m, name, Number(value))) return -1;
    return sswSetVariable(m, &tv);
}
int sswSetVariableString(SswMovie* m, const char* name, const char* value) {
    SswTypedValue tv{name, 3, {}};
    // Only the pointer is stored, as with the name, so the program must keep both texts alive
    // while the movie can read the variable.
    tv.value.s = value;
    if (!m || !name) return -1;
    if (!TopVar(m, name) && !MakeTop(m, name, String(value))) return -1;
    return sswSetVariable(m, &tv);
}
