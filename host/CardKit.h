// hostcore's services of the card games: the card-game package, the random
// draw of the card games, clones of layout nodes (card and cursor sprites),
// the CSV tables of the configuration pack, the player's casino chips, the
// casino session record the counter writes and the input words the card-game cursors read. Tests look inside through
// hostcore/control/CardKitControl.h.
#pragma once
#include <boost/shared_ptr.hpp>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/CasinoSession.h"
#include "host/GameRecords.h"
#include "host/ItemWindow.h"
#include "host/JobKit.h"
#include "host/Layout.h"
#include "host/Types.h"

class GameRecord;

// 0..n-1, uniform, from the game's general generator; 0 when n <= 0.
int RandomInt(int n);

// The card-game package: res/casino.pack on the disc, entries by number.
class CardArchive {
public:
    static constexpr const char* kDiscPath = "res/casino.pack";
    CardArchive();
    ~CardArchive();
    CardArchive(const CardArchive&) = delete;
    CardArchive& operator=(const CardArchive&) = delete;
    // Reads the package; false (reported) when it is missing or damaged.
    bool Open();
    void Close();
    bool IsOpen() const;
    // As JobArchive::GetEntry: flag 0 a copy the caller frees with
    // SecondHeap::Free, flag 1 a copy in the temporary heap.
    bool GetEntry(int entry, JobEntry* out, int flag);

private:
    std::vector<uint8_t> bytes_;
    JobArchive archive_;
};

// A clone of a layout node: drawn on its own with its own frame, scale,
// position and colour. The template's animation is what the clone shows.
class CSENodeClone {
public:
    explicit CSENodeClone(const CSENode* from);
    ~CSENodeClone();
    CSENodeClone(const CSENodeClone&) = delete;
    CSENodeClone& operator=(const CSENodeClone&) = delete;
    void SetFrame(float frame);
    float Frame() const { return frame_; }
    // `hide` 1 hides the node, 0 shows it (as CSENode::SetVisible).
    void SetVisible(int hide);
    void SetScale(float sx, float sy);
    void SetPosition(int x, int y);
    void SetColor(ColorArgb colour);
    void Update(float seconds);
    void Draw();

private:
    friend struct CardKitAccess;
    uint32_t anim_;
    float frame_ = 0.0f;
    bool visible_ = true;
    float sx_ = 1.0f, sy_ = 1.0f;
    int x_ = 0, y_ = 0;
    uint32_t colour_ = 0xFFFFFFFFu;
};
typedef boost::shared_ptr<CSENodeClone> CseNodeRef;
// A new clone of `node` (empty for a null node). The clone keeps the node's
// animation key and frame.
CseNodeRef CSENode_Clone(const CSENode* node);

// The colour of a layout node (the card tables tint parts of their windows).
void CSENode_SetColor(CSENode* node, ColorArgb colour);
// The width in pixels of a text as the text renderer would draw it.
float TextRenderer_TextWidthF(const char* text);

// One cell of a CSV table: its text, quotes removed.
struct CsvCell {
    std::string text;
};

// A CSV table parsed from text: rows of cells separated by commas, fields in
// double quotes may hold commas, line breaks and doubled quotes. Empty lines
// are skipped. The first row fixes the column count; a row with more cells is
// reported (HostError) and cut to that count, a row with fewer keeps what it
// has. An unterminated quote is reported and its row dropped. The table holds
// at most kMaxRows rows and kMaxColumns columns; the rest is reported and
// dropped.
class CCsv {
public:
    static constexpr int kMaxRows = 4096;
    static constexpr int kMaxColumns = 256;
    CCsv();
    ~CCsv();
    CCsv(const CCsv&) = delete;
    CCsv& operator=(const CCsv&) = delete;
    // Replaces the table; false when anything was reported (what could be
    // read is kept). Null data is an empty table, reported when size > 0.
    bool Parse(const void* data, uint32_t size);
    void Clear();
    int GetColumnCount() const { return columns_; }
    int GetRowCount() const { return int(rows_.size()); }
    // Null outside the table or past the cells of a short row.
    const CsvCell* GetCell(int column, int row) const;

private:
    std::vector<std::vector<CsvCell>> rows_;
    int columns_ = 0;
};
// The cell's number: 0.0 for a null cell or an empty one; text that is not a
// number is reported (HostError) and gives 0.0.
float CsvCell_ToFloat(const CsvCell* cell);

// The player's casino chips (a word of the player record).
namespace CasinoChips {
constexpr size_t kChips = 360;  // word in the player record, after the money
constexpr int kMax = 99999999;
}  // namespace CasinoChips
int GetCasinoChips(GameRecord* player);
// Stores chips within 0..cap (cap <= 0: 0).
void SetCasinoChips(GameRecord* player, int chips, int cap);

// The casino session record the counter writes: host/CasinoSession.h.

// The play records' running totals and counters: host/GameRecords.h.

// Items: the kind of an item id (hostcore's item definitions) and the bag's
// slot state (-1 for an empty slot).
int ItemBag_GetSlotCount(GameRecord* store, int bag);
int ItemBag_GetSlotState(GameRecord* store, int bag, int slot);
int ItemBag_GetItemId(GameRecord* store, int bag, int slot);


// The guide overlay takes what was set on it (the stand-in records it).
class GuideOverlay;
void GuideOverlay_Commit(GuideOverlay* overlay);
// One help text of the how-to-play window drawn at (x, y): the label and
// the text it names (the stand-in records both).
void GuideText_Draw(const char* label, const char* text, float x, float y);

// The input words of the card-game cursors: the direction-press word (newly
// pressed directions; the stand-in has no key repeat), the press word and
// the accepted buttons. SwapMode selects the word set and returns the
// previous mode; the stand-in keeps the mode only.
namespace CardInput {
int SwapMode(const InputState* input, int mode);
uint32_t DirectionPressed(const InputState* input);
uint32_t Pressed(const InputState* input);
uint32_t Enabled(const InputState* input);
}  // namespace CardInput

// A small hostcore object a scene holds by a shared handle (the result
// window's sparkle): started at a place, advanced by seconds and drawn. The
// stand-in records each call.
class SharedObject {
public:
    explicit SharedObject(int kind);
    virtual ~SharedObject();
    virtual void Update(float seconds);
    virtual void Draw();
    virtual void Start(int mode, float x, float y, float z);
    int Kind() const { return kind_; }

private:
    int kind_;
};
typedef boost::shared_ptr<SharedObject> SharedObjectRef;
SharedObjectRef CreateSharedObject(int kind, int flag);
