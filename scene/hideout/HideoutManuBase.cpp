#include "scene/hideout/HideoutManuBase.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/GuideOverlay.h"
#include "host/MessageWindow.h"
#include "host/Pad.h"
#include "host/Sound.h"
#include "scene/common/StaticInit.h"
#include "scene/hideout/HideoutMenuController.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr int kPatternSize = 32;
constexpr int kNumberSize = 32;
constexpr int kCaptionSize = 64;
}  // namespace

int HideoutManuBase::CountDigits(unsigned v) {
    int digits = 0;
    for (; v != 0; v /= 10) ++digits;
    return digits;
}

void HideoutManuBase::FormatCount(char* out, int size, int done, int total, int minDigits) {
    const int digits = CountDigits(unsigned(total)) > minDigits ? CountDigits(unsigned(total)) : minDigits;
    FormatPadded(out, size, done, total, digits);
}

// Numbers by hand, cut to the room as snprintf would: a results or
// completion screen fills dozens of rows in the frame it opens.
namespace {
size_t Length(const char* text) {
    const char* end = text;
    while (*end) ++end;
    return size_t(end - text);
}

// v as "%0*d" would write it, at p; returns the end.
char* PutPadded(char* p, int v, int width) {
    char digits[12];
    int n = 0;
    unsigned magnitude = v < 0 ? 0u - unsigned(v) : unsigned(v);
    do {
        digits[n++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (v < 0) *p++ = '-';
    for (int pad = width - n - (v < 0 ? 1 : 0); pad > 0; --pad) *p++ = '0';
    while (n > 0) *p++ = digits[--n];
    return p;
}

void CopyCut(char* out, int size, const char* text, const char* end) {
    const size_t n = size_t(end - text) < size_t(size) ? size_t(end - text) : size_t(size) - 1;
    std::memcpy(out, text, n);
    out[n] = '\0';
}
}  // namespace

void HideoutManuBase::FormatPadded(char* out, int size, int done, int total, int digits) {
    if (!out || size <= 0) return;
    digits = digits < 0 ? 0 : (digits > kPatternSize ? kPatternSize : digits);
    char text[2 * kPatternSize + 32];
    char* end = PutPadded(text, done, digits);
    *end++ = '/';
    CopyCut(out, size, text, PutPadded(end, total, digits));
}

void HideoutManuBase::FormatIntWide(char* out, int size, int v) {
    if (!out || size <= 0) return;
    char text[16];
    CopyCut(out, size, text, PutPadded(text, v, 0));
}
void HideoutManuBase::FormatFloatWide(char* out, int size, float v) {
    if (out && size > 0) std::snprintf(out, size_t(size), "%.3f", double(v));
}

namespace {
// Each "%s" of `format` in turn takes the next argument (none past `count`);
// `put` takes the text in pieces. Scanned by hand, as the pieces are a few
// characters each and a results screen formats dozens of cells at once.
template <typename Put>
void FillFormat(const char* format, const char* const* args, int count, Put put) {
    int next = 0;
    const char* p = format ? format : "";
    const char* piece = p;
    for (char c; (c = *p) != '\0'; ++p) {
        if (c != '%' || p[1] != 's') continue;
        if (p != piece) put(piece, size_t(p - piece));
        if (next < count && args[next]) put(args[next], Length(args[next]));
        ++next;
        piece = ++p + 1;
    }
    if (p != piece) put(piece, size_t(p - piece));
}

}  // namespace

void HideoutManuBase::FillCut(char* out, int size, const char* format, const char* const* args, int count) {
    if (!out || size <= 0) return;
    const size_t room = size_t(size) - 1;
    size_t n = 0;
    FillFormat(format, args, count, [&](const char* text, size_t length) {
        for (const char* end = text + std::min(length, room - n); text != end;) out[n++] = *text++;
    });
    out[n] = '\0';
}

std::string HideoutManuBase::FormatText(const char* format, const char* const* args, int count) {
    std::string text;
    FillFormat(format, args, count, [&](const char* piece, size_t length) { text.append(piece, length); });
    return text;
}

void HideoutManuBase::FormatWithInt(char* out, int size, const char* format, int v) {
    char number[kNumberSize];
    *PutPadded(number, v, 0) = '\0';
    const char* args[1] = {number};
    FillCut(out, size, format, args, 1);
}
void HideoutManuBase::FormatWithFloat(char* out, int size, const char* format, float v) {
    char number[kNumberSize];
    FormatFloatWide(number, kNumberSize, v);
    const char* args[1] = {number};
    FillCut(out, size, format, args, 1);
}

void HideoutManuBase::OnListDecide(void* context, ListBox*, ListBoxItem*) {
    static_cast<HideoutManuBase*>(context)->decided = 1;
}
void HideoutManuBase::OnListCancel(void* context, ListBox*, ListBoxItem*) {
    static_cast<HideoutManuBase*>(context)->cancelled = 1;
}

void HideoutManuBase::ResetGuideParts() {
    GuideOverlay* guide = GetGuideOverlay();
    guide->ResetParts();
    guide->SetPartHidden(0, 2, 3);
    guide->SetPartHidden(5);
    guide->SetPartVisible(8);
    guide->SetPartHidden(9);
    guide->SetPartVisible(6);
}

void HideoutManuBase::SetupStandardGuide(const char* captionLabel, bool confirm) {
    GuideOverlay* guide = GetGuideOverlay();
    ResetGuideParts();
    char caption[kCaptionSize];
    const char* mode[1] = {controller ? controller->GetModeCaption() : ""};
    FillCut(caption, kCaptionSize, MessageTable::GetTextByLabel(captionLabel), mode, 1);
    guide->SetPartText(6, caption);
    guide->ClearButtons();
    guide->AddButton(kPadCross, 1);
    if (confirm) guide->AddButton(kPadCircle, 0);
}

void PlayHideoutSound(uint32_t key) { GetSePlayer()->PlayByKey(key); }
