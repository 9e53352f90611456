/*
 * Supplies what the card games draw on: random numbers, a packaged archive, cloned layout nodes,
 * CSV tables, chips, bag slots and input. Drawing a clone appends a snapshot to one shared state,
 * which also holds node colours and the input mode; the CardKitControl functions read that state
 * back. The archive reads from a byte buffer kept beside it, so the two are always attached and
 * released in a fixed order. Parsed tables are read cell by cell, with null standing for a cell
 * that is not there.
 */
#include "host/Archive.h"
#include "host/Csv.h"
#include "host/GuideOverlay.h"
#include "host/InputState.h"
#include "host/ItemStore.h"
#include "host/Layout.h"
#include "host/NodeClone.h"
#include "host/PlayerMoney.h"
#include "host/SharedObject.h"
#include "host/Types.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

#include "host/Console.h"
#include "host/DiskFile.h"
#include "host/GameData.h"
#include "host/Random.h"
#include "host/Trace.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/CardKitControl.h"

// Both a recorded draw and a direct view of a clone are built here, so the two report the same
// fields in the same order.
struct CardKitAccess {
    static CardKitControl::CloneDraw View(const CSENodeClone* c) {
        return CardKitControl::CloneDraw{c->anim_, c->frame_, c->visible_, c->sx_, c->sy_, c->x_, c->y_, c->colour_};
    }
};

namespace {
struct CardKitState {
    std::vector<CardKitControl::CloneDraw> draws;
    size_t liveClones = 0;
    std::map<const CSENode*, uint32_t> nodeColours;
    int inputMode = 0;
};
// Built on first use, so it is ready even when another file's static initialisation calls in
// early.
CardKitState& State() {
    static CardKitState state;
    return state;
}
// The live count is carried across because surviving clones still decrement it when they are
// destroyed. Restarting at 0 with one clone alive would wrap the unsigned count to its maximum.
void ResetCardKit() {
    const size_t live = State().liveClones;
    State() = CardKitState();
    State().liveClones = live;  // clones belong to their holders
}
// The nodes were the overlay's layouts'.
void ForgetOverlay() { State().nodeColours.clear(); }
StandIn::Module g_module("CardKit", &ResetCardKit, &ForgetOverlay);
}  // namespace

// Recorded with its draw, which a test may fix. RandomInt(0) is the raw draw
// (31 bits), which callers test for parity; a bound below 0 gives 0.
int RandomInt(int n) {
    // A negative bound leaves the generator untouched, while the other two cases take one number
    // from it. With n = 6, a raw 20 gives 2.
    const int draw = n < 0    ? 0
                     : n == 0 ? int(GetRandomGenerator()->Next() & 0x7FFFFFFFu)
                              : int(GetRandomGenerator()->Next() % uint32_t(n));
    return HOST_RETURN(draw, n);
}

// --- the card-game package

CardArchive::CardArchive() {}
CardArchive::~CardArchive() {}

bool CardArchive::Open() {
    HOST_CALL();
    // The archive is attached to the old buffer, so it must be detached before assign may free or
    // overwrite those bytes. It also means a failed Open leaves the archive closed.
    Close();
    DiskFile file;
    if (!file.ReadAll(kDiscPath)) {
        HostError("card-game package %s could not be read", kDiscPath);
        return false;
    }
    bytes_.assign(file.Data(), file.Data() + file.Size());
    // The size test comes first, so Attach is never given a length cut short by the cast to 32
    // bits.
    if (bytes_.size() > UINT32_MAX || !archive_.Attach(bytes_.data(), uint32_t(bytes_.size()))) {
        bytes_.clear();
        return false;
    }
    return true;
}

void CardArchive::Close() {
    HOST_CALL();
    // Detach before clearing, or the archive would refer to bytes that are gone.
    archive_.Attach(nullptr, 0);
    bytes_.clear();
}

bool CardArchive::IsOpen() const { return archive_.IsAttached(); }

bool CardArchive::GetEntry(int entry, JobEntry* out, int flag) {
    HOST_CALL(entry, flag);
    if (!archive_.IsAttached()) {
        // A closed archive still writes an empty entry, so the caller does not go on with a stale
        // pointer.
        if (out) *out = JobEntry{nullptr, 0};
        return false;
    }
    return archive_.GetEntry(entry, out, flag);
}

// --- node clones

CSENodeClone::CSENodeClone(const CSENode* from)
    : anim_(from ? from->Animation() : 0), frame_(from ? from->Frame() : 0.0f) {
    // Raised here and lowered in the destructor, so the count is of objects, not of references to
    // them.
    ++State().liveClones;
    HostTrace::ObjectCreated(this);
}
CSENodeClone::~CSENodeClone() {
    --State().liveClones;
    HostTrace::ObjectReleased(this);
}
void CSENodeClone::SetFrame(float frame) { frame_ = frame; }
// The argument is inverted: 0 shows the clone and any other value hides it.
void CSENodeClone::SetVisible(int hide) { visible_ = hide == 0; }
void CSENodeClone::SetScale(float sx, float sy) {
    sx_ = sx;
    sy_ = sy;
}
void CSENodeClone::SetPosition(int x, int y) {
    x_ = x;
    y_ = y;
}
void CSENodeClone::SetColor(ColorArgb colour) { colour_ = colour.argb; }
void CSENodeClone::Update(float seconds) {
    HOST_CALL(this, seconds);
    // Animation runs at 30 frames a second, so 0.5 seconds adds 15 frames. The frame is not
    // wrapped or stopped at the animation's end.
    frame_ += seconds * 30.0f;
}
void CSENodeClone::Draw() {
    HOST_CALL(this, frame_, x_, y_);
    // Hidden clones are recorded too, with their visible flag, so a reader has to check it. The
    // list grows until ClearDraws or a module reset.
    State().draws.push_back(CardKitAccess::View(this));
}

CseNodeRef CSENode_Clone(const CSENode* node) {
    HOST_CALL(node);
    if (!node) return CseNodeRef();
    return CseNodeRef(new CSENodeClone(node));
}

void CSENode_SetColor(CSENode* node, ColorArgb colour) {
    HOST_CALL(static_cast<const void*>(node), colour.argb);
    // Keyed by address, so an entry must not outlive its node: a later node at the same address
    // would inherit the colour.
    if (node) State().nodeColours[node] = colour.argb;
}

float TextRenderer_TextWidthF(const char* text) {
    // The stand-in's font: 8 pixels a character.
    return text ? 8.0f * float(std::strlen(text)) : 0.0f;
}

// --- CSV tables

namespace {
// A line holding only a comma is not blank, since it makes two empty cells.
bool IsBlankRow(const std::vector<CsvCell>& row) { return row.size() == 1 && row[0].text.empty(); }
}  // namespace

CCsv::CCsv() {}
CCsv::~CCsv() {}

void CCsv::Clear() {
    rows_.clear();
    columns_ = 0;
}

// Walks the bytes once, building a row of cells and storing it at each line end. A false result
// means something was cut or dropped, but the rows stored up to then remain readable. The text
// a,"b,c" gives two cells, a and b,c.
bool CCsv::Parse(const void* data, uint32_t size) {
    HOST_CALL(data, size);
    Clear();
    if (!data) {
        if (size > 0) HostError("csv: no data for a table of %u bytes", size);
        return size == 0;
    }
    const char* p = static_cast<const char*>(data);
    const char* end = p + size;
    bool ok = true;
    int line = 1;
    std::vector<CsvCell> row(1);
    bool quoted = false, rowBad = false, tooMany = false;
    int rowLine = 1;
    auto finishRow = [&]() {
        // Skipped rows take no index, so a table row number can differ from its line number in the
        // file.
        if (rowBad || IsBlankRow(row)) {
            row.assign(1, CsvCell());
            rowBad = false;
            return;
        }
        // The first row kept fixes the column count. After a three-cell row, a row of five is
        // reported and cut to three, while a row of two is stored short.
        if (rows_.empty()) {
            if (int(row.size()) > kMaxColumns) {
                HostError("csv: line %d has %zu cells, at most %d are read", rowLine, row.size(), kMaxColumns);
                ok = false;
                row.resize(kMaxColumns);
            }
            columns_ = int(row.size());
        } else if (int(row.size()) > columns_) {
            HostError("csv: line %d has %zu cells, the table has %d columns", rowLine, row.size(), columns_);
            ok = false;
            row.resize(size_t(columns_));
        }
        if (int(rows_.size()) >= kMaxRows) {
            // Reported once, however many rows follow.
            if (!tooMany) HostError("csv: more than %d rows, line %d and after are dropped", kMaxRows, rowLine);
            tooMany = true;
            ok = false;
        } else {
            rows_.push_back(std::move(row));
        }
        // The row was moved from or is finished with, and the loop relies on row.back(), so it
        // must hold one empty cell again.
        row.assign(1, CsvCell());
    };
    while (p < end) {
        const char c = *p++;
        if (quoted) {
            if (c == '"') {
                // Inside quotes a doubled quote stands for one: "a""b" reads as a"b.
                if (p < end && *p == '"') {
                    row.back().text.push_back('"');
                    ++p;
                } else {
                    quoted = false;
                }
            } else {
                // A line break inside quotes is cell text. It raises line but not rowLine, so
                // errors still name the line where the row began.
                if (c == '\n') ++line;
                row.back().text.push_back(c);
            }
            continue;
        }
        if (c == '"') {
            // A quote opens a field only at its start; elsewhere it is text.
            if (row.back().text.empty())
                quoted = true;
            else
                row.back().text.push_back(c);
        } else if (c == ',') {
            row.emplace_back();
        } else if (c == '\r') {
            // In a CR LF pair the LF ends the row; a lone CR ends it by itself.
            if (p < end && *p == '\n') continue;
            finishRow();
            rowLine = ++line;
        } else if (c == '\n') {
            finishRow();
            rowLine = ++line;
        } else if (c == '\0') {
            HostError("csv: line %d holds a zero byte; the rest of the table is dropped", line);
            ok = false;
            rowBad = true;
            break;
        } else {
            row.back().text.push_back(c);
        }
    }
    if (quoted) {
        HostError("csv: line %d opens a quote that never closes; the row is dropped", rowLine);
        ok = false;
        rowBad = true;
    }
    // Stores a last line that has no line break. After a final line break the row is blank and is
    // skipped.
    finishRow();
    return ok;
}

// Null covers both an index outside the table and a cell missing from a short row. The pointer
// lasts until the next Parse or Clear.
const CsvCell* CCsv::GetCell(int column, int row) const {
    HOST_CALL(column, row);
    if (row < 0 || row >= int(rows_.size()) || column < 0) return nullptr;
    const std::vector<CsvCell>& r = rows_[size_t(row)];
    if (column >= int(r.size())) return nullptr;
    return &r[size_t(column)];
}

// A null or blank cell is 0 without an error. " 1.5 " reads as 1.5, while "12abc" is reported and
// gives 0.
float CsvCell_ToFloat(const CsvCell* cell) {
    if (!cell) return 0.0f;
    const char* s = cell->text.c_str();
    while (*s == ' ' || *s == '\t') ++s;
    if (!*s) return 0.0f;
    char* rest = nullptr;
    // strtof sets errno on a range error but does not clear it on success, so an old value would
    // fail a good cell.
    errno = 0;
    const float v = std::strtof(s, &rest);
    while (rest && (*rest == ' ' || *rest == '\t')) ++rest;
    // The finite test is needed because strtof accepts words such as "inf" and "nan".
    if (rest == s || (rest && *rest) || errno == ERANGE || !std::isfinite(v)) {
        HostError("csv: cell \"%.40s\" is not a number", cell->text.c_str());
        return 0.0f;
    }
    return v;
}

// --- chips, session, totals, items

int GetCasinoChips(GameRecord* player) {
    HOST_CALL();
    return player ? player->S32(CasinoChips::kChips) : 0;
}

void SetCasinoChips(GameRecord* player, int chips, int cap) {
    HOST_CALL(chips, cap);
    if (!player) return;
    // A negative cap counts as 0, and the chips are then held to 0..cap: 500 chips with a cap of
    // 300 stores 300.
    if (cap < 0) cap = 0;
    player->SetS32(CasinoChips::kChips, chips < 0 ? 0 : chips > cap ? cap : chips);
}



int ItemBag_GetSlotCount(GameRecord*, int) { return ItemStore::kBagSlots; }
// Gives 0 for an occupied slot and -1 for an empty one, a bad index or a null store.
int ItemBag_GetSlotState(GameRecord* store, int bag, int slot) {
    if (!store || slot < 0 || slot >= ItemStore::kBagSlots) return -1;
    return GetItemBag(store, bag).SlotCount(slot) > 0 ? 0 : -1;
}
int ItemBag_GetItemId(GameRecord* store, int bag, int slot) {
    if (!store || slot < 0 || slot >= ItemStore::kBagSlots) return 0;
    return GetItemBag(store, bag).SlotItem(slot);
}


void GuideOverlay_Commit(GuideOverlay* overlay) { HOST_CALL(static_cast<const void*>(overlay)); }
void GuideText_Draw(const char* label, const char* text, float x, float y) { HOST_CALL(label, text, x, y); }

namespace CardInput {
// Returns the mode it replaces, so a caller can put it back later.
int SwapMode(const InputState*, int mode) {
    const int previous = State().inputMode;
    State().inputMode = mode;
    return previous;
}
// Keeps bits 4 to 7 only: pressed 0x31 gives 0x30.
uint32_t DirectionPressed(const InputState* input) { return input ? input->pressed & 0xF0u : 0; }
uint32_t Pressed(const InputState* input) { return input ? input->pressed : 0; }
uint32_t Enabled(const InputState*) { return 0xFFFFFFFFu; }
}  // namespace CardInput

SharedObject::SharedObject(int kind) : kind_(kind) { HostTrace::ObjectCreated(this); }
SharedObject::~SharedObject() { HostTrace::ObjectReleased(this); }
void SharedObject::Update(float seconds) { HOST_CALL(this, seconds); }
void SharedObject::Draw() { HOST_CALL(this); }
void SharedObject::Start(int mode, float x, float y, float z) { HOST_CALL(this, mode, x, y, z); }
SharedObjectRef CreateSharedObject(int kind, int flag) {
    HOST_CALL(kind, flag);
    return SharedObjectRef(new SharedObject(kind));
}

namespace CardKitControl {
const std::vector<CloneDraw>& Draws() { return State().draws; }
void ClearDraws() { State().draws.clear(); }
size_t LiveClones() { return State().liveClones; }
CloneDraw View(const CSENodeClone* clone) { return CardKitAccess::View(clone); }
int InputMode() { return State().inputMode; }
uint32_t NodeColour(const CSENode* node) {
    auto it = State().nodeColours.find(node);
    // A node that was never coloured reads as opaque white, and find avoids adding an entry for
    // it.
    return it == State().nodeColours.end() ? 0xFFFFFFFFu : it->second;
}
}  // namespace CardKitControl
