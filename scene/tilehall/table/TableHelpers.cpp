#include "scene/tilehall/table/TableHelpers.h"

#include "host/FrameClock.h"
#include "host/NameHash.h"
#include "scene/common/StaticInit.h"
#include "scene/common/minigame/UtilDraw.h"
#include "scene/common/minigame/UtilMisc.h"
#include "scene/common/minigame/UtilSound.h"
#include "scene/tilehall/engine/mj_engine.h"
#include "scene/tilehall/engine/mj_wall.h"
#include "scene/tilehall/table/GameMain.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {

// The parts of each layout the helpers watch.
struct NodeList {
    int count;
    int ids[12];
};
const NodeList kNodes[MJ_EFFECT_LAYOUTS] = {
    {1, {1}},
    {3, {1, 5, 19}},
    {1, {0}},
    {7, {0, 54, 61, 55, 57, 56, 68}},
    {3, {0, 4, 8}},
    {9, {0, 9, 15, 18, 21, 12, 24, 27, 30}},
    {6, {0, 19, 24, 25, 30, 35}},
    {1, {0}},
    {2, {0, 5}},
    {3, {0, 3, 7}},
    {4, {0, 3, 6, 9}},
    {2, {0, 9}},
    {12, {35, 6, 13, 32, 29, 3, 10, 26, 23, 17, 0, 20}},
    {4, {0, 15, 5, 10}},
    {1, {0}},
    {1, {0}},
    {12, {176, 0, 10, 30, 49, 67, 85, 103, 121, 139, 157, 204}},
};

// The turn-mark layouts keep time while a part is shown, and are never hidden by settling.
bool IsTurnMark(int layout) { return layout == 10 || layout == 12 || layout == 14; }

CSE* Layout(GameMain* gm, int layout) {
    if (!gm->layouts || layout < 0 || layout >= MJ_EFFECT_LAYOUTS) return nullptr;
    return gm->layouts[layout].get();
}

CSENode* Node(GameMain* gm, int layout, int node) {
    CSE* l = Layout(gm, layout);
    return l ? l->GetNodeById(node) : nullptr;
}

// The host's IsVisible answers true for a shown part (the layout's hidden
// flag is what SetVisible takes).
bool PartShown(CSENode* n) { return n && n->IsVisible(); }

// Part i of a layout's watched list. The helpers ask for every watched part
// every frame, so each is looked up once (at its first ask, as before) and
// kept while the layout stays the same.
CSENode* WatchedNode(GameMain* gm, int layout, int i) {
    CSE* l = Layout(gm, layout);
    if (!l) return nullptr;
    CSENode** nodes = gm->effectNodes[layout];
    if (gm->effectOwner[layout] != l) {
        gm->effectOwner[layout] = l;
        gm->effectKnown[layout] = nullptr;
        for (int k = 0; k < 12; ++k) nodes[k] = nullptr;
    }
    if (!nodes[i]) nodes[i] = l->GetNodeById(kNodes[layout].ids[i]);
    return nodes[i];
}

// Every watched part of a layout, once each has been looked up for the
// layout as it is now (null otherwise): the per-frame walks then read them
// straight, while the first asks still go through WatchedNode in their order.
CSENode* const* KnownNodes(GameMain* gm, int layout) {
    const CSE* l = Layout(gm, layout);
    if (!l || gm->effectOwner[layout] != l) return nullptr;
    CSENode* const* nodes = gm->effectNodes[layout];
    if (gm->effectKnown[layout] == l) return nodes;
    for (int i = 0; i < kNodes[layout].count; ++i)
        if (!nodes[i]) return nullptr;
    gm->effectKnown[layout] = l;
    return nodes;
}

// Whether every watched part of a (not turn-mark) layout stood at its end
// when last asked and none of the layout's parts has been played since: an
// ended part stays ended until played again, which only PlayEffect does.
bool IsSettled(const GameMain* gm, int layout) {
    const CSE* s = gm->effectSettled[layout];
    return s && gm->layouts && s == gm->layouts[layout].get();
}

void PlayVoice(int voiceType, int line) {
    if (voiceType >= 1 && voiceType <= 11) Util_PlayVoice(6 * (voiceType - 1) + line);
}

constexpr int kSlideRow = 332;

}  // namespace

void PlayEffect(GameMain* gm, int layout, int node, int x, int y, const char* anim) {
    if (layout >= 0 && layout < MJ_EFFECT_LAYOUTS) gm->effectSettled[layout] = nullptr;
    CSENode* n = Node(gm, layout, node);
    if (!n) return;
    n->SetVisible(0);
    Layout(gm, layout)->PlayAnimationById(node, HashName(anim));
    n->SetPosition(float(x), float(y));
}

bool IsEffectDone(GameMain* gm, int layout, int node) {
    CSENode* n = Node(gm, layout, node);
    return n && n->IsAnimationFinished();
}

void SetEffectHidden(GameMain* gm, int layout, int node, int hidden) {
    if (CSENode* n = Node(gm, layout, node)) n->SetVisible(hidden);
}

// The host's flag reads non-zero for a hidden part.
bool IsEffectHidden(GameMain* gm, int layout, int node) {
    CSENode* n = Node(gm, layout, node);
    return !n || !PartShown(n);
}

bool AreEffectsIdle(GameMain* gm) {
    for (int l = 0; l < MJ_EFFECT_LAYOUTS; ++l) {
        if (IsTurnMark(l) || l == 16 || IsSettled(gm, l)) continue;
        if (CSENode* const* nodes = KnownNodes(gm, l)) {
            for (int i = 0; i < kNodes[l].count; ++i)
                if (!nodes[i]->IsAnimationFinished()) return false;
            continue;
        }
        for (int i = 0; i < kNodes[l].count; ++i) {
            CSENode* n = WatchedNode(gm, l, i);
            if (!(n && n->IsAnimationFinished())) return false;
        }
    }
    return true;
}

void HideFinishedEffects(GameMain* gm, int layout) {
    if (layout < 0 || layout >= MJ_EFFECT_LAYOUTS) return;
    for (int i = 0; i < kNodes[layout].count; ++i) {
        CSENode* n = WatchedNode(gm, layout, i);
        if (n && n->IsAnimationFinished()) n->SetVisible(1);
    }
}

// Every frame: the layouts with a part still to play are given time, and
// the parts at their end are hidden again (as the host is told each frame).
// A layout whose parts were all at their end was not stepped, so the second
// walk hides them all without asking again; one settled so stays unasked
// until an effect of it is played. A layout the scene lacks has nothing to
// step or hide.
void SettleEffects(GameMain* gm) {
    CseRef* const layouts = gm->layouts;
    if (!layouts) return;
    uint32_t allDone = 0;
    for (int l = 0; l < 16; ++l) {
        CSE* const cse = layouts[l].get();
        if (!cse) continue;
        if (gm->effectSettled[l] == cse) {
            allDone |= 1u << l;
            continue;
        }
        const int count = kNodes[l].count;
        bool needsTime = false;
        if (CSENode* const* nodes = KnownNodes(gm, l)) {
            if (IsTurnMark(l)) {
                for (int i = 0; i < count && !needsTime; ++i) needsTime = nodes[i]->IsVisible();
            } else {
                for (int i = 0; i < count && !needsTime; ++i) needsTime = !nodes[i]->IsAnimationFinished();
                if (!needsTime) {
                    allDone |= 1u << l;
                    gm->effectSettled[l] = cse;
                }
            }
        } else {
            for (int i = 0; i < count && !needsTime; ++i) {
                CSENode* n = WatchedNode(gm, l, i);
                needsTime = IsTurnMark(l) ? PartShown(n) : (n && !n->IsAnimationFinished());
            }
        }
        if (needsTime) cse->Update(FrameClockPtr->frameSeconds);
    }
    // Layouts 0 to 15 but the turn marks.
    constexpr uint32_t kHiddenBySettling = 0xFFFFu & ~(1u << 10 | 1u << 12 | 1u << 14);
    const bool allSettled = allDone == kHiddenBySettling;
    if (allSettled && gm->lastSettledMask != kHiddenBySettling) {
        // Their parts stay the same while they stay settled (a layout's parts
        // change only with the layout, which is then not settled).
        int n = 0;
        for (int l = 0; l < 16; ++l)
            if (!IsTurnMark(l))
                for (int i = 0; i < kNodes[l].count; ++i) gm->settledParts[n++] = gm->effectNodes[l][i];
        gm->settledPartCount = n;
    }
    gm->lastSettledMask = allDone;
    if (allSettled) {
        CSENode* const* parts = gm->settledParts;
        const int count = gm->settledPartCount;
        for (int i = 0; i < count; ++i) parts[i]->SetVisible(1);
        return;
    }
    for (int l = 0; l < 16; ++l) {
        if (IsTurnMark(l)) continue;
        if (allDone >> l & 1) {
            CSENode* const* nodes = gm->effectNodes[l];
            const int count = kNodes[l].count;
            for (int i = 0; i < count; ++i) nodes[i]->SetVisible(1);
        } else if (layouts[l]) {
            HideFinishedEffects(gm, l);
        }
    }
}

void DrawEffects(GameMain* gm) {
    CseRef* const layouts = gm->layouts;
    if (!layouts) return;
    for (int l = 0; l < MJ_EFFECT_LAYOUTS; ++l)
        if (CSE* c = layouts[l].get()) c->Draw();
}

void FinishAllEffects(GameMain* gm) {
    for (int l = 0; l < MJ_EFFECT_LAYOUTS; ++l)
        if (CSE* c = Layout(gm, l)) c->Update(1e8f);
}

void HideAllEffects(GameMain* gm) {
    for (int l = 0; l < MJ_EFFECT_LAYOUTS; ++l)
        for (int i = 0; i < kNodes[l].count; ++i)
            if (CSENode* n = WatchedNode(gm, l, i)) n->SetVisible(1);
}

bool LookUpEffectParts(GameMain* gm, int most) {
    int made = 0;
    // Whether part i of a layout is looked up now; false once `most` are made.
    auto lookUp = [&](int l, int i, CSENode** n) {
        const CSE* layout = Layout(gm, l);
        const bool known = layout && gm->effectOwner[l] == layout && gm->effectNodes[l][i];
        if (!known && made++ == most) return false;
        *n = WatchedNode(gm, l, i);
        return true;
    };
    CSENode* n = nullptr;
    // SettleEffects' first walk stops at a layout's first part that needs time.
    for (int l = 0; l < 16; ++l) {
        if (IsSettled(gm, l)) continue;
        for (int i = 0; i < kNodes[l].count; ++i) {
            if (!lookUp(l, i, &n)) return false;
            if (IsTurnMark(l) ? PartShown(n) : (n && !n->IsAnimationFinished())) break;
        }
    }
    for (int l = 0; l < 16; ++l)
        if (!IsTurnMark(l))
            for (int i = 0; i < kNodes[l].count; ++i)
                if (!lookUp(l, i, &n)) return false;
    for (int l = 0; l < MJ_EFFECT_LAYOUTS; ++l)
        for (int i = 0; i < kNodes[l].count; ++i)
            if (!lookUp(l, i, &n)) return false;
    return true;
}

void RoundAnnouncement(GameMain* gm) {
    static const char* const kDigit[10] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    PlayEffect(gm, 3, 73, 0, 0, "DefaultAnim");
    const int r = g_mahjong.honba;
    if (r < 10) {
        PlayEffect(gm, 3, 55, 0, 0, kDigit[r < 0 ? 0 : r]);
    } else {
        int digits[2];
        Util_SplitDigits(digits, 2, r);
        PlayEffect(gm, 3, 61, 0, 0, kDigit[digits[0]]);
        PlayEffect(gm, 3, 54, 0, 0, kDigit[digits[1]]);
    }
    PlayEffect(gm, 3, 57, 0, 0, "0");
    PlayEffect(gm, 3, 56, 0, 0, kDigit[1 + (g_mahjong.kyoku & 3)]);
    PlayEffect(gm, 3, 68, 0, 0, g_mahjong.bakaze == 0 ? "ton" : "nan");
}

int PanelSlideTravel() {
    const UtilLayoutRow* row = Util_GetLayoutRow(kSlideRow);
    return Util_ScreenWidth() - (row ? row->x : 0);
}

void PanelSlideIn(GameMain* gm) {
    gm->slideActive = 1;
    gm->slideStep = 0;
    gm->slideDirection = 0;
    gm->slideX = PanelSlideTravel();
}

void PanelSlideOut(GameMain* gm) {
    gm->slideActive = 1;
    gm->slideStep = 0;
    gm->slideDirection = 1;
    gm->slideX = 0;
}

void PanelSlideStep(GameMain* gm) {
    if (!gm->slideActive) return;
    const int travel = PanelSlideTravel();
    if (gm->slideStep > 9) {
        gm->slideX = gm->slideDirection == 0 ? 0 : travel;
        gm->slideActive = 0;
        return;
    }
    const int eased = Util_EaseSine(travel, gm->slideStep, 10);
    gm->slideX = gm->slideDirection == 0 ? travel - eased : eased;
    ++gm->slideStep;
}

void InputBlinkStep(GameMain* gm) {
    if (gm->inputActive && ++gm->inputBlink >= 120) gm->inputBlink = 0;
}

void PlayVoiceLon(int voiceType) { PlayVoice(voiceType, 0); }
void PlayVoiceTumo(int voiceType) { PlayVoice(voiceType, 1); }
void PlayVoiceChi(int voiceType) { PlayVoice(voiceType, 2); }
void PlayVoicePon(int voiceType) { PlayVoice(voiceType, 3); }
void PlayVoiceKan(int voiceType) { PlayVoice(voiceType, 4); }
void PlayVoiceRichi(int voiceType) { PlayVoice(voiceType, 5); }

bool IsSafeAgainst(int seat, int tile) {
    const int s = seat & 3, k = tile & MJ_KIND_MASK;
    return g_mahjong.own_discard[s][k] || g_mahjong.passed[s][k];
}

bool IsSafeForMarkedSeats(int seat, int seatMask, int tile) {
    for (int b = 0; b < 3; ++b)
        if ((seatMask >> b) & 1)
            if (IsSafeAgainst((seat + 1 + b) & 3, tile)) return true;
    return false;
}

int TileDoraValue(int tile) { return mahjongDoraValue(tile); }

int Util_KeepMax(int value, int candidate) { return candidate > value ? candidate : value; }
