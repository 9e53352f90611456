#include "scene/edit/EditSubMenu.h"

#include <cstring>

#include "host/Pad.h"
#include "scene/edit/EditParts.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

EditSubMenuDesign::EditSubMenuDesign(EditContext* context, int type, PartSlot* slot)
    : EditSubMenu(context), type_(type), slot_(slot), design_(slot ? PartChoice::Design(slot->choice) : 0) {
    if (!slot_) {
        running_ = false;
        return;
    }
    std::memcpy(entryChoice_, slot_->choice, sizeof entryChoice_);
    std::memcpy(entryColor_, slot_->color, sizeof entryColor_);
}

void EditSubMenuDesign::Choose(int design) {
    design_ = design;
    PartChoice::Set(slot_->choice, design, 0);
    PartColor::Clear(slot_->color);
    EditParts::ClearNew(type_, design);
}

void EditSubMenuDesign::Update(float) {
    if (!running_) return;
    const int count = EditParts::Count(type_);
    const int step = Pad::IsPressed(kPadDown) ? 1 : Pad::IsPressed(kPadUp) ? -1 : 0;
    if (step) {
        // The next offered design in that direction; none: the choice stays.
        for (int d = design_ + step; d >= 0 && d < count; d += step)
            if (!EditParts::IsUnavailable(type_, d)) {
                Choose(d);
                break;
            }
    } else if (Pad::IsPressed(kPadCircle)) {
        running_ = false;
    } else if (Pad::IsPressed(kPadCross)) {
        std::memcpy(slot_->choice, entryChoice_, sizeof entryChoice_);
        std::memcpy(slot_->color, entryColor_, sizeof entryColor_);
        running_ = false;
    }
}
