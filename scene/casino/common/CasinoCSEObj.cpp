#include "scene/casino/common/CasinoCSEObj.h"

#include <cstring>
#include <string>
#include <string_view>

#include "common/text/Utf16.h"
#include "host/Layout.h"
#include "host/NodeClone.h"
#include "host/FrameClock.h"

CasinoCSEObj::CasinoCSEObj() {}
CasinoCSEObj::~CasinoCSEObj() {}

CasinoCSEObj* CasinoCSEObj::Create(const CseRef& layout, CSENode* part) {
    CasinoCSEObj* obj = new CasinoCSEObj;
    obj->Bind(layout, part);
    return obj;
}

void CasinoCSEObj::CreateShared(boost::shared_ptr<CasinoCSEObj>* out, const CseRef& layout, CSENode* part) {
    if (out) out->reset(Create(layout, part));
}

void CasinoCSEObj::Bind(const CseRef& l, CSENode* p) {
    layout = l;
    part = p;
    playing = false;
}

void CasinoCSEObj::AddAnimation(uint32_t key) { animationKeys.push_back(key); }

void CasinoCSEObj::Play(unsigned index, int next) {
    if (index >= animationKeys.size() || !part) return;
    part->PlayAnimation(animationKeys[index]);
    part->SetFrame(0.0f);
    playing = true;
    nextAnimation = next;
    part->Update(0.0f);
}

void CasinoCSEObj::Update() {
    if (!IsPlaying()) return;
    part->Update(FrameClockPtr ? FrameClockPtr->frameSeconds : 0.0f);
    if (part->IsAnimationFinished() && nextAnimation != -1) Play(unsigned(nextAnimation), -1);
}

void CasinoCSEObj::Draw() {
    if (visible && part) part->Draw();
}

void CasinoCSEObj::Stop() {
    playing = false;
    if (part) part->SetFrame(0.0f);
}

bool CasinoCSEObj::IsPlaying() const { return playing && part && !part->IsAnimationFinished(); }

void CasinoCSEObj::ShowFrame(unsigned index, float frame) {
    if (index >= animationKeys.size() || !part) return;
    part->PlayAnimation(animationKeys[index]);
    part->SetFrame(frame);
}

CSENode* CasinoCSEObj::FindChild(int childId) const { return part ? part->FindChild(childId) : nullptr; }

void CasinoCSEObj::SetChildHidden(int childId, bool hidden) {
    if (CSENode* child = FindChild(childId)) child->SetVisible(hidden ? 1 : 0);
}

void CasinoCSEObj::SetPartText(int childId, const char* text) {
    if (!text) text = "";
    CSENode* child = FindChild(childId);
    // Written only when it changes: the windows set their texts every frame,
    // and rewriting them all put the table scenes over their frame budget.
    // strcmp stops at the first difference and takes no length first (a
    // node's text never holds a NUL).
    if (child && std::strcmp(child->Text().data(), text) != 0) child->SetText(text);
}

void CasinoCSEObj::SetPartNumber(int childId, int value) {
    char text[16];
    char* end = text + sizeof text;
    char* p = end;
    *--p = '\0';
    // In unsigned arithmetic so that the lowest int has its digits too.
    unsigned magnitude = value < 0 ? 0u - unsigned(value) : unsigned(value);
    do {
        *--p = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (value < 0) *--p = '-';
    SetPartText(childId, p);
}

namespace {
// Whether the node's text (UTF-8) reads as the 16-bit text.
bool SameText(std::string_view shown, const uint16_t* text) {
    size_t at = 0;
    for (const uint16_t* p = text; p && *p; ++p) {
        char bytes[4];
        const size_t n = Utf16CharToUtf8(p, bytes);
        if (shown.size() - at < n || shown.compare(at, n, bytes, n) != 0) return false;
        at += n;
    }
    return at == shown.size();
}
}  // namespace

void CasinoCSEObj::SetPartText(int childId, const uint16_t* text) {
    CSENode* child = FindChild(childId);
    // Written only when it changes (as the 8-bit texts, for the frame budget).
    if (child && !SameText(child->Text(), text)) child->SetText(text, 0);
}

void CasinoCSEObj::SetPosition(float x, float y) {
    if (part) part->SetPosition(float(int(x)), float(int(y)));
}

void CasinoCSEObj::SetChildPosition(int childId, float x, float y) {
    if (CSENode* child = FindChild(childId)) child->SetPosition(float(int(x)), float(int(y)));
}

void CasinoCSEObj::SetChildColor(int childId, uint32_t argb) {
    if (CSENode* child = FindChild(childId)) CSENode_SetColor(child, ColorFromArgb(argb));
}
