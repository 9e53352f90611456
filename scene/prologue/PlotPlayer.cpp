/*
 * Plays a list of picture pages with text as a small state machine: fade in, count the text's
 * reveal time, wait for the button or a timeout, then turn the page with or without a fade. A
 * state asks for its successor through pending_, which the next Update enters, so at most one
 * state runs per frame. Load has to come before Start, because it reads the list and creates the
 * fader the states use. Draw shows whatever ShowPage last set up.
 */
#include "scene/prologue/PlotPlayer.h"

#include <algorithm>

#include "common/bytes/Bytes.h"
#include "host/GuideOverlay.h"
#include "host/MessageWindow.h"
#include "host/Pad.h"
#include "host/Types.h"
#include "scene/common/StaticInit.h"
#include "scene/common/TextLines.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr float kRevealPerWidth = 0.004f;
constexpr float kEmptyLineReveal = 0.1f;
constexpr float kLineStagger = 0.1f;
constexpr float kPageWait = 20.0f;
constexpr float kFadeSeconds = 1.0f;
constexpr uint32_t kCircle = 0x2000;

// UTF-8 to UTF-16 for the line count (code points above the BMP as pairs).
std::vector<uint16_t> Utf16(const std::string& text) {
    std::vector<uint16_t> out;
    for (size_t i = 0; i < text.size();) {
        const uint8_t c = uint8_t(text[i]);
        uint32_t cp = c;
        // The lead byte's top bits give the sequence length. A byte that fits no pattern, such as
        // a stray continuation byte, counts as one unit of its own value.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        if (n > 1 && i + n <= text.size()) {
            // Keeps the lead byte's payload bits, then each following byte adds six. For E3 81 82
            // the value goes from 3 to 0xC1 to 0x3042.
            cp = c & (0x7F >> n);
            for (size_t k = 1; k < n; ++k) cp = cp << 6 | (uint8_t(text[i + k]) & 0x3F);
        } else {
            // A sequence cut off by the end of the text is not read past it; its lead byte is
            // taken alone.
            n = 1;
        }
        if (cp >= 0x10000) {
            // 0x1F600 less 0x10000 is 0xF600, whose upper ten bits give 0xD83D and lower ten bits
            // 0xDE00.
            out.push_back(uint16_t(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(uint16_t(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            out.push_back(uint16_t(cp));
        }
        i += n;
    }
    // CountTextLines gets only a pointer, so the end has to be marked.
    out.push_back(0);
    return out;
}

// The text's lines, broken at CR, LF or CR LF, each cut at 255 characters.
std::vector<std::string> SplitLines(const std::string& text) {
    // Starting with one line means that empty text yields one empty line, and a break at the very
    // end adds another.
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines.emplace_back();
        } else if (lines.back().size() < size_t(PlotPlayer::kMaxLineChars)) {
            lines.back() += c;
        }
    }
    return lines;
}
}  // namespace

PlotPlayer* PlotPlayer::Create() { return new PlotPlayer(); }
// Null is allowed, since delete ignores it; ScenePrologue's destructor relies on this when it has
// no plot.
void PlotPlayer::Destroy(PlotPlayer* player) { delete player; }

PlotPlayer::PlotPlayer() : textures_(new QwTextureManager(nullptr)) {}
PlotPlayer::~PlotPlayer() {
    Release();
    delete fader_;
}

void PlotPlayer::Load(const void* pack, uint32_t packSize, uint32_t listKey) {
    pack_.Attach(pack, packSize);
    // The list has an 8-byte head that starts with the page count, then 12 bytes per page: picture
    // key, text key, and x and y as 16-bit values. A list of 40 bytes holds (40 - 8) / 12 = 2
    // pages even if its count says 5. The test for at least 8 bytes keeps the unsigned subtraction
    // from wrapping.
    list_ = static_cast<const uint8_t*>(pack_.EntryData(listKey));
    const uint32_t size = pack_.EntrySize(listKey);
    pageCount_ = 0;
    // A list shorter than its count says holds the pages that fit.
    if (list_ && size >= 8) pageCount_ = std::min(ReadU32LE(list_), (size - 8) / kPageSize);
    LayoutTextureManager::Clear(textures_);
    for (uint32_t i = 0; i < pageCount_; ++i) {
        const uint32_t key = PictureKey(i);
        if (const void* data = pack_.EntryData(key)) textures_->AddFromMemory(data, pack_.EntrySize(key), key);
    }
    if (!fader_) fader_ = new ScreenFader();
    GetGuideOverlay()->Clear();
}

void PlotPlayer::Release() {
    picture_.reset();
    lines_.clear();
    list_ = nullptr;
    // With no pages left, ShowPage and the page turn do not read through the null list_.
    pageCount_ = 0;
}

// Does not check n: callers must keep it below pageCount_.
uint32_t PlotPlayer::PictureKey(uint32_t n) const { return ReadU32LE(list_ + 8 + kPageSize * n); }

void PlotPlayer::Start() {
    // A call while a plot is running is ignored; a finished plot may start again.
    if (state_ != kIdle && state_ != kFinished) return;
    pending_ = kFadeIn;
    page_ = 0;
    samePicture_ = false;
    ShowPage(0);
}

// Counting pending_ makes the player busy right after Start, although state_ changes only in the
// next Update.
bool PlotPlayer::IsBusy() const { return pending_ != kNone || (state_ != kIdle && state_ != kFinished); }

// Takes effect at once instead of through pending_, so IsBusy is false on return. The picture and
// lines stay and can still be drawn.
void PlotPlayer::Abort() {
    pending_ = kNone;
    Enter(kFinished);
}

void PlotPlayer::ShowPage(uint32_t n) {
    lines_.clear();
    if (n < pageCount_) {
        const uint8_t* p = list_ + 8 + kPageSize * n;
        const char* text = MessageTable::GetText(ReadU32LE(p + 4));
        const std::string all = text ? text : "";
        std::vector<std::string> split = SplitLines(all);
        // CountTextLines has the last word on the number of lines: surplus ones are dropped and
        // lacking ones added empty.
        split.resize(size_t(CountTextLines(Utf16(all).data())));
        for (std::string& s : split) lines_.push_back(Line{s, 0.0f, 0.0f});
        picture_ = textures_->FindByKey(ReadU32LE(p));
        textX_ = ReadS16LE(p + 8);
        textY_ = ReadS16LE(p + 10);
    }
    GetGuideOverlay()->ClearButtons();
    for (Line& l : lines_) l.revealed = 0.016f;
    skipGuide_ = nextGuide_ = false;
    wait_ = 0.0f;
}

void PlotPlayer::Enter(int state) {
    previous_ = state_;
    state_ = state;
    // Step 0 marks the first frame of a state, in which the cases do their one-time setup.
    step_ = 0;
}

void PlotPlayer::Update(float seconds) {
    if (pending_ != kNone) {
        Enter(pending_);
        pending_ = kNone;
    }
    switch (state_) {
        case kFadeIn:
            if (step_ == 0) {
                fader_->FadeFromTo(ColorFromArgb(0xFF000000), ColorFromArgb(0x00000000), kFadeSeconds);
                ++fades_;
                step_ = 1;
            } else if (!fader_->IsFading()) {
                // A plot without pages finishes once its first fade is over.
                pending_ = page_ < pageCount_ ? kText : kFinished;
            }
            break;
        case kText: {
            if (step_ == 0) {
                reveal_ = 0.0f;
                // The time grows with the measured width: 500 units take 2 seconds. An empty line
                // gets a fixed 0.1 so that it also has a duration.
                for (Line& l : lines_)
                    l.length = l.text.empty() ? kEmptyLineReveal
                                              : GetTextRenderer()->TextWidthF(l.text.c_str()) * kRevealPerWidth;
                step_ = 1;
            }
            reveal_ = std::min(reveal_ + seconds, kLineStagger * float(lines_.size()));
            bool revealing = false;
            for (size_t i = 0; i < lines_.size(); ++i) {
                Line& l = lines_[i];
                // Line i starts counting 0.1 seconds after the line before it, without waiting for
                // that line to finish. Three lines start at 0, 0.1 and 0.2, and the clock stops at
                // 0.3.
                if (reveal_ >= kLineStagger * float(i) && !l.Done()) l.revealed += seconds;
                if (!l.Done()) revealing = true;
            }
            const bool circle = (GetPad()->pressed & kCircle) != 0;
            if (revealing) {
                // The two guide flags limit the button change to once per page; ShowPage clears
                // them.
                if (!skipGuide_) {
                    GetGuideOverlay()->ClearButtons();
                    GetGuideOverlay()->AddButton(kCircle, 20);
                    skipGuide_ = true;
                }
                // This press only completes the lines. The page turn is in the other branch, so it
                // takes a later frame and a new press or the 20-second wait.
                if (circle)
                    for (Line& l : lines_) l.revealed = l.length;
            } else {
                if (!nextGuide_) {
                    GetGuideOverlay()->ClearButtons();
                    GetGuideOverlay()->AddButton(kCircle, 12);
                    nextGuide_ = true;
                }
                wait_ += seconds;
                if (circle || wait_ >= kPageWait) pending_ = kNext;
            }
            break;
        }
        case kNext:
            // Neighbouring pages with the same picture change text without fading. With pictures
            // A, A, B the first turn is direct and the second fades out and in. The last page also
            // takes the fade out.
            if (page_ + 1 < pageCount_ && PictureKey(page_ + 1) == PictureKey(page_)) {
                samePicture_ = true;
                pending_ = kAdvance;
            } else {
                pending_ = kFadeOut;
            }
            break;
        case kFadeOut:
            if (step_ == 0) {
                fader_->FadeFromTo(ColorFromArgb(0x00000000), ColorFromArgb(0xFF000000), kFadeSeconds);
                ++fades_;
                step_ = 1;
            } else if (!fader_->IsFading()) {
                pending_ = kAdvance;
            }
            break;
        case kAdvance:
            ++page_;
            if (page_ < pageCount_) {
                ShowPage(page_);
                pending_ = samePicture_ ? kText : kFadeIn;
                // Cleared after use, so the shortcut holds for one page turn only.
                samePicture_ = false;
            } else {
                pending_ = kFinished;
            }
            break;
        default:
            break;
    }
}

void PlotPlayer::Draw() {
    if (state_ == kIdle) return;
    DrawTexturedRect(0xFFFFFFFFu, 1, picture_.get(), 0.0f, 0.0f, 480.0f, 272.0f);
    DrawFilledRect(0.0f, 0.0f, 480.0f, 272.0f, 0x88000000u);
    if (state_ != kFadeIn) {
        TextRenderer* text = GetTextRenderer();
        text->Begin(480, 272);
        float y = float(textY_);
        for (const Line& l : lines_) {
            if (l.revealed > 0.0f) text->DrawTextPlain(l.text.c_str(), float(textX_), y, 0.0f);
            // Each line stands below the measured heights of the lines above it.
            y += text->MeasureText(l.text.c_str()).height + lineSpacing_;
        }
        text->End();
    }
    GetGuideOverlay()->Draw();
    // Drawn last so that the fade also covers the text and the button guide.
    fader_->Draw();
}
