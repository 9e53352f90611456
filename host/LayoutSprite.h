// One animated node of a CSE layout.
#pragma once
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/HandleStore.h"
#include "host/Layout.h"
#include "host/Types.h"

// One animated node of a CSE layout, with its parts shown, hidden, scaled
// and coloured. A freshly created sprite is visible; its animation holds on
// its last frame once it has run its length.
class LayoutSprite {
public:
    explicit LayoutSprite(int id);
    LayoutSprite(const LayoutSprite&) = delete;
    LayoutSprite& operator=(const LayoutSprite&) = delete;
    virtual ~LayoutSprite();
    virtual void SetAnimation(int row);
    virtual int GetAnimation();

    // Bind to node `node` of `cse` with animation `animKey`; 0 when refused
    // (no layout).
    int Create(const CseRef& cse, uint16_t node, uint32_t animKey);
    void FinishCreate();
    // Playing shows a sprite that was hidden (banners and balloons wait
    // hidden). Recorded.
    void Play();
    void Pause();
    void Rewind();
    void SetAnimTime(float seconds);
    bool IsPlaying();
    void SetHidden(bool hidden);
    // A part within the flags is one store (a row of a ranking switches a
    // few parts as it is made).
    void SetPartHidden(int part, bool hidden) {
        const uint64_t at = uint64_t(int64_t(part) - partBase_);
        if (at < flagCount_)
            flags_[size_t(at)] = hidden ? 2 : 1;
        else if (flagCount_ == 0)
            OpenFlags(part, hidden);
        else
            SetFarPart(part, hidden);
    }
    void ShowPart(int part) { SetPartHidden(part, false); }
    bool IsHidden() const { return hidden_; }
    // The hidden flag as the frame being drawn sees it (recorded); the
    // stand-in applies a flag at once, so both queries agree.
    bool IsHiddenNow() const;
    // The length in seconds of the bound animation, as its layout gives it
    // (the arguments pick a track of it; the stand-in's tracks are all one
    // length).
    float GetAnimLength(int a, int b, int c);
    void SetPosition(const Vector3* position);
    void GetPosition(Vector3* out);
    void SetPartScale(int part, float scale);
    void SetPartColor(int part, const uint8_t rgba[4]);
    // The part's colour as ARGB (opaque white unless set).
    uint32_t GetPartArgb(int part);
    // The part's colour as r, g, b, a (opaque white unless set).
    void GetPartColor(int part, uint8_t rgba[4]);
    // The text a part shows (null or empty: none).
    void SetPartText(int part, const char* text);
    // The same for a text whose length the caller already has (no NUL needed
    // at its end; an empty text's pointer may be null). In line: a ranking
    // sets four texts on each of its rows in the frame it opens.
    void SetPartText(int part, std::string_view text) { PutText(part, text.data(), uint32_t(text.size())); }
    // Where a part lies on screen; the stand-in has no part geometry, so
    // every part lies at the sprite's position.
    void GetPartPosition(int part, Vector3* out);
    // A part's width and height; the stand-in's layouts carry no geometry, so
    // a part measures 0 x 0 unless a test gave it a size
    // (LayoutSpriteControl::SetPartSize).
    void GetPartSize(int part, float* width, float* height);
    // Moves a part within the sprite.
    void SetPartOffset(int part, const Vector3* offset);
    // Part `part` of the bound node, as a node of its layout (null unbound
    // or once the layout is gone): widgets such as a timer ring hang on it.
    CSENode* GetPart(int part);
    // Runs the animation on by `dt` seconds; it holds on its last frame.
    void Update(float dt) {
        if (!playing_) return;
        time_ += dt;
        if (time_ >= length_) {
            time_ = length_;
            playing_ = false;
        }
    }
    void Draw();

private:
    friend struct LayoutSpriteAccess;
    void OpenFlags(int part, bool hidden);
    void SetFarPart(int part, bool hidden);
    bool bound_ = false;
    bool hidden_ = false;
    bool playing_ = false;
    float time_ = 0.0f;
    uint16_t node_ = 0;
    uint32_t animKey_ = 0;
    HandleStore<boost::weak_ptr<CSE>> cse_;  // the layout bound to (the slot owns it)
    float length_ = 1.0f;                    // seconds of the bound animation
    Vector3 position_ = {0.0f, 0.0f, 0.0f};
    // Parts shown or hidden explicitly: one byte per part id from
    // `partBase_` (0 not set, 1 shown, 2 hidden). Menus and counters switch a
    // hundred parts a frame, so a switch is an index, as on a node's flags.
    // The first kNearParts flags live in the sprite (a sprite's parts mostly
    // lie within them): its first switch allocates nothing.
    static constexpr int kNearParts = 256;
    uint8_t nearFlags_[kNearParts];   // zeroed by the first switch
    std::vector<uint8_t> wideFlags_;  // once the parts outgrow nearFlags_
    uint8_t* flags_ = nearFlags_;     // the one of them in use (a sprite is never copied)
    uint32_t flagCount_ = 0;
    int partBase_ = 0;
    // What few sprites set, made on first use (a sprite is made and dropped
    // with every banner and pop-up).
    struct Extras {
        std::map<int, bool> farParts;  // parts beyond the flags' reach
        std::map<int, float> partScale;
        std::map<int, uint32_t> partColour;
        std::map<int, Vector3> partOffset;
        std::map<int, std::pair<float, float>> partSize;
    };
    Extras& Extra();
    // Part texts in one buffer (a ranking sets a dozen texts a row as it
    // opens): each part's place in the characters, a longer text than its
    // room moved to the end. A sprite's few texts live in the sprite; more
    // move to the heap.
    struct TextPlace {
        int part;
        uint32_t at, len, room;
    };
    // Sized so that a job screen's sprite still fits the small-block pool.
    static constexpr uint32_t kNearTexts = 4;
    static constexpr uint32_t kNearChars = 32;
    TextPlace nearPlaces_[kNearTexts];
    char nearChars_[kNearChars];
    struct WideTexts {
        std::vector<TextPlace> places;
        std::vector<char> chars;
    };
    std::unique_ptr<WideTexts> wide_;  // once the texts outgrow the sprite
    TextPlace* places_ = nearPlaces_;  // the ones in use (a sprite is never copied)
    char* chars_ = nearChars_;
    uint32_t placeCount_ = 0, charCount_ = 0, charRoom_ = kNearChars;
    uint32_t placeRoom_ = kNearTexts;
    WideTexts& Wide();
    void GrowTextChars(uint32_t len);
    TextPlace* AddTextPlace(int part, uint32_t len);
    // A new part with room for its text, or a text that fits its room, is
    // placed here; the rest is handed on whole (the places or the characters
    // grow, or the text moves to the end).
    void PutText(int part, const char* text, uint32_t len) {
        TextPlace* t = places_;
        TextPlace* const end = places_ + placeCount_;
        while (t != end && t->part != part) ++t;
        if (t == end) {
            if (placeCount_ == placeRoom_ || len > charRoom_ - charCount_) return PlaceText(part, text, len);
            *t = TextPlace{part, charCount_, 0, len};
            ++placeCount_;
            charCount_ += len;
        } else if (len > t->room) {
            return PlaceText(part, text, len);
        }
        t->len = len;
        CopyText(chars_ + t->at, text, len);
    }
    void PlaceText(int part, const char* text, uint32_t len);
    // A part text's characters: most are a few bytes, copied in at most four
    // moves without a call.
    static void CopyText(char* to, const char* from, uint32_t len) {
        if (len >= 8 && len <= 16) {
            uint64_t a, b;
            std::memcpy(&a, from, 8);
            std::memcpy(&b, from + len - 8, 8);
            std::memcpy(to, &a, 8);
            std::memcpy(to + len - 8, &b, 8);
        } else if (len >= 4 && len < 8) {
            uint32_t a, b;
            std::memcpy(&a, from, 4);
            std::memcpy(&b, from + len - 4, 4);
            std::memcpy(to, &a, 4);
            std::memcpy(to + len - 4, &b, 4);
        } else if (len < 4) {
            if (len) {
                to[0] = from[0];
                to[len / 2] = from[len / 2];
                to[len - 1] = from[len - 1];
            }
        } else {
            std::memcpy(to, from, len);
        }
    }
    uint32_t PartColour(int part) const;  // r | g << 8 | b << 16 | a << 24
    std::unique_ptr<Extras> extras_;
};
