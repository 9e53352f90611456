#include "scene/hideout/HideoutManuBase.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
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
// completion screen fills dozens of rows in the frame it opens, and a
// printf per row (the pattern "%%0%dd/%%0%dd" made into "%03d/%03d" and then
// applied) took that frame past a menu frame's instruction budget. The text
// is the one those two formats give.
namespace {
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
    if (!out || size <= 0) return;
    const double d = double(v);
    if (!(std::fabs(d) < 1e15)) {
        std::snprintf(out, size_t(size), "%.3f", d);
        return;
    }
    // "%.3f" by hand: a float times 1000 is exact in a double, and rounding
    // it to the nearest (ties to even) is how printf rounds it.
    const uint64_t thousandths = uint64_t(std::fabs(std::nearbyint(d * 1000.0)));
    char text[32];
    char* p = text;
    if (std::signbit(d)) *p++ = '-';
    p = std::to_chars(p, text + sizeof text, thousandths / 1000).ptr;
    *p++ = '.';
    const unsigned frac = unsigned(thousandths % 1000);
    *p++ = char('0' + frac / 100);
    *p++ = char('0' + frac / 10 % 10);
    *p++ = char('0' + frac % 10);
    CopyCut(out, size, text, p);
}

namespace {
// Each "%s" of `format` in turn takes the next argument (none past `count`);
// `put` takes the text a character at a time and returns false once it
// is full. By hand: a results screen formats dozens of cells at once.
template <typename Put>
void FillFormat(const char* format, const char* const* args, int count, Put put) {
    int next = 0;
    for (const char* p = format ? format : ""; *p; ++p) {
        if (p[0] != '%' || p[1] != 's') {
            if (!put(*p)) return;
            continue;
        }
        if (next < count && args[next])
            for (const char* a = args[next]; *a; ++a)
                if (!put(*a)) return;
        ++next;
        ++p;
    }
}
}  // namespace

std::string HideoutManuBase::FormatText(const char* format, const char* const* args, int count) {
    std::string text;
    FillFormat(format, args, count, [&](char c) {
        text += c;
        return true;
    });
    return text;
}

size_t HideoutManuBase::FillCut(char* out, int size, const char* format, const char* const* args, int count) {
    if (!out || size <= 0) return 0;
    char* o = out;
    char* const end = out + (size - 1);
    FillFormat(format, args, count, [&](char c) {
        if (o == end) return false;
        *o++ = c;
        return true;
    });
    *o = '\0';
    return size_t(o - out);
}

size_t HideoutManuBase::FormatWithInt(char* out, int size, const char* format, int v) {
    char number[kNumberSize];
    *std::to_chars(number, number + kNumberSize - 1, v).ptr = '\0';
    const char* args[1] = {number};
    return FillCut(out, size, format, args, 1);
}
size_t HideoutManuBase::FormatWithFloat(char* out, int size, const char* format, float v) {
    char number[kNumberSize];
    FormatFloatWide(number, kNumberSize, v);
    const char* args[1] = {number};
    return FillCut(out, size, format, args, 1);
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
