/*
 * Backs the editor's screens with prompts, header text, a paged guide, sounds, a name check and
 * weighted random picks. The parts do not call one another: they reach hostcore through its Get
 * functions and keep their own small state between frames. Init or Load must come before use,
 * Update and Draw run while the editor is up, and Release hands resources back. Texts, sample keys
 * and outfit designs that cost time are made once and kept. Both table readers test offsets
 * against the size of the unpacked data and fall back to a neutral answer when a row or entry does
 * not fit.
 */
#include "scene/edit/EditServices.h"

#include <cstdio>
#include <cwchar>

#include "common/bytes/Bytes.h"
#include "host/MainHeap.h"
#include "host/Draw2D.h"
#include "host/EditData.h"
#include "host/GuideOverlay.h"
#include "host/MessageWindow.h"
#include "host/NameHash.h"
#include "host/Pad.h"
#include "host/Random.h"
#include "host/ResourceManager.h"
#include "host/Sound.h"
#include "host/TextCodes.h"
#include "scene/edit/EditContext.h"
#include "scene/edit/EditParts.h"
#include "scene/edit/EditRecords.h"
#include "scene/edit/EditWorkData.h"
#include "common/text/NgWordHash.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_SOUND()

namespace {
const char* EditServicesLabelText(const char* label) { return MessageTable::GetTextByLabel(label); }

// A 16-bit text of the character record (little-endian units) as display text.
void RecordText(char* out, int size, const uint8_t* at, int units) {
    // The buffer starts zeroed and at most 15 units are copied, so the text ends properly even
    // when the record's field is full and has no terminator.
    char16_t text[16] = {};
    for (int i = 0; i < units && i < 15; ++i) text[i] = char16_t(ReadU16LE(at + 2 * i));
    EditParts::WideToText(out, size, text);
}
}  // namespace

// ---- dialogs

void EditDialog::Reset() {
    // The context set by the constructor survives a reset; only the dialog's own progress and
    // answer are cleared.
    holder_.state = 0;
    holder_.id = -1;
    holder_.choice = 0;
}

void EditDialog::Open(int kind) {
    struct Kind {
        const char* label;
        int question;  // 0 message, 1 question
        int initial;
    };
    // The row index is the kind, and Open also passes it to the window as the id, so rows must
    // keep their order. The third value only reaches questions; plain messages ignore it.
    static const Kind kKinds[kKindCount] = {
        {"EDIT_0060", 1, 1}, {"EDIT_0061", 1, 0}, {"EDIT_0069", 1, 0}, {"EDIT_0076", 1, 1}, {"EDIT_0074", 0, 0},
        {"EDIT_0075", 1, 0}, {"EDIT_0148", 1, 0}, {"EDIT_0149", 0, 0}, {"EDIT_0150", 0, 0}, {"EDIT_0153", 0, 0},
    };
    // Kind 10 is refused too: the table has no row for it, and opening it
    // would read a text and a kind from past the table's end.
    if (holder_.state == 1 || kind < 0 || kind >= kKindCount) return;
    MessageWindow* w = GetMessageWindow();
    const Kind& k = kKinds[kind];
    // Kind 9's text takes two names as format arguments. Without work data both stay empty
    // strings, so the call still gets two valid pointers.
    if (kind == 9) {
        auto* context = static_cast<EditContext*>(holder_.context);
        char first[32] = {}, second[48] = {};
        if (context && context->workData) {
            const uint8_t* r = context->workData->Record();
            RecordText(first, int(sizeof first), r + EditCharacter::kFirstName, EditCharacter::kFirstNameUnits);
            RecordText(second, int(sizeof second), r + EditCharacter::kSecondName, EditCharacter::kSecondNameUnits);
        }
        w->OpenMessageFormatted(9, 0, 0, EditServicesLabelText(k.label), first, second);
    } else if (k.question) {
        w->OpenQuestion(kind, 0, 0, k.initial, EditServicesLabelText(k.label), 1);
    } else {
        w->OpenMessage(kind, 0, 0, EditServicesLabelText(k.label), 1);
    }
    // Set here and not by a later update, so IsOpen is already true when a caller starts waiting
    // on the next frame.
    holder_.state = 1;
}

// ---- header

void EditHeader::Init() {
    GuideOverlay* g = GetGuideOverlay();
    g->Clear();
    g->SetPartVisible(6, 11, 8);
    // Clear has emptied the guide, so the remembered pointers must go too; otherwise setting the
    // same title again would be skipped as unchanged.
    title_ = subtitle_ = nullptr;
    // The rate of the moment of entry: parts obtained while editing do not move it.
    rate_ = EditParts::CollectionPercent();
    // Null marks the rate text as stale, and the next Draw formats it from the new rate_.
    rateLabel_ = nullptr;
}
void EditHeader::Release() { NightclubEnterFinalize(); }
void EditHeader::Update(float dt) { GetGuideOverlay()->Update(dt); }

void EditHeader::Draw() {
    if (!visible_) return;
    GetGuideOverlay()->Draw();
    TextRenderer* t = GetTextRenderer();
    t->SetMode(3);
    t->SetColor(0xFFFFFFFFu);
    t->Begin(480, 272);
    if (!rateLabel_) {
        WideSnprintf(rateText_, 32, EditServicesLabelText("EDIT_0013"), {rate_});
        rateText_[31] = 0;
        rateLabel_ = EditServicesLabelText("EDIT_0017");
    }
    t->DrawTextPlain(rateLabel_, 320.0f, 10.0f, 0.0f);
    t->DrawTextPlain(rateText_, 445.0f, 10.0f, 0.0f);
    t->End();
}

void EditHeader::SetTitle(const char* text) {
    // Addresses are compared, not characters: it saves work when called every frame, but a text
    // rewritten in the same buffer is not noticed.
    if (text == title_) return;
    GetGuideOverlay()->SetPartText(6, text);
    title_ = text;
}
void EditHeader::SetSubtitle(const char* text) {
    if (text == subtitle_) return;
    GetGuideOverlay()->SetPartText(0, text);
    subtitle_ = text;
}

void EditHeader::SetButtons(int preset) {
    struct Entry {
        uint32_t mask;
        int label;
    };
    // Presets count from 1, so preset 4 is the row with five buttons. Unused places in shorter
    // rows are zero and the mask test below skips them.
    static const Entry kPresets[5][5] = {
        {{0x100000, 44}, {0x2000, 0}, {0x4000, 1}},
        {{0x100000, 44}, {0x1000, 53}, {0x2000, 0}, {0x4000, 1}},
        {{0x100000, 44}, {0x8, 56}, {0x2000, 0}, {0x4000, 1}},
        {{0x100000, 44}, {0x1000, 53}, {0x8, 56}, {0x2000, 0}, {0x4000, 1}},
        {{0x100000, 44}, {0x2000, 34}, {0x4000, 1}},
    };
    GuideOverlay* g = GetGuideOverlay();
    // The old buttons go before the range test, so a preset outside 1..5, such as 0, leaves the
    // guide with no buttons.
    g->ClearButtons();
    if (preset < 1 || preset > 5) return;
    for (const Entry& e : kPresets[preset - 1])
        if (e.mask) g->AddButton(e.mask, e.label, 0);
}

// ---- operation guide

namespace {
const uint32_t kCommonBank = HashName("sound/se_common.sgd");
void GuideCue(int cue) { GetSePlayer()->PlayCue(kCommonBank, cue, 0); }
constexpr uint32_t kPageAnimation = 0x2D99E0F5u;
}  // namespace

void EditOperationGuid::Attach(CSE* layout, bool cover) {
    layout_ = layout;
    cover_ = cover ? 1 : 0;
}
// Returns the former setting so that a caller can put it back later. The flag only stops SELECT
// from opening the guide: a guide already open still takes input, and Open itself does not look at
// it.
bool EditOperationGuid::SetEnabled(bool enabled) {
    const bool was = enabled_ != 0;
    enabled_ = enabled ? 1 : 0;
    return was;
}
int EditOperationGuid::PageCount() const {
    if (!layout_) return 0;
    // The cover is a node but not a page: a layout of 4 nodes with a cover has 3 pages. The count
    // is kept to 8 bits, like page_.
    return uint8_t(layout_->GetNodeCount() - (cover_ ? 1 : 0));
}
void EditOperationGuid::ShowPage(int page) {
    if (!layout_) return;
    // The cover takes node 0 and shifts the pages up by one, so page 1 is node 2 with a cover and
    // node 1 without.
    const int target = cover_ ? page + 1 : page;
    const int count = layout_->GetNodeCount();
    for (int i = 0; i < count; ++i) {
        CSENode* node = layout_->GetNodeAt(i);
        node->PlayAnimation(kPageAnimation);
        // Every node is restarted at frame 0, but only the target runs; the others hold their
        // first frame. Changing page therefore replays the new page from its start.
        node->SetPaused(i != target);
        node->SetFrame(0.0f);
    }
    // The loop has just paused the cover, as it is never the target, so it is set running again
    // beside the page.
    if (cover_) layout_->GetNodeAt(0)->SetPaused(0);
}
void EditOperationGuid::Open() {
    if (open_ || !layout_) return;
    open_ = 1;
    page_ = 0;
    ShowPage(0);
    GuideCue(21);
}
int EditOperationGuid::HandleInput() {
    // The result is 1 only when the guide is closed and stays closed. The frames that open or
    // close it return 0, so the same SELECT press can be kept from the caller's own input.
    if (!open_) {
        if (enabled_ && Pad::IsPressed(kPadSelect)) {
            Open();
            return 0;
        }
        return 1;
    }
    if (Pad::IsPressed(kPadSelect)) {
        GuideCue(1);
        open_ = 0;
        return 0;
    }
    const int pages = PageCount();
    int page = page_;
    // Left is tested first and wins when both repeat. Pages do not wrap: with 3 pages the index
    // stays within 0..2, and a step past an end plays no cue.
    if (pages > 1 && Pad::IsRepeatedWithStick(kPadLeft)) {
        if (page > 0) --page;
    } else if (pages >= 2 && Pad::IsRepeatedWithStick(kPadRight)) {
        if (page + 1 < pages) ++page;
    }
    if (page != page_) {
        page_ = uint8_t(page);
        GuideCue(2);
        ShowPage(page_);
    }
    return 0;
}
void EditOperationGuid::Update(float dt) {
    if (open_ && layout_) layout_->Update(dt);
}
int EditOperationGuid::Draw() {
    if (!open_) return 0;
    if (!layout_) return 1;
    layout_->Draw();
    return 1;
}

// ---- sound

const char* EditSound::SampleName(int voice, int variant) {
    static const char* const kVoices[6] = {"M20A", "M20B", "M30A", "M30B", "M40", "MSP"};
    // Each name is built at its first request and stays in static storage, so the returned pointer
    // remains valid. Voice 2 with variant 1 gives "edit_mj_btl_M30A_002", as file numbers start at
    // 1.
    static char names[6][3][32];
    if (voice < 0 || voice > 5 || variant < 0 || variant > 2) return nullptr;
    char* name = names[voice][variant];
    if (!name[0]) std::snprintf(name, 32, "edit_mj_btl_%s_%03d", kVoices[voice], variant + 1);
    return name;
}

void EditSound::Init() {
    GetSoundSystem()->LoadBank("sound/voice_edit_mj_btl_all.sgd");
    GetStreamPlayer()->Play("sound/edit.sgd", 60, 0);
    // No voice has the number -1, so the first PlayVoice always takes the new-voice branch and
    // starts at variant 0.
    lastVoice_ = -1;
    variant_ = 0;
    playing_ = 0;
}
void EditSound::Release() {
    GetStreamPlayer()->Stop(0);
    GetSoundSystem()->UnloadBanks();
}
void EditSound::PlaySe(uint32_t cueKey) { GetSePlayer()->PlayByKey(cueKey); }

void EditSound::PlayVoice(int voice) {
    if (voice < 0 || voice > 5) return;  // a damaged record's voice plays nothing
    // Asking for the same voice again walks its variants 0, 1, 2, 0; another voice starts over at
    // 0.
    if (voice == lastVoice_) {
        variant_ = int16_t((variant_ + 1) % 3);
    } else {
        variant_ = 0;
        lastVoice_ = int16_t(voice);
    }
    // The 18 names are hashed at the first voice played, and later calls only look the key up.
    if (!keysReady_) {
        for (int v = 0; v < 6; ++v)
            for (int n = 0; n < 3; ++n) keys_[v][n] = HashName(SampleName(v, n));
        keysReady_ = true;
    }
    // Zero means nothing has been played since Init. The previous sample is stopped first so that
    // quick cursor moves do not pile voices up.
    if (playing_) GetSePlayer()->StopByKey(playing_, 0.0f);
    playing_ = keys_[voice][variant_];
    GetSePlayer()->PlayByKey(playing_);
}

// ---- NG words

void EditNgWords::Load() {
    // buffer_ is the owned memory and table_ the view that is searched. Attach sets only the view,
    // so Release never frees a caller's data. Load overwrites buffer_, so a second Load needs a
    // Release before it.
    buffer_ = EditUnpack("NGWORD", &size_, 4);
    table_ = buffer_;
}
void EditNgWords::Release() {
    MainHeap::Free(buffer_);
    buffer_ = nullptr;
    table_ = nullptr;
    size_ = 0;
}

uint32_t EditNgWords::HashText(const char16_t* text) { return NgWordHash(text); }

bool EditNgWords::IsAllowed(const char16_t* text) const {
    // An empty name is refused even without a table, while a missing table lets every other name
    // pass.
    if (!text || !text[0]) return false;
    if (!table_ || size_ < 4) return true;
    const int32_t n = ReadS32LE(table_);
    const uint32_t key = HashText(text);
    // The count is disc data: the search stays on the entries the file holds.
    const int64_t inFile = int64_t((size_ - 4) / 8) - 1;
    int64_t lo = 0, hi = n < inFile ? n : inFile;
    while (lo <= hi) {
        const int64_t mid = (lo + hi) / 2;
        const uint64_t at = 4 + 8 * uint64_t(mid);
        // Keys are compared as signed numbers because the file is sorted that way: 0xFFFFFFFF
        // counts as -1 and comes before 0. An unsigned comparison would search the wrong half.
        const int32_t e = ReadS32LE(table_ + at);
        if (e == int32_t(key)) {
            // Compare the listed word, unit by unit, inside the file.
            uint64_t p = ReadU32LE(table_ + at + 4);
            for (const char16_t* t = text;; ++t, p += 2) {
                // A listed text that runs past the end of the file counts as no match. p has 64
                // bits, so the addition cannot wrap round the test.
                if (p + 2 > size_) return true;
                const char16_t c = char16_t(ReadU16LE(table_ + p));
                // The terminator is compared too, so only the whole name matches: a listed "abc"
                // does not refuse "abcd", whose fourth unit differs from the closing 0.
                if (c != *t) return true;  // same key, another word
                if (c == 0) return false;
            }
        }
        if (e < int32_t(key))
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return true;
}

// ---- random sets

void EditRandomSets::Load() {
    buffer_ = EditUnpack("RANDOM_SET", &size_, 8);
    table_ = buffer_;
    LearnOutfits();
}

void EditRandomSets::LearnOutfits() const {
    // Set before the lookup, so a record without a place for both parts is not tried again;
    // OutfitDesigns then keeps returning false. The fields are mutable because that const method
    // may learn on demand.
    outfitsLearnt_ = true;
    size_t choice8, color8, choice2, color2;
    outfitsPlaced_ = PartLocation(8, &choice8, &color8) && PartLocation(2, &choice2, &color2);
    if (!outfitsPlaced_) return;
    for (int r = 0; r < kNoChoice; ++r) {
        // What hostcore dresses for catalogue outfit r.
        AppearanceSet outfit;
        // One bit selects one outfit: r = 5 gives the mask 0x20. r stays below 32, so the shift is
        // within the 32-bit value.
        outfit.BuildFromMask(1u << r, 1);
        // The outfit is put on a zeroed scratch record and the two designs are read back from it,
        // which leaves the edited character untouched.
        uint8_t record[EditData::kCharacterSize] = {};
        outfit.ApplyOutfit(record, nullptr);
        outfit8_[r] = PartChoice::Design(record + choice8);
        outfit2_[r] = PartChoice::Design(record + choice2);
    }
}

bool EditRandomSets::OutfitDesigns(int r, int* design8, int* design2) const {
    // A table given through Attach has not gone through Load, so the designs are learnt at the
    // first question instead.
    if (!outfitsLearnt_) LearnOutfits();
    if (!outfitsPlaced_ || r < 0 || r >= kNoChoice) return false;
    *design8 = outfit8_[r];
    *design2 = outfit2_[r];
    return true;
}
void EditRandomSets::Release() {
    MainHeap::Free(buffer_);
    buffer_ = nullptr;
    table_ = nullptr;
    size_ = 0;
}

int EditRandomSets::Weight(int category, int choice) const {
    if (category < 0 || category > 6 || choice < 0 || choice >= kNoChoice || !table_ || size_ < 8) return 0;
    if (uint32_t(category) >= ReadU32LE(table_)) return 0;
    // With a stride of 64, category 2 starts at 8 + 2 * 64 = 136. The full 64 bytes of weights
    // must fit in the file, whichever choice is asked for.
    const uint64_t row = 8 + uint64_t(category) * ReadU32LE(table_ + 4);
    if (row + 64 > size_) return 0;
    return ReadU16LE(table_ + row + 2 * uint64_t(choice));
}

int EditRandomSets::Pick(int category) const {
    if (category < 0 || category > 6 || !table_ || size_ < 8) return kNoChoice;
    if (uint32_t(category) >= ReadU32LE(table_)) return kNoChoice;
    const uint64_t row = 8 + uint64_t(category) * ReadU32LE(table_ + 4);
    if (row + 64 > size_) return kNoChoice;
    // 32 weights of at most 65535 add up to 2097120, which fits easily.
    uint32_t sum = 0;
    for (int j = 0; j < 32; ++j) sum += ReadU16LE(table_ + row + 2 * j);
    // A row of zeros has nothing to draw from and gives kNoChoice, the same answer as a missing
    // row.
    if (sum == 0) return kNoChoice;
    uint32_t r = GetRandom()->Next(sum);
    // Each weight is a stretch of the range 0..sum - 1. With weights 10, 0, 30 a draw of 12 leaves
    // 2 after choice 0, passes choice 1 and falls in choice 2. A weight of 0 can never be picked.
    for (int j = 0; j < 32; ++j) {
        const uint32_t w = ReadU16LE(table_ + row + 2 * j);
        if (r < w) return j;
        r -= w;
    }
    return kNoChoice;
}
