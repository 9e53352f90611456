/*
 * Gates a derived window's update and draw hooks behind the open flag and gives it shared helpers
 * for objects, texts and frame time. Init must precede Open, because Open runs the first update at
 * once.
 */
#include "scene/casino/common/CasinoMenu.h"

#include "host/FrameClock.h"
#include "host/MessageWindow.h"
#include "host/NameHash.h"
#include "scene/casino/common/AbstractCasinoCseObjFactory.h"
#include "scene/casino/common/CasinoCSEObj.h"

CasinoMenu::CasinoMenu() {}
CasinoMenu::~CasinoMenu() {}

void CasinoMenu::Init(CasinoResource* res, AbstractCasinoCseObjFactory* f) {
    resource = res;
    factory = f;
    OnInit();
}

void CasinoMenu::Update() {
    if (open) OnUpdate();
}

void CasinoMenu::Open() {
    open = true;
    // The result is left as it was, so it holds the last outcome until the derived menu writes a
    // new one.
    step = 0;
    OnUpdate();
}

void CasinoMenu::Close() { open = false; }

void CasinoMenu::Draw() {
    if (open) OnDraw();
}

CasinoCSEObj* CasinoMenu::Object(int index) const { return factory ? factory->GetObject(index) : nullptr; }

void CasinoMenu::ShowRowHighlight(int first, int count, int row) {
    for (int i = 0; i < count; ++i) {
        if (i == row) continue;
        Object(first + i)->Stop();
        Object(first + i)->visible = false;
    }
    // Play rewinds to frame 0, so calling this every frame would hold the highlight at its start.
    // The objects must exist, as they are used unchecked.
    Object(first + row)->Play(1, -1);
    Object(first + row)->visible = true;
}

const char* CasinoMenu::Text(const char* label) { return MessageTable::GetText(HashName(label)); }

float CasinoMenu::FrameSeconds() { return FrameClockPtr ? FrameClockPtr->frameSeconds : 0.0f; }

std::string CasinoMenu::FormatText(const char* format, int value, const char* word, size_t limit) {
    std::string out;
    for (const char* c = format ? format : ""; *c && out.size() < limit; ++c) {
        if (c[0] == '%' && c[1] == 'd') {
            out += std::to_string(value);
            ++c;
        } else if (c[0] == '%' && c[1] == 's') {
            out += word ? word : "";
            ++c;
        } else if (c[0] == '%' && c[1] == '%') {
            out += '%';
            ++c;
        } else {
            out += *c;
        }
    }
    // An inserted value can pass the limit: "Bet %d" with 1200 and limit 5 grows to "Bet 1200" and
    // is cut to "Bet 1".
    return out.substr(0, limit);
}
