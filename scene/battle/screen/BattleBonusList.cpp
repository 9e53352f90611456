/*
 * Works out which bonuses a battle's statistics earn and shows them, either as a preview that
 * reveals its rows one by one or as a full list that fades in and out. Create loads the layouts
 * and copies the tables, Fill then evaluates the records and builds the rows, and StartPreview or
 * OpenFull begins the display. Update and Draw both branch on state: 0 shows nothing, 1 to 4
 * belong to the preview and 5 to 7 to the full list. The two views share the list box, whose top
 * row is also the preview's scroll position.
 */
#include "scene/battle/screen/BattleBonusList.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "host/Graphics.h"
#include "host/GuideOverlay.h"
#include "host/ListBox.h"
#include "host/MessageWindow.h"
#include "host/NameHash.h"
#include "host/Pad.h"
#include "host/PlayRecords.h"
#include "host/Sound.h"
#include "host/TextCodes.h"
#include "scene/battle/screen/BattleResource2D.h"
#include "scene/battle/screen/ScreenKeys.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint32_t kSoundReveal = 0xA9F8AA30;
constexpr uint32_t kSoundScroll = 0x1BA05DC6;
constexpr uint32_t kMultiplierFormat = 0x8C12235A;
constexpr int kLabelParts[3] = {294, 559, 560};
constexpr uint32_t kLabelTexts[3] = {0x0D2EC118, 0x0D2EC117, 0x0D2EC116};
constexpr int kMultiplierParts[3] = {573, 574, 575};
constexpr float kScrollSpeed = 192.0f;

uint32_t WhiteWithAlpha(uint32_t alpha) { return (alpha << 24) | 0x00FFFFFFu; }

// Copies a table entry: a count, one unused word, then count records. A
// count whose records do not fit the entry gives an empty table.
uint8_t* CopyTable(const void* entry, uint32_t size, uint32_t recordSize, int32_t* count) {
    *count = 0;
    // The header of count and unused word takes 8 bytes, so a shorter entry cannot even be read
    // for its count.
    if (!entry || size < 8) return nullptr;
    const uint8_t* p = static_cast<const uint8_t*>(entry);
    const uint32_t n = ReadU32LE(p);
    // Dividing the space instead of multiplying the count keeps a huge count from overflowing past
    // the check. An entry of 40 bytes with 8-byte records holds at most 4.
    if (n == 0 || n > (size - 8) / recordSize) return nullptr;
    uint8_t* copy = SceneNewBytes(n * recordSize);
    if (!copy) return nullptr;
    // The copy holds the records without the header, so record j starts at j * recordSize. The
    // caller owns it.
    std::memcpy(copy, p + 8, n * recordSize);
    *count = int32_t(n);
    return copy;
}
}  // namespace

void BonusListFade::Set(int px, int py, int w, int h, int fadeH) {
    x = int16_t(px);
    y = int16_t(py);
    width = int16_t(w);
    height = int16_t(h);
    fadeHeight = int16_t(fadeH);
}

void BonusListFade::Draw(bool moreAbove, bool moreBelow) {
    Graphics::DisableState(Graphics::kDepthTest);
    Graphics::EnableState(Graphics::kAlphaTest);
    Graphics::EnableState(Graphics::kTexturing);
    Graphics::EnableState(Graphics::kBlending);
    Graphics::SetBlendFuncFixed(0, 2, 3, 0, 0);
    grab.Bind();
    // Two vertices at each of the four edges, top to bottom; the texels are
    // the screen pixels the rows were drawn at.
    const int rows[4] = {y, y + fadeHeight, y + height - fadeHeight, y + height};
    // An outer edge gets alpha 0 when rows continue beyond it, and the strip ramps to 255 over
    // fadeHeight. With y 44, height 184 and fadeHeight 16 the edges lie at 44, 60, 212 and 228.
    const uint32_t alphas[4] = {moreAbove ? 0u : 255u, 255u, 255u, moreBelow ? 0u : 255u};
    TexturedVertex strip[8];
    for (int i = 0; i < 4; ++i) {
        for (int side = 0; side < 2; ++side) {
            const int px = side == 0 ? x : x + width;
            strip[2 * i + side] = {float(px), float(rows[i]), uint16_t(px), uint16_t(rows[i]), WhiteWithAlpha(alphas[i])};
        }
    }
    TexturedPrimitive::DrawStrip(strip, 8);
}

BattleBonusList::BattleBonusList()
    : previewLayout(nullptr),
      fullLayout(nullptr),
      rowNodes(),
      levels(),
      listBox(nullptr),
      bonusCount(0),
      rowsShown(0),
      scrollOffset(0.0f),
      revealSpeed(2.0f),
      listColour(0xFFFFFFFFu),
      fade(0.0f),
      bonusTable(nullptr),
      bonusTableCount(0),
      multiplierTable(nullptr),
      multiplierTableCount(0),
      state(0) {}

BattleBonusList::~BattleBonusList() { Release(); }

void BattleBonusList::Create(BattleResource2D& resources) {
    // Frees what an earlier Create or Fill left, so the pointers below can be overwritten without
    // a leak.
    Release();
    previewLayout = new CSE;
    resources.LoadLayout(previewLayout, kPreviewLayoutKey);
    fullLayout = new CSE;
    resources.LoadLayout(fullLayout, kFullLayoutKey);
    for (int i = 0; i < 3; ++i) SetLayoutText(fullLayout, kLabelParts[i], MessageTable::GetText(kLabelTexts[i]));
    for (int k = 0; k < kCategories; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "10_22_%02d.gim", k);
        resources.GetTexture(name);
        markTextures[k].reset(new QwTexture(HashName(name)));
    }
    // Fill writes each record's result back into this table, which is one reason it works on a
    // copy and not on the resource's bytes.
    bonusTable = CopyTable(resources.FindLayoutEntry(kBonusTableKey), resources.LayoutEntrySize(kBonusTableKey),
                           kRecordSize, &bonusTableCount);
    multiplierTable =
        CopyTable(resources.FindLayoutEntry(kMultiplierTableKey), resources.LayoutEntrySize(kMultiplierTableKey),
                  kMultiplierSize, &multiplierTableCount);
    // The colour is the third word of the entry, hence the minimum of 12 bytes. Without it the
    // colour from before stays, white at first.
    if (resources.LayoutEntrySize(kListColourKey) >= 12)
        listColour = ReadU32LE(static_cast<const uint8_t*>(resources.FindLayoutEntry(kListColourKey)) + 8);
    edgeFade.Set(0, 0, 0, 0, 0);
    edgeFade.Create();
}

void BattleBonusList::Release() {
    delete listBox;
    listBox = nullptr;
    delete previewLayout;
    previewLayout = nullptr;
    delete fullLayout;
    fullLayout = nullptr;
    for (boost::shared_ptr<CSENode>& n : rowNodes) n.reset();
    SceneDeleteBytes(bonusTable);
    SceneDeleteBytes(multiplierTable);
    edgeFade.Release();
    bonusTableCount = multiplierTableCount = 0;
    rows.clear();
    state = 0;
}

// Kind 0 disregards the threshold, and an unknown kind matches nothing.
bool BattleBonusList::Compare(int value, int threshold, int kind) {
    switch (kind) {
        case 0:
            return value != 0;
        case 1:
            return value <= threshold;
        case 2:
            return value >= threshold;
        case 3:
            return value < threshold;
        case 4:
            return value > threshold;
        default:
            return false;
    }
}

// Returns the number of marks the record earns, 0 for none. A nonzero result also guarantees that
// the id and category are in range, which Fill relies on when it indexes with them.
int BattleBonusList::EvaluateRecord(int j, const uint16_t* statistics) const {
    const uint8_t* r = bonusTable + size_t(j) * kRecordSize;
    const int id = int8_t(r[kId]);
    const int category = int8_t(r[kCategory]);
    const int kind = int8_t(r[kKind]);
    const int variant = int8_t(r[kVariant]);
    // A record naming no statistic or no category never matches.
    if ((variant != 0 && variant != 1) || id < 0 || id >= kStatistics || category < 0 || category >= kCategories)
        return 0;
    // Statistic ids 0 and 1 read the same value, as they are two forms of one bonus.
    const int value = statistics ? statistics[id == 1 ? 0 : id] : 0;
    // A yes-or-no record has one step, so its marks come from the first slot.
    if (kind == 0) return value != 0 ? int8_t(r[kMarks]) : 0;
    // Slots are tried from the last to the first and the first match wins. With kind 2, thresholds
    // 10, 20, 30 and marks 1, 2, 3 in slots 0 to 2, a value of 25 fails slot 2 and earns 2 from
    // slot 1. Slots with 0 marks are unused.
    for (int slot = 9; slot >= 0; --slot) {
        const int marks = int8_t(r[kMarks + slot]);
        const int threshold = int16_t(ReadU16LE(r + kThresholds + 2 * slot));
        if (marks != 0 && Compare(value, threshold, kind)) return marks;
    }
    return 0;
}

// Builds the list box and rows afresh, so it can be called again for new statistics. It must run
// before StartPreview, because UpdatePreview moves the list box without testing for it.
void BattleBonusList::Fill(bool enabled, const uint16_t* statistics) {
    delete listBox;
    listBox = new ListBox;
    ListBoxLayout layout;
    layout.SetWords(0, {3, 8, 16, 8, 4, 2, 1});
    layout.SetWords(8, {6, 1});
    layout.SetFlags({1, 0, 0});
    listBox->Init();
    // Update turns the box active once the full list is completely faded in.
    listBox->SetActive(0);
    listBox->SetFlag(1);
    listBox->SetX(kListX);
    listBox->SetY(kPreviewListY);
    listBox->SetWidth(kListWidth);
    listBox->SetOptionF20(0);
    listBox->SetTextInsets(0, -2, 0, 6);
    listBox->Setup(&layout);
    // The full list's rows are drawn by the list box (so they scroll with its
    // cursor); the cell callback adds each row's marks.
    listBox->SetDrawCallback(&BattleBonusList::DrawCell, this);
    listBox->GetColumns()->AddColumn(0, kTextColumnWidth);
    listBox->GetColumns()->AddColumn(1, 20);
    std::fill(levels, levels + kCategories, 0);
    bonusCount = 0;
    rows.clear();
    bool firstEarned = false;
    // When not enabled the loop is skipped, but the levels are already cleared and the multiplier
    // texts below are still written.
    for (int j = 0; enabled && j < bonusTableCount; ++j) {
        uint8_t* r = bonusTable + size_t(j) * kRecordSize;
        // Cleared before the skip below, so a result from an earlier Fill cannot linger in record
        // 1.
        r[kResult] = 0;
        // Records 0 and 1 are one bonus in two forms: the first earned wins.
        if (j == 1 && firstEarned) continue;
        const int result = EvaluateRecord(j, statistics);
        r[kResult] = uint8_t(result);
        if (result == 0) continue;
        if (j == 0) firstEarned = true;
        ++bonusCount;
        const int id = int8_t(r[kId]), variant = int8_t(r[kVariant]);
        // Marks add up per category across its records; the cap is applied after the loop.
        levels[int8_t(r[kCategory])] += result;
        const int value = statistics[id == 1 ? 0 : id];
        char label[32];
        Row row;
        row.record = j;
        // Form 0 is a fixed text. Otherwise the value goes into the text, and for records 0 and 1
        // it is split at 60: 45 uses the "s" text with 45, while 135 uses the "m" text with 2 and
        // 15.
        if (r[kTextForm] == 0) {
            std::snprintf(label, sizeof label, "BONUS_%03d_%02d", id, variant);
            WideSnprintf(row.text, sizeof row.text, MessageTable::GetText(HashName(label)), {});
        } else if (j < 2 && value < 60) {
            std::snprintf(label, sizeof label, "BONUS_%03d_%02ds", id, variant);
            WideSnprintf(row.text, sizeof row.text, MessageTable::GetText(HashName(label)), {value});
        } else if (j < 2) {
            std::snprintf(label, sizeof label, "BONUS_%03d_%02dm", id, variant);
            WideSnprintf(row.text, sizeof row.text, MessageTable::GetText(HashName(label)), {value / 60, value % 60});
        } else {
            std::snprintf(label, sizeof label, "BONUS_%03d_%02d", id, variant);
            WideSnprintf(row.text, sizeof row.text, MessageTable::GetText(HashName(label)), {value});
        }
        rows.push_back(row);
        ListBoxItem* item = listBox->GetItems()->AddEmptyItem();
        item->SetValue(j);
        item->SetText(row.text);
        // The list box draws a row's columns from its cells: the text column
        // shows cell 0.
        item->GetCells()->At(0)->SetText(row.text);
        // Cell 1 carries the record index, which DrawCell reads back to find the marks.
        item->GetCells()->At(1)->SetValue(j);
    }
    // This must precede the multiplier texts, since GetMultiplier looks for an exact match on the
    // level.
    for (int32_t& l : levels) l = std::min(l, int32_t(kMaxLevel));
    listBox->SetCursor(0);
    for (int k = 0; k < kCategories; ++k) {
        char text[64];
        WideSnprintf(text, sizeof text, MessageTable::GetText(kMultiplierFormat),
                     {WideArg::Real(double(GetMultiplier(k)))});
        if (fullLayout) SetLayoutText(fullLayout, kMultiplierParts[k], text);
    }
}

// Searches for the entry that matches both category and level: two 16-bit words followed by a
// float at offset 4. A level without an entry leaves the score unchanged at 1.
float BattleBonusList::GetMultiplier(int k) const {
    for (int i = 0; i < multiplierTableCount; ++i) {
        const uint8_t* m = multiplierTable + size_t(i) * kMultiplierSize;
        if (int16_t(ReadU16LE(m)) == k && int16_t(ReadU16LE(m + 2)) == GetLevel(k)) return ReadF32LE(m + 4);
    }
    return 1.0f;
}

// The limit counts drawn marks, not their worth. Level 23 takes five: two big ones at x and x + 6,
// then three small ones at x + 12, x + 17 and x + 22.
void BattleBonusList::DrawMarks(int k, int level, int limit, uint32_t colour, int x, int y) const {
    if (k < 0 || k >= kCategories) return;
    const QwTexture* texture = markTextures[k].get();
    auto mark = [&](int px, int py, int size, uint16_t u) {
        const float x0 = float(px), y0 = float(py), x1 = float(px + size), y1 = float(py + size);
        const uint16_t u1 = uint16_t(u + size), v1 = uint16_t(size);
        const TexturedVertex v[4] = {
            {x0, y0, u, 0, colour}, {x0, y1, u, v1, colour}, {x1, y1, u1, v1, colour}, {x1, y0, u1, 0, colour}};
        TexturedPrimitive::Draw(texture, v, 1);
    };
    // Big marks stand for ten, small marks for one.
    while (level >= 10 && limit > 0) {
        mark(x, y, 14, 0);
        level -= 10;
        --limit;
        x += 6;
    }
    while (level > 0 && limit > 0) {
        // Small marks are 8 high against 14, so the shift of 6 lines up their lower edges. Their
        // image begins at column 16 of the same texture.
        mark(x, y + 6, 8, 16);
        --level;
        --limit;
        x += 5;
    }
}

int BattleBonusList::TopRow() const { return listBox ? listBox->TopRow() : 0; }

// There is one node more than there are visible rows; the extra one stands in for the row leaving
// the view while the user scrolls.
void BattleBonusList::PlaceRows(float offset) {
    for (int i = 0; i <= kPreviewRows; ++i)
        if (rowNodes[i]) rowNodes[i]->SetPosition(0.0f, kRowHeight * float(i) + offset);
}

void BattleBonusList::StartPreview() {
    if (!previewLayout) return;
    for (int i = 0; i < 3; ++i) previewLayout->PlayAnimation(i, ScreenKeys::kAnimIn);
    rowsShown = 0;
    // The row template is shown while it is copied, so the copies show.
    CSENode* row = previewLayout->GetNodeAt(1);
    row->SetVisible(0);
    for (int i = 0; i <= kPreviewRows; ++i) rowNodes[i] = row->Clone();
    PlaceRows(0.0f);
    row->SetVisible(1);
    // The spare row gets the loop animation at once, because it is not part of the reveal that
    // plays the others in.
    rowNodes[kPreviewRows]->PlayAnimation(ScreenKeys::kAnimLoop, 0.0f);
    state = 1;
    GetSePlayer()->PlayByKey(kSoundReveal);
}

void BattleBonusList::ClosePreview() {
    if (!previewLayout) return;
    for (int i = 0; i < 3; ++i) previewLayout->PlayAnimation(i, ScreenKeys::kAnimOut);
    // The layout keeps updating and drawing in state 4 until UpdatePreview sees the closing
    // animation finished and returns to 0.
    state = 4;
}

void BattleBonusList::OpenFull() {
    if (listBox) {
        // Works on a copy of the current layout and sets the box up again with it, changing the
        // number of rows and keeping the rest.
        ListBoxLayout layout = *listBox->GetLayout();
        layout.SetWord(1, kFullRows);
        listBox->Setup(&layout);
        listBox->SetY(kFullListY);
    }
    state = 5;
}

// State 1 waits for the opening animation, 2 reveals the rows, 3 lets the user scroll and 4 waits
// for the closing animation.
void BattleBonusList::UpdatePreview(float dt) {
    CSENode* top2 = previewLayout->GetNodeAt(2);
    if (state == 1) {
        if (top2->IsAnimationFinished()) {
            scrollOffset = 0.0f;
            rowsShown = 1;
            revealSpeed = 2.0f;
            state = 2;
            GetSePlayer()->PlayByKey(ScreenKeys::kSoundOpen);
            rowNodes[0]->PlayAnimation(ScreenKeys::kAnimIn, 0.0f);
        }
    } else if (state == 2) {
        const int n = std::min(rowsShown, int32_t(kPreviewRows));
        // The speed scales the row animations and the slide alike, so they stay in step when the
        // reveal is hurried.
        const float a = dt * revealSpeed;
        for (int i = 0; i < n; ++i) {
            // In a hurried reveal the rows also skip the first 10 frames of their animation.
            if (revealSpeed > 3.0f && rowNodes[i]->Frame() < 10.0f) rowNodes[i]->SetFrame(10.0f);
            rowNodes[i]->Update(a);
        }
        if (scrollOffset > 0.0f) {
            // During the reveal scrollOffset runs from one row height down to 0 while the rows
            // move up by the same distance.
            scrollOffset = std::max(0.0f, scrollOffset - a * 192.0f);
            if (scrollOffset == 0.0f) {
                ++rowsShown;
                // The top row advances in the same step as the nodes jump back one place, so the
                // texts stay where they were on screen. The last node is then free to play in the
                // new row.
                listBox->SetTopRow(TopRow() + 1);
                PlaceRows(0.0f);
                rowNodes[kPreviewRows - 1]->PlayAnimation(ScreenKeys::kAnimIn, 0.0f);
                GetSePlayer()->PlayByKey(ScreenKeys::kSoundOpen);
            } else {
                PlaceRows(scrollOffset - kRowHeight);
            }
        } else if (rowNodes[n - 1]->IsAnimationFinished()) {
            // With no bonuses rowsShown is 1 and the count 0, so the reveal ends after one empty
            // row, which DrawRow leaves out.
            if (rowsShown >= bonusCount) {
                state = 3;
            } else if (rowsShown < kPreviewRows) {
                ++rowsShown;
                rowNodes[rowsShown - 1]->PlayAnimation(ScreenKeys::kAnimIn, 0.0f);
                GetSePlayer()->PlayByKey(ScreenKeys::kSoundOpen);
            } else {
                // All places are taken, so the next row needs a slide first; a nonzero offset
                // starts it on the next update.
                scrollOffset = kRowHeight;
            }
        }
        if (Pad::IsPressed(kPadCircle)) revealSpeed = 4.0f;
    } else if (state == 3 && bonusCount > kPreviewRows) {
        // Input is read between slides, so holding a direction scrolls one whole row at a time.
        if (scrollOffset == 0.0f) {
            if (Pad::IsHeldWithStick(kPadUp) && TopRow() > 0) {
                // The top row changes at once and the nodes then slide into place: after a step up
                // they start one row height too high and come down to 0. A step down uses the
                // negative offset and mirrors this.
                listBox->SetTopRow(TopRow() - 1);
                scrollOffset = kRowHeight;
                GetSePlayer()->PlayByKey(kSoundScroll);
            } else if (Pad::IsHeldWithStick(kPadDown) && TopRow() < bonusCount - kPreviewRows) {
                listBox->SetTopRow(TopRow() + 1);
                scrollOffset = -kRowHeight;
                GetSePlayer()->PlayByKey(kSoundScroll);
            }
        } else if (scrollOffset > 0.0f) {
            scrollOffset = std::max(0.0f, scrollOffset - dt * kScrollSpeed);
            PlaceRows(-scrollOffset);
            // After a step up the spare node carries the row that leaves at the bottom, moving
            // down to 192.
            if (rowNodes[kPreviewRows]) rowNodes[kPreviewRows]->SetPosition(0.0f, 192.0f - scrollOffset);
        } else {
            scrollOffset = std::min(0.0f, scrollOffset + dt * kScrollSpeed);
            PlaceRows(-scrollOffset);
            // After a step down it carries the old top row, moving from 0 to one row height above
            // the list.
            if (rowNodes[kPreviewRows]) rowNodes[kPreviewRows]->SetPosition(0.0f, -kRowHeight - scrollOffset);
        }
    } else if (state == 4) {
        if (top2->IsAnimationFinished()) state = 0;
    }
    previewLayout->Update(dt);
}

void BattleBonusList::Update(float dt) {
    if (state >= 1 && state <= 4 && previewLayout) {
        UpdatePreview(dt);
    } else if (state >= 5 && state <= 7) {
        if (state == 5) {
            // The fade takes a third of a unit of dt in either direction and starts from its
            // present value.
            fade = std::min(1.0f, fade + dt * 3.0f);
            if (fade >= 1.0f) state = 6;
        } else if (state == 7) {
            fade = std::max(0.0f, fade - dt * 3.0f);
            if (fade <= 0.0f) state = 0;
        }
        if (fullLayout) fullLayout->Update(dt);
        if (listBox) {
            listBox->SetActive(state == 6 ? 1 : 0);
            listBox->Update(dt);
        }
    }
}

void BattleBonusList::DrawRow(int row, float x, float y, uint32_t alpha) const {
    // Row numbers are computed from the scroll position, and an empty list still asks for row 0,
    // so the range has to be checked here.
    if (row < 0 || row >= int(rows.size())) return;
    const uint8_t* r = bonusTable + size_t(rows[size_t(row)].record) * kRecordSize;
    TextRenderer* text = GetTextRenderer();
    text->SetColor(WhiteWithAlpha(alpha));
    text->DrawTextPlain(rows[size_t(row)].text, x, y, 0.0f);
    const int id = int8_t(r[kId]);
    // Ids 0 and 1 share one entry in the play records, just as they share a statistic.
    if (PlayRecords_TestBonus(PlayRecordsPtr, id == 1 ? 0 : id))
        GetMarkIcon()->Draw(ColorArgb{WhiteWithAlpha(alpha)}, int(x) + 240, int(y) - 3);
    DrawMarks(int8_t(r[kCategory]), int8_t(r[kResult]), 100, WhiteWithAlpha(alpha), int(x) + 340, int(y) + 1);
}

// A full-list row: the list box's own row, then in the bonus column's cell
// the record mark (when the play records hold the bonus) and the row's marks.
void BattleBonusList::DrawCell(void* context, const ListBoxRowDraw* row, int x, int y) {
    const BattleBonusList* self = static_cast<const BattleBonusList*>(context);
    // The bonus column is added when the box reports 1 for its own drawing of the row; otherwise
    // the row is left as it is.
    if (!self || !row || !row->list || row->list->DrawRowDefault(row) != 1 || !row->item) return;
    const int j = row->item->GetCells()->At(1)->GetValue();
    if (j < 0 || j >= self->bonusTableCount) return;
    const uint8_t* r = self->bonusTable + size_t(j) * kRecordSize;
    const int cellX = x + kTextColumnWidth;
    const uint32_t colour = WhiteWithAlpha(uint32_t(row->list->Alpha()));
    const int id = int8_t(r[kId]);
    if (PlayRecords_TestBonus(PlayRecordsPtr, id == 1 ? 0 : id)) GetMarkIcon()->Draw(ColorArgb{colour}, cellX, y - 3);
    // Centres the 14-pixel marks in the row: a row height of 24 puts them 5 below its top.
    self->DrawMarks(int8_t(r[kCategory]), int8_t(r[kResult]), 100, colour, cellX + 100,
                    y + (row->list->GetRowHeight() - 14) / 2);
}

void BattleBonusList::DrawPreview() {
    previewLayout->Draw();
    if (listBox) listBox->DrawRows(rowsShown);
    const float originX = 24.0f, originY = 44.0f;
    edgeFade.Set(int(originX), int(originY), 432, 184, 16);
    // The screen is grabbed before any row is drawn, and the fade strip is laid over the area
    // after Finish, once the text is complete.
    edgeFade.Grab();
    TextRenderer* text = GetTextRenderer();
    text->SetMode(0);
    text->Begin(480, 272);
    const int n = std::min(rowsShown, int32_t(kPreviewRows));
    const int topRow = TopRow();
    for (int i = 0; i < n; ++i) {
        rowNodes[i]->Draw();
        // Text, icon and marks follow the node's position and the alpha byte of its colour, so
        // they move and fade with the row's animation.
        DrawRow(topRow + i, originX + rowNodes[i]->X() + 4.0f, originY + rowNodes[i]->Y() + 2.0f,
                rowNodes[i]->Color() >> 24);
    }
    // The spare row is drawn just while the user's scroll is sliding, not during the reveal, which
    // has no old row to carry. The sign of the offset tells which end the row leaves by.
    if (state == 3 && bonusCount > kPreviewRows && scrollOffset != 0.0f) {
        rowNodes[kPreviewRows]->Draw();
        DrawRow(scrollOffset > 0.0f ? topRow + kPreviewRows : topRow - 1,
                originX + rowNodes[kPreviewRows]->X() + 4.0f, originY + rowNodes[kPreviewRows]->Y() + 2.0f,
                rowNodes[kPreviewRows]->Color() >> 24);
    }
    text->End();
    edgeFade.Finish();
    const bool scrolls = bonusCount > kPreviewRows;
    // With all bonuses in view neither edge fades. Otherwise the top fades once scrolled, and the
    // bottom fades until the last bonus is the last visible row.
    edgeFade.Draw(scrolls && topRow != 0, scrolls && bonusCount != topRow + kPreviewRows);
}

void BattleBonusList::DrawFull() {
    const uint32_t alpha = uint32_t(fade * 255.0f);
    if (fullLayout) {
        fullLayout->GetNodeAt(0)->SetColor(WhiteWithAlpha(alpha));
        fullLayout->GetNodeAt(1)->SetColor(WhiteWithAlpha(alpha));
        fullLayout->Draw();
    }
    // Replaces the alpha byte and keeps the colour read in Create, so repeated fades do not alter
    // it.
    listColour = (listColour & 0x00FFFFFFu) | (alpha << 24);
    DrawBoxPanel(10, 28, 460, 145, listColour);
    if (listBox) {
        listBox->SetAlpha(int(alpha));
        listBox->Draw();
    }
    // Shows the capped category totals, one line per category and 20 pixels apart.
    for (int k = 0; k < kCategories; ++k) DrawMarks(k, levels[k], 100, WhiteWithAlpha(alpha), 303, 185 + 20 * k);
}

void BattleBonusList::Draw() {
    if (state >= 1 && state <= 4 && previewLayout)
        DrawPreview();
    else if (state >= 5 && state <= 7)
        DrawFull();
}
