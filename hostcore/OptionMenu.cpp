/*
 * Runs a two-row menu that flips stored system options from pad presses. Open must come first,
 * since Update does nothing until then; Cross sets finished_, which the owner polls through
 * IsFinished and which stays set through Close until the next Open.
 */
#include "host/OptionMenu.h"

#include "host/Pad.h"
#include "host/SystemData.h"
#include "host/Trace.h"

OptionMenu::OptionMenu() { HostTrace::ObjectCreated(this); }
OptionMenu::~OptionMenu() { HostTrace::ObjectReleased(this); }
void OptionMenu::Open(int mode) {
    HOST_CALL(static_cast<const void*>(this), mode);
    open_ = true;
    finished_ = false;
    row_ = 0;
}
void OptionMenu::SetPage(int page) { HOST_CALL(static_cast<const void*>(this), page); }
void OptionMenu::Update(float) {
    if (!open_ || finished_) return;
    const uint32_t pressed = GetPad()->pressed;
    if (pressed & kPadCross) {
        finished_ = true;
        return;
    }
    // With two rows, up and down both just swap 0 and 1.
    if (pressed & (kPadUp | kPadDown)) row_ ^= 1;
    const int option = row_ == 0 ? 1 : 3;
    if (pressed & (kPadLeft | kPadRight)) SystemData::SetOption(option, !SystemData::GetOption(option));
}
int OptionMenu::IsFinished() { return HOST_RETURN(finished_ ? 1 : 0, static_cast<const void*>(this)); }
void OptionMenu::Draw() { HOST_CALL(static_cast<const void*>(this)); }
void OptionMenu::Close() {
    HOST_CALL(static_cast<const void*>(this));
    open_ = false;
}
