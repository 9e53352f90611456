// The base of every hideout menu the menu stack creates: the menu contract
// (enter at a cursor, leave, update, draw, draw over the guide, set up the
// guide), the owning controller, the two flags the list-box callbacks raise,
// and the number formatting the menus use for counts.
#pragma once
#include <cstdint>
#include <string>

class HideoutMenuController;
class ListBox;
class ListBoxItem;

class HideoutManuBase {
public:
    HideoutManuBase() = default;
    virtual ~HideoutManuBase() = default;
    virtual void Enter(uint8_t cursor) = 0;
    virtual void Leave() = 0;
    virtual void Update(float dt) = 0;
    virtual void Draw() = 0;
    virtual void DrawOverlay() {}
    virtual void SetupGuide() = 0;

    // Decimal digits of v: 0 for 0.
    static int CountDigits(unsigned v);
    // "done/total", both zero-padded to max(CountDigits(total), minDigits).
    static void FormatCount(char* out, int size, int done, int total, int minDigits);
    // "done/total", each padded with zeros to `digits` (printf's "%0*d/%0*d").
    static void FormatPadded(char* out, int size, int done, int total, int digits);
    static void FormatIntWide(char* out, int size, int v);
    static void FormatFloatWide(char* out, int size, float v);
    // `format` has one string placeholder that receives the number.
    // Each returns the length written.
    static size_t FormatWithInt(char* out, int size, const char* format, int v);
    static size_t FormatWithFloat(char* out, int size, const char* format, float v);

    // The list-box callbacks every menu may install with itself as context.
    static void OnListDecide(void* context, ListBox* list, ListBoxItem* item);
    static void OnListCancel(void* context, ListBox* list, ListBoxItem* item);

    // `format` (a text of the disc) with its string placeholders taken in
    // order from `args`; other conversions stay as they are.
    static std::string FormatText(const char* format, const char* const* args, int count);
    // The same into `out`, cut to `size` bytes with its zero.
    static size_t FillCut(char* out, int size, const char* format, const char* const* args, int count);

    // The guide parts every menu starts from: reset, 0 2 3 5 hidden, 8
    // shown, 9 hidden, 6 shown.
    static void ResetGuideParts();
    // The guide convention of the menus: ResetGuideParts, the caption
    // (`captionLabel` formatted around the mode caption) in part 6, CROSS
    // and (with `confirm`) CIRCLE.
    void SetupStandardGuide(const char* captionLabel, bool confirm);

    HideoutMenuController* controller = nullptr;
    uint8_t decided = 0;
    uint8_t cancelled = 0;
};

// Menu sounds and buttons.
namespace HideoutSound {
constexpr uint32_t kOpen = 0x96693F6Fu;
constexpr uint32_t kBack = 0xC5493A16u;
constexpr uint32_t kDecide = 0xBCC3DE48u;
constexpr uint32_t kCursor = 0x1BA05DC6u;
}  // namespace HideoutSound
void PlayHideoutSound(uint32_t key);
