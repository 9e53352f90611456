// The editor's small services: its dialogs in hostcore's message window,
// the header on the guide overlay, the paged operation guide, its sounds,
// the NG-word check of names and the weighted random outfit tables.
#pragma once
#include <cstdint>

#include "host/Layout.h"
#include "scene/common/NightclubServices.h"

class EditContext;

class EditDialog {
public:
    static constexpr int kKindCount = 10;
    explicit EditDialog(EditContext* context) { holder_.context = context, Reset(); }
    void Reset();
    // Opens kind 0..9; nothing while a dialog is open or for another kind.
    void Open(int kind);
    bool IsOpen() const { return holder_.state == 1; }
    int GetChoice() const { return holder_.choice; }
    int GetId() const { return holder_.id; }
    void Update(float dt) { NightclubDialog::Update(&holder_, dt); }

private:
    NightclubDialog holder_;
};

class EditHeader {
public:
    explicit EditHeader(EditContext* context) : context_(context) {}
    void Init();
    void Release();
    void Update(float dt);
    void Draw();
    void SetTitle(const char* text);
    void SetSubtitle(const char* text);
    void SetButtons(int preset);
    void SetVisible(bool visible) { visible_ = visible ? 1 : 0; }
    bool IsVisible() const { return visible_ != 0; }
    int CollectionRate() const { return rate_; }

private:
    [[maybe_unused]] EditContext* context_;  // the context the services were made for
    uint8_t visible_ = 0;
    const char* title_ = nullptr;
    const char* subtitle_ = nullptr;
    int rate_ = 0;
    // The rate's text and the label beside it, made at the first draw: the
    // rate is that of the moment of entry, and the header is drawn every frame.
    const char* rateLabel_ = nullptr;
    char rateText_[32] = {};
};

class EditOperationGuid {
public:
    void Attach(CSE* layout, bool cover);
    bool SetEnabled(bool enabled);
    void Open();
    bool IsOpen() const { return open_ != 0; }
    int PageCount() const;
    int Page() const { return page_; }
    void ShowPage(int page);
    void Update(float dt);
    int HandleInput();
    int Draw();

private:
    uint8_t open_ = 0;
    CSE* layout_ = nullptr;
    uint8_t enabled_ = 1;
    uint8_t cover_ = 0;
    uint8_t page_ = 0;
};

class EditSound {
public:
    explicit EditSound(EditContext* context) : context_(context) {}
    void Init();
    void Release();
    void PlaySe(uint32_t cueKey);
    void PlayVoice(int voice);
    // The name of the sample (voice, variant), or null outside the table.
    static const char* SampleName(int voice, int variant);

private:
    [[maybe_unused]] EditContext* context_;  // the context the services were made for
    int16_t lastVoice_ = -1;
    int16_t variant_ = 0;
    uint32_t playing_ = 0;
    bool keysReady_ = false;
    uint32_t keys_[6][3] = {};
};

// The NG-word file: int32 N, then N + 1 entries {uint32 key, uint32 text
// offset} sorted by key as signed numbers, then the 16-bit texts. N is the
// highest index searched; an entry or text outside the file is never read.
class EditNgWords {
public:
    explicit EditNgWords(EditContext* context) : context_(context) {}
    ~EditNgWords() { Release(); }
    void Load();
    void Release();
    // Over a file already in memory (not owned).
    void Attach(const uint8_t* data, uint32_t size) { table_ = data, size_ = size; }
    static uint32_t HashText(const char16_t* text);
    bool IsAllowed(const char16_t* text) const;

private:
    [[maybe_unused]] EditContext* context_;  // the context the services were made for
    uint8_t* buffer_ = nullptr;
    const uint8_t* table_ = nullptr;
    uint32_t size_ = 0;
};

// The random-set file: uint32 row count (at least 7), uint32 row stride,
// then from byte 8 the rows of 32 uint16 weights of categories 0..6.
class EditRandomSets {
public:
    static constexpr int kNoChoice = 32;
    explicit EditRandomSets(EditContext* context) : context_(context) {}
    ~EditRandomSets() { Release(); }
    void Load();
    void Release();
    void Attach(const uint8_t* data, uint32_t size) { table_ = data, size_ = size; }
    int Pick(int category) const;
    // The weight of choice j (0..31) in category c's row; 0 outside the table.
    int Weight(int category, int choice) const;
    // The type-8 and type-2 designs hostcore dresses for catalogue outfit r
    // (0..31); false when the record has no place for them. Learnt once, as
    // the sets load: building the 32 outfits costs more than a frame may.
    bool OutfitDesigns(int r, int* design8, int* design2) const;

private:
    void LearnOutfits() const;
    [[maybe_unused]] EditContext* context_;  // the context the services were made for
    mutable bool outfitsLearnt_ = false;
    mutable bool outfitsPlaced_ = false;
    mutable int outfit8_[kNoChoice] = {};
    mutable int outfit2_[kNoChoice] = {};
    uint8_t* buffer_ = nullptr;
    const uint8_t* table_ = nullptr;
    uint32_t size_ = 0;
};
