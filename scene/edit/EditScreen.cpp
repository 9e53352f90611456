/*
 * Loads the editor's 2D layouts and draws the pieces its rows are made of: swatches, bars,
 * sliders, frames, badges and cursors. Load unpacks the layout data and keeps it, because every
 * colour cursor made later builds its own layout from the same block; cursors are therefore
 * created between Load and Release. The row functions are layered: an item draws the cursor and
 * then its bar or swatch, which in turn draws texture, knob or dimming on top. They keep no
 * selection of their own, so the caller passes row state, knob, cursor and position on each call.
 */
#include "scene/edit/EditScreen.h"

#include "host/MainHeap.h"
#include "host/Draw2D.h"
#include "host/ListBox.h"
#include "host/MenuFrame.h"
#include "host/MessageWindow.h"
#include "host/NameHash.h"
#include "host/PackReader.h"
#include "host/ResourceManager.h"
#include "host/SecondHeap.h"
#include "host/TextCodes.h"
#include "scene/common/SceneMemory.h"
#include "scene/edit/EditContext.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
const char* EditScreenLabelText(const char* label) { return MessageTable::GetTextByLabel(label); }
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kGrey = 0xFF808080u;
constexpr uint32_t kDim = 0x80000000u;

// The corners run top left, bottom left, bottom right, top right. The second texture coordinate
// pair is the far edge, not a size.
void DrawQuad(const QwTexture* texture, int x, int y, int w, int h, int u0, int v0, int u1, int v1) {
    const TexturedVertex v[4] = {
        {float(x), float(y), uint16_t(u0), uint16_t(v0), kWhite},
        {float(x), float(y + h), uint16_t(u0), uint16_t(v1), kWhite},
        {float(x + w), float(y + h), uint16_t(u1), uint16_t(v1), kWhite},
        {float(x + w), float(y), uint16_t(u1), uint16_t(v0), kWhite},
    };
    TexturedPrimitive::Draw(texture, v, 1);
}
}  // namespace

void EditFillRect(uint32_t argb, int x, int y, int w, int h) {
    DrawFilledRect(float(x), float(y), float(w), float(h), argb);
}

// ---- knob and cursor

void EditKnob::Draw(int x, int y, int width, int, float t) {
    const QwTextureRef tex = context_->textures->Find("65_00_05");
    // Offset turns t from 0 to 1 into 0 to width - 3, so an 88 pixel bar gives 0 to 85 and t = 0.5
    // gives 42. The shift by 11 centres the 32 pixel knob on a bar 10 pixels high: both have their
    // middle at y + 5.
    DrawQuad(tex.get(), x + Offset(width, t) - 7, y - 11, 16, 32, 0, 0, 16, 32);
}
void EditKnob::Update(float dt) {
    timer_ += dt;
    while (timer_ > 1.5f) timer_ -= 1.5f;
}

void EditColorCursor::Load(const void* data, uint32_t size, const void* textures, uint16_t nodeId) {
    PackReader pack(data, size);
    textures_ = Layout_CreateTextureManager(&pack);
    layout_.reset(new CSE);
    layout_->Load(pack.EntryDataByName("65_03_edit_colorcursor"), pack.EntrySizeByName("65_03_edit_colorcursor"),
                  &textures_);
    if (textures) LoadCseTexturePack(textures, textures_, 4);
    node_ = layout_->GetNodeById(nodeId);
    node_->SetVisible(0);
    node_->PlayAnimation(HashName("loop"));
    hit_ = 0;
}
void EditColorCursor::Update(float dt) {
    if (!node_) return;
    node_->Update(dt);
    // The hit animation plays once and then gives way to the loop from its first frame. Only this
    // step clears the flag after a hit, so IsHitPlaying stays true for as long as Update is not
    // called.
    if (hit_ == 1 && node_->IsAnimationFinished()) {
        node_->PlayAnimation(HashName("loop"));
        node_->SetFrame(0.0f);
        hit_ = 0;
    }
}
void EditColorCursor::DrawAt(int x, int y) {
    if (!node_) return;
    node_->SetPosition(float(x), float(y));
    node_->Draw();
}
// A running hit is left alone, so that moving the cursor back to the loop's start cannot cut it
// short.
void EditColorCursor::Rewind() {
    if (node_ && hit_ == 0) node_->SetFrame(0.0f);
}
void EditColorCursor::PlayHit() {
    if (!layout_ || !node_) return;
    node_->PlayAnimation(HashName("hit"));
    hit_ = 1;
}
// The node was taken from the layout, and the layout was loaded with the texture manager, so they
// are let go in that order.
void EditColorCursor::Release() {
    node_ = nullptr;
    layout_.reset();
    textures_.reset();
}

// ---- screen

void EditScreen::Load() {
    uint32_t texSize = 0;
    // The unpacked block outlives this function: NewCursor reads the cursor layout from it each
    // time.
    layoutData_ = EditUnpack("CSE_DAT", &layoutSize_);
    layoutTextures_ = EditUnpack("CSE_TEX", &texSize, 1, true);
    // The layouts' textures are a pack (refused by the reader, naming it, when not).
    if (layoutTextures_ && !PackReader().Attach(layoutTextures_, texSize)) {
        // The null pointer makes the check below, and the one in the cursor's Load, skip the
        // textures; the layouts themselves are still loaded.
        SecondHeap::Free(layoutTextures_);
        layoutTextures_ = nullptr;
    }
    PackReader pack(layoutData_, layoutSize_);
    textures_ = Layout_CreateTextureManager(&pack);
    tutorial_.reset(new CSE);
    tutorial_->Load(pack.EntryDataByName("65_05_edit_tuto"), pack.EntrySizeByName("65_05_edit_tuto"), &textures_);
    if (layoutTextures_) LoadCseTexturePack(layoutTextures_, textures_, 4);
    // The guide opens only when the coordinate menu opens it, not by SELECT.
    guide_.Attach(tutorial_.get(), false);
    guide_.SetEnabled(false);
}

// The two blocks go back to different heaps. The destructor calls this too, so the pointers are
// cleared to keep a second call from freeing the same blocks again.
void EditScreen::Release() {
    MainHeap::Free(layoutData_);
    if (layoutTextures_) SecondHeap::Free(layoutTextures_);
    layoutData_ = layoutTextures_ = nullptr;
    layoutSize_ = 0;
}

// The caller owns the knob and gives it back through DestroyKnob.
EditKnob* EditScreen::CreateKnob() { return SceneNew<EditKnob>(context_); }
void EditScreen::DestroyKnob(EditKnob* knob) { SceneDelete(knob); }
// Returns null when the allocation fails, which the item functions accept by drawing no cursor.
// Otherwise the caller owns the cursor and ends it with DestroyCursor.
EditColorCursor* EditScreen::NewCursor(uint16_t nodeId) {
    EditColorCursor* c = SceneNew<EditColorCursor>();
    if (c) c->Load(layoutData_, layoutSize_, layoutTextures_, nodeId);
    return c;
}
void EditScreen::DestroyCursor(EditColorCursor* cursor) {
    if (cursor) cursor->Release();
    SceneDelete(cursor);
}

void EditScreen::DrawTexture(const char* name, int x, int y, int w, int h, int u0, int v0, int u1, int v1) {
    const QwTextureRef tex = context_->textures->Find(name);
    DrawQuad(tex.get(), x, y, w, h, u0, v0, u1, v1);
}

// The first rectangle is the cell, the second the window. The outline uses x1 as the window's
// right edge and does not look at w2, so the cell has to sit against that edge, with x2 + w2 equal
// to x1. The cell's left side gets no line, which is the opening between the two.
void EditScreen::DrawWindow(int x1, int y1, int w1, int h1, int x2, int y2, int w2, int h2) {
    DrawTexturedRect(kWhite, 1, context_->textures->Find("65_00_00").get(), float(x1), float(y1), float(w1), float(h1));
    DrawTexturedRect(kWhite, 1, context_->textures->Find("65_00_01").get(), float(x2), float(y2), float(w2), float(h2));
    const uint32_t c = 0xA0FFFFFFu;
    // One outline around the cell and the window, open between them.
    ColorPrimitive::DrawLine(x2, y2, x1 + 1, y2, c);
    ColorPrimitive::DrawLine(x1, y2, x1, y1, c);
    ColorPrimitive::DrawLine(x1, y1, x1 + w1 - 1, y1, c);
    ColorPrimitive::DrawLine(x1 + w1 - 1, y1, x1 + w1 - 1, y1 + h1, c);
    ColorPrimitive::DrawLine(x1 + w1 - 1, y1 + h1 - 1, x1, y1 + h1 - 1, c);
    ColorPrimitive::DrawLine(x1, y1 + h1 - 1, x1, y2 + h2, c);
    ColorPrimitive::DrawLine(x1, y2 + h2, x2, y2 + h2, c);
    ColorPrimitive::DrawLine(x2, y2 + h2, x2, y2, c);
}

// Takes its rows from the first rectangle and its columns from the second, so it darkens the strip
// of the window that lies level with the first rectangle.
void EditScreen::DimRect(int, int y1, int, int h1, int x2, int, int w2, int) { EditFillRect(kDim, x2, y1, w2, h1); }

// Only the height is centred; x is where the text starts and the width is ignored. A text 11 high
// in a row of 20 moves down by int(4.5 + 0.5) = 5 pixels. Null text is drawn as an empty one.
void EditScreen::DrawTextCentered(int x, int y, int, int h, uint32_t colour, const char* text) {
    TextRenderer* t = GetTextRenderer();
    t->SetMode(0);
    t->SetColor(colour);
    t->Begin(480, 272);
    const int height = int(t->MeasureText(text ? text : "").height);
    t->DrawTextPlain(text ? text : "", float(x), float(y + int(float(h - height) * 0.5f + 0.5f)), 0.0f);
    t->End();
}

// The text goes between the frame's back and front. The frame reaches 4 pixels past the text area
// on both sides and starts 2 above it.
void EditScreen::DrawTextItem(int x, int y, int w, int h, ButtonFrame* frame, int state, const char* text) {
    if (frame) frame->DrawBack(x - 4, y - 2, w + 8, h, state == 1);
    TextRenderer* t = GetTextRenderer();
    t->SetMode(0);
    t->SetColor(kWhite);
    t->Begin(480, 272);
    t->DrawTextPlain(text ? text : "", float(x), float(y), 0.0f);
    t->End();
    if (frame) frame->DrawFront(x - 4, y - 2, w + 8, h, state == 1);
}

// One line on the row's last pixel line, reaching 8 pixels past the row on both sides.
void EditScreen::DrawSeparator(int x, int y, int w, int h) {
    ColorPrimitive::DrawLine(x - 8, y + h - 1, x + w + 8, y + h - 1, 0x60FFFFFFu);
}

void EditScreen::DrawSwatch(int x, int y, uint32_t colour, int state) {
    // The flat colour goes under the swatch picture, and the dimming covers both, so this order
    // has to stay.
    EditFillRect(colour, x, y, 52, 10);
    DrawTexture("65_00_02", x, y, 52, 10, 0, 0, 52, 10);
    if (state == kDisabled) EditFillRect(kDim, x, y, 52, 10);
}

// The label starts at x and the 88 pixel bar 75 further right. Just the selected row shows a knob;
// a disabled one has a grey label and a dimmed bar.
void EditScreen::DrawBar(const char* label, const char* texture, int x, int y, int state, EditKnob* knob, float t) {
    TextRenderer* r = GetTextRenderer();
    r->SetMode(0);
    r->SetColor(state == kDisabled ? kGrey : kWhite);
    r->Begin(480, 272);
    r->DrawTextPlain(EditScreenLabelText(label), float(x), float(y), 0.0f);
    r->End();
    DrawTexture(texture, x + 75, y, 88, 10, 0, 0, 88, 10);
    if (state == kSelected && knob)
        knob->Draw(x + 75, y, 88, 10, t);
    else if (state == kDisabled)
        EditFillRect(kDim, x + 75, y, 88, 10);
}
void EditScreen::DrawHueBar(int x, int y, int state, EditKnob* knob, float t) {
    DrawBar("EDIT_0004", "65_00_03", x, y, state, knob, t);
}
void EditScreen::DrawValueBar(int x, int y, int state, EditKnob* knob, float t) {
    DrawBar("EDIT_0005", "65_00_08", x, y, state, knob, t);
}
// Shares the hue bar's label and differs from it only in the texture.
void EditScreen::DrawSkinBar(int x, int y, int state, EditKnob* knob, float t) {
    DrawBar("EDIT_0004", "65_00_04", x, y, state, knob, t);
}

void EditScreen::DrawSlider(int x, int y, int state, EditKnob* knob, int kind, int number, float t) {
    static const char* const kLabels[3][3] = {
        {"EDIT_0006", "EDIT_0007", "EDIT_0008"},
        {"EDIT_0009", "EDIT_0010", "EDIT_0013"},
        {"EDIT_0011", "EDIT_0012", "EDIT_0013"},
    };
    // Kinds 12 to 14 pick a row of labels; with any other kind the bar is drawn without text. The
    // first two labels stand left and right of the bar, and the third is the format the number is
    // put into.
    if (kind >= 12 && kind <= 14) {
        const char* const* l = kLabels[kind - 12];
        TextRenderer* r = GetTextRenderer();
        r->SetMode(0);
        r->SetColor(state == kDisabled ? kGrey : kWhite);
        r->Begin(480, 272);
        r->DrawTextPlain(EditScreenLabelText(l[0]), float(x), float(y - 2), 0.0f);
        r->DrawTextPlain(EditScreenLabelText(l[1]), float(x + 108), float(y - 2), 0.0f);
        char value[32];
        WideSnprintf(value, 32, EditScreenLabelText(l[2]), {number});
        // Ends the text inside the buffer even if the formatted number filled it.
        value[31] = 0;
        r->DrawTextPlain(value, float(x + 126), float(y - 2), 0.0f);
        r->End();
    }
    EditFillRect(0xFF400000u, x + 16, y, 88, 10);
    // The filled part grows with the knob: t = 0 gives 2 pixels, 0.5 gives 44 and 1 gives 87 of
    // the 88. The texture drawn next lies over both fills.
    EditFillRect(0xFF0061ECu, x + 16, y, EditKnob::Offset(88, t) + 2, 10);
    DrawTexture("65_00_07", x + 16, y, 88, 10, 0, 0, 88, 10);
    if (state == kSelected && knob)
        knob->Draw(x + 16, y, 88, 10, t);
    else if (state == kDisabled)
        EditFillRect(kDim, x + 16, y, 88, 10);
}

// The cursor is drawn first so that the swatch lies on top of it. In all these item functions it
// starts 2 pixels left of the coloured area and 4 above: x + 73 for bars at x + 75, and x + 14 for
// the slider at x + 16.
void EditScreen::DrawSwatchItem(int x, int y, uint32_t colour, int state, EditColorCursor* cursor) {
    if (state == kSelected && cursor) cursor->DrawAt(x - 2, y - 4);
    DrawSwatch(x, y, colour, state);
}
void EditScreen::DrawHueItem(int x, int y, int state, EditKnob* knob, EditColorCursor* cursor, float t) {
    if (state == kSelected && cursor) cursor->DrawAt(x + 73, y - 4);
    DrawHueBar(x, y, state, knob, t);
}
void EditScreen::DrawValueItem(int x, int y, int state, EditKnob* knob, EditColorCursor* cursor, float t) {
    if (state == kSelected && cursor) cursor->DrawAt(x + 73, y - 4);
    DrawValueBar(x, y, state, knob, t);
}
void EditScreen::DrawSkinItem(int x, int y, int state, EditKnob* knob, EditColorCursor* cursor, float t) {
    if (state == kSelected && cursor) cursor->DrawAt(x + 73, y - 4);
    DrawSkinBar(x, y, state, knob, t);
}
void EditScreen::DrawSliderItem(int x, int y, int state, EditKnob* knob, EditColorCursor* cursor, int kind,
                                int number, float t) {
    if (state == kSelected && cursor) cursor->DrawAt(x + 14, y - 4);
    DrawSlider(x, y, state, knob, kind, number, t);
}

// The cursor row drawn again over the window's dimmed column: the cursor
// frame around the row (its layout insets i, j outside it) and the row's first cell.
void EditScreen::DrawListCursor(ListBox* list) {
    // Without a list or a selected item there is no row to mark, and nothing is drawn.
    ListBoxItem* item = list ? list->GetSelectedItem() : nullptr;
    if (!item) return;
    const int i = list->GetLayout()->Word(4), j = list->GetLayout()->Word(5);
    const int r = list->cursorRow;
    const int x = list->GetRowX(r) - i, y = list->GetRowY(r) - j;
    const int w = list->GetRowWidth(j), h = list->GetRowHeight() + 2 * j;
    ButtonFrame* frame = list->GetCursorFrame();
    frame->DrawBack(x, y, w, h, 0);
    // Adding the insets back puts the cell at the row's own origin, between the frame's back and
    // front.
    item->DrawCell(list->GetColumn(0), x + i, y + j, w, h);
    frame->DrawFront(x, y, w, h, 0);
}

void EditScreen::DrawFolderArrow(int x, int y, bool expanded) {
    const QwTextureRef tex = context_->textures->Find("65_00_06");
    // Expanded: the picture turned a quarter turn clockwise.
    const uint16_t u[4] = {0, 0, 11, 11}, v[4] = {0, 11, 11, 0};
    // Listed in the same corner order as the positions below. The screen's top left corner gets
    // the picture's bottom left (0, 11), and its top right gets the picture's top left (0, 0).
    const uint16_t ue[4] = {0, 11, 11, 0}, ve[4] = {11, 11, 0, 0};
    const float px[4] = {float(x), float(x), float(x + 11), float(x + 11)};
    const float py[4] = {float(y), float(y + 11), float(y + 11), float(y)};
    TexturedVertex q[4];
    for (int i = 0; i < 4; ++i) q[i] = {px[i], py[i], expanded ? ue[i] : u[i], expanded ? ve[i] : v[i], kWhite};
    TexturedPrimitive::Draw(tex.get(), q, 1);
}

// Each badge is a strip 16 pixels high in one texture, and the table gives its top edge: kind 3
// uses rows 80 to 96. Kinds outside 1 to 7 draw nothing, so entry 0 only fills the place before
// kind 1.
void EditScreen::DrawBadge(int x, int y, int kind) {
    static const int kTop[8] = {0, 0, 16, 80, 96, 48, 32, 64};
    if (kind < 1 || kind > 7) return;
    DrawTexture("65_00_09", x, y, 104, 16, 0, kTop[kind], 104, kTop[kind] + 16);
}
