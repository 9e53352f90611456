/*
 * Runs the parlour's menu as a chain of steps, with a points purchase on top that has its own
 * state number. UpdateMenu commits the requested steps first; an open purchase then takes the
 * whole frame, otherwise steps 0 and 1 fade in, 2 reads the pad, 3 waits for the animations and 4
 * opens the purchase or leaves the scene. Draw reads the same cursor and purchase state, and also
 * moves the status panel's figures towards the saved balances. The cursor comes from the game data
 * on entry and is written back by Finalize.
 */
#include "scene/tilehall/parlour/SceneMahjongMenu.h"

#include <cstdio>

#include "host/GameData.h"
#include "host/PlayRecords.h"
#include "host/SceneManager.h"
#include "host/OverlayModule.h"
#include "scene/common/StaticInit.h"
#include "scene/common/minigame/UtilDraw.h"
#include "scene/common/minigame/UtilFade.h"
#include "scene/common/minigame/UtilMessageBox.h"
#include "scene/common/minigame/UtilMisc.h"
#include "scene/common/minigame/UtilPad.h"
#include "scene/common/minigame/UtilSound.h"
#include "scene/tilehall/parlour/mj_save_system.h"

OVERLAY_STATIC_INIT_SOUND()

OVERLAY_SCENE_CONSTRUCTOR(SceneMahjongMenu)

namespace {

const char* const kTextures[] = {"mj_hanyou_obj_00.gim", "mj_menu_00.gim"};
const char* const kLayouts[] = {"mj_menu2.cse"};

// Indexed by the item enum, as are the labels, the descriptions and the next-scene table; a new
// item needs an entry in each of them.
const int kItemNodes[SceneMahjongMenu::kItemCount] = {17, 123, 129, 135, 141};
const int kBuyNodes[SceneMahjongMenu::kBuyRows] = {164, 170, 176, 182};
const int kModeNode = 6;
const int kHiddenNodes[] = {0, 2, 6, 266, 16, 17, 123, 129, 135, 141, 164, 170, 176, 182, 188, 230, 236, 242, 248, 254};
const int kShownNodes[] = {6, 17, 123, 129, 135, 141, 2, 16};

const char* const kItemLabels[SceneMahjongMenu::kItemCount] = {"フリー", "ランキングバトル", "成績", "点棒購入",
                                                               "戻る"};
// Display text only: the purchase itself is given the row's index. Draw uses the same string for
// points and price, so row 0 reads 5万 points for 5万 yen.
const char* const kBuyAmounts[SceneMahjongMenu::kBuyRows] = {"5万", "10万", "50万", "100万"};

// The flag given to SetVisible works in the hiding sense here: 1 hides the node and 0 shows it. A
// missing layout or node is passed over.
void Hide(const CseRef& layout, int node) {
    if (CSENode* n = layout ? layout->GetNodeById(node) : nullptr) n->SetVisible(1);
}
void Show(const CseRef& layout, int node) {
    if (CSENode* n = layout ? layout->GetNodeById(node) : nullptr) n->SetVisible(0);
}

// A stored cursor is the save data's: one outside the menu starts on the first item.
int ValidCursor(int stored) { return stored >= 0 && stored < SceneMahjongMenu::kItemCount ? stored : 0; }

}  // namespace

SceneMahjongMenu::SceneMahjongMenu() { steps_.Clear(); }

// Finalize frees the packs but leaves the layout slot and the scene's texture set, which are
// dropped here.
SceneMahjongMenu::~SceneMahjongMenu() {
    CseSlot_Destroy(&layout_);
    res_.textures.reset();
}

void SceneMahjongMenu::Play(int node, const char* anim) { Util_CsePlayAt(layout_.cse, node, 0, 0, anim); }

void SceneMahjongMenu::Initialize() {
    ParlourShell_Load(&res_, kTextures, 2, &layout_, kLayouts, 1);
    // Keeps m_cursor within 0 to kItemCount - 1, which the table lookups rely on without checking:
    // a stored 7 or -1 becomes 0.
    m_cursor = ValidCursor(MiniGameRecordsPtr->S32(MiniGameRecords::kMahjongMenuCursor));
    // Hiding comes first because the two lists overlap: node 6 and the item nodes are in both and
    // must end up shown, while the purchase rows stay hidden.
    for (int n : kHiddenNodes) Hide(layout_.cse, n);
    for (int n : kShownNodes) Show(layout_.cse, n);
    for (int i = 0; i < kItemCount; ++i) Play(kItemNodes[i], i == m_cursor ? "on" : "off");
    Play(kModeNode, "menu2");
    steps_.Clear();
    purchaseOpen_ = purchaseState_ = purchaseCursor_ = decided_ = 0;
    // Starting the shown figures at the saved balances means that the first Draw has no difference
    // to count up.
    m_dispTip = mj_SaveSystem_GetMahjongTip();
    m_dispMoney = uint32_t(mj_SaveSystem_GetMoney());
    tipCounting_ = moneyCounting_ = 0;
    ParlourShell_Start();
}

void SceneMahjongMenu::Finalize() {
    ParlourShell_Release(&res_);
    // The cursor is stored as it was left, so leaving for the ranking battle stores 1 and the menu
    // opens on that item next time.
    MiniGameRecordsPtr->SetS32(MiniGameRecords::kMahjongMenuCursor, m_cursor);
}

// While a scene change is under way the first function is skipped but Draw still runs, so the
// status figures can go on counting.
void SceneMahjongMenu::Update() {
    ParlourShell_Frame(
        true,
        [this] {
            UpdateMenu();
            Util_CseUpdate(layout_.cse);
        },
        [this] { Draw(); });
}

void SceneMahjongMenu::UpdateMenu() {
    steps_.CommitAll();
    // The step holder rests at step 4 while the purchase is open; returning here keeps that step
    // from running OpenPurchase again.
    if (purchaseOpen_) {
        UpdatePurchase();
        return;
    }
    if (steps_.FadeInSteps()) return;
    switch (steps_.scene1) {
        case 2:
            UpdateCursor();
            if (decided_) steps_.Request1(3);
            break;
        case 3: {
            bool done = true;
            // Once one item is found still playing, the rest are not asked. Waiting for all of
            // them lets the chosen item's "ok" animation finish before the menu moves on.
            for (int n : kItemNodes) done = done && Util_CseIsDone(layout_.cse, n);
            if (done) steps_.Request1(4);
            break;
        }
        case 4:
            if (GetSceneManager()->IsChanging()) break;
            // No step is requested on this path: ClosePurchase later asks for step 2. The other
            // items go on to step 5, which does nothing while the scene ends.
            if (m_cursor == kItemPoints) {
                OpenPurchase();
            } else {
                RequestNextScene();
                steps_.Request1(5);
            }
            break;
        default:
            break;
    }
}

// CIRCLE is tested before CROSS and both before the directions, so a frame handles one action and
// a decision leaves no room for a cursor move. The caller turns decided_ into a request for step
// 3.
void SceneMahjongMenu::UpdateCursor() {
    if (Util_IsPressedCircle()) {
        decided_ = 1;
        Play(kItemNodes[m_cursor], "ok");
        Util_PlaySystemSe(UTIL_SE_CONFIRM);
        return;
    }
    if (Util_IsPressedCross()) {
        // CROSS always means "back".
        Play(kItemNodes[m_cursor], "off");
        m_cursor = kItemBack;
        decided_ = 1;
        Play(kItemNodes[kItemBack], "ok");
        Util_PlaySystemSe(UTIL_SE_CANCEL);
        return;
    }
    const int old = m_cursor;
    if (Util_IsCursorUp(m_cursor, 0)) {
        // Wraps at both ends: up from 0 gives -1 and so 4, and down from 4 gives 5 and so 0.
        if (--m_cursor < 0) m_cursor = kItemCount - 1;
    } else if (Util_IsCursorDown(m_cursor, kItemCount - 1)) {
        if (++m_cursor >= kItemCount) m_cursor = 0;
    }
    if (m_cursor != old) {
        MhTrace("m_cursor = %d\n", m_cursor);
        Play(kItemNodes[old], "off");
        Play(kItemNodes[m_cursor], "on");
        Util_PlaySystemSe(UTIL_SE_CURSOR);
    }
}

void SceneMahjongMenu::RequestNextScene() {
    SceneManager* mgr = GetSceneManager();
    if (mgr->IsChanging()) return;
    // Points and "back" both hold 0. Points does not come this far, since step 4 opens the
    // purchase for it.
    static const int kNext[kItemCount] = {131, 134, 135, 0, 0};
    if (kNext[m_cursor] != 0) {
        const SceneRequest next = {kNext[m_cursor], {0, 0, 0}};
        mgr->PushScene(&next);
    }
    // "Back" pushes nothing: the scene queued behind takes over.
    mgr->EndScene(3);
}

// purchaseCursor_ is left alone, so reopening within the same visit starts on the row used last;
// Initialize sets it to 0.
void SceneMahjongMenu::OpenPurchase() {
    purchaseState_ = 0;
    purchaseOpen_ = 1;
    for (int n : kItemNodes) Hide(layout_.cse, n);
    Play(kModeNode, "chip");
}

void SceneMahjongMenu::ClosePurchase() {
    purchaseOpen_ = 0;
    // Must be cleared before step 2 runs again, or that step would take the old decision for a new
    // one and go straight to step 3.
    decided_ = 0;
    steps_.Request1(2);
    for (int n : kBuyNodes) Hide(layout_.cse, n);
    for (int i = 0; i < kItemCount; ++i) Play(kItemNodes[i], i == m_cursor ? "on" : "off");
    Play(kModeNode, "menu2");
}

void SceneMahjongMenu::BuySelectedPoints() { mj_TipSystem_BuyTip(purchaseCursor_); }

// One state runs per frame. State 0 sets the rows up once, 1000 reads the pad, 2000 and 2100 open
// and follow the confirmation, 3000 and 3100 do the same for the refusal, and 10000 closes the
// sub-menu. Both message boxes lead back to 1000, so several purchases can be made in one visit.
void SceneMahjongMenu::UpdatePurchase() {
    switch (purchaseState_) {
        case 0:
            for (int i = 0; i < kBuyRows; ++i) Play(kBuyNodes[i], i == purchaseCursor_ ? "on" : "off");
            purchaseState_ = 1000;
            break;
        case 1000: {
            if (Util_IsPressedCircle()) {
                // Asked before the confirmation box opens: 1 goes on to the confirmation, 2 leaves
                // the state as it is, and other results show the message about missing money.
                switch (mj_TipSystem_CanBuyTip(purchaseCursor_)) {
                    case 1:
                        purchaseState_ = 2000;
                        Util_PlaySystemSe(UTIL_SE_CONFIRM);
                        break;
                    case 2:  // the balance would reach the cap: refused without a word
                        Util_PlaySystemSe(UTIL_SE_CANCEL);
                        break;
                    default:
                        purchaseState_ = 3000;
                        Util_PlaySystemSe(UTIL_SE_CONFIRM);
                        break;
                }
                break;
            }
            if (Util_IsPressedCross()) {
                Util_PlaySystemSe(UTIL_SE_CANCEL);
                purchaseState_ = 10000;
                break;
            }
            const int old = purchaseCursor_;
            if (Util_IsCursorUp(purchaseCursor_, 0)) {
                // With four rows, up from 0 wraps to 3 and down from 3 wraps to 0.
                if (--purchaseCursor_ < 0) purchaseCursor_ = kBuyRows - 1;
            } else if (Util_IsCursorDown(purchaseCursor_, kBuyRows - 1)) {
                if (++purchaseCursor_ >= kBuyRows) purchaseCursor_ = 0;
            }
            if (purchaseCursor_ != old) {
                Play(kBuyNodes[old], "off");
                Play(kBuyNodes[purchaseCursor_], "on");
                Util_PlaySystemSe(UTIL_SE_CURSOR);
            }
            break;
        }
        case 2000:
            Util_ShowMessageBoxDefault(0, true, "こちらでよろしいですか？", nullptr);
            purchaseState_ = 2100;
            break;
        case 2100:
            Util_UpdateMessageBox();
            // Result 0 is the answer that buys; another result just goes back to the rows.
            if (Util_IsMessageBoxClosed()) {
                if (Util_GetMessageBoxResult() == 0) BuySelectedPoints();
                purchaseState_ = 1000;
            }
            break;
        case 3000:
            Util_ShowMessageBox(1, "所持金が足りません", nullptr);
            purchaseState_ = 3100;
            break;
        case 3100:
            Util_UpdateMessageBox();
            if (Util_IsMessageBoxClosed()) purchaseState_ = 1000;
            break;
        case 10000:
            ClosePurchase();
            break;
        default:
            break;
    }
}

void SceneMahjongMenu::Draw() {
    Util_DrawSpriteQuartered(399, 0, 0);
    Util_CseDraw(layout_.cse);
    const UtilLayoutRow* items = Util_GetLayoutRow(164);
    const UtilLayoutRow* itemStep = Util_GetLayoutRow(165);
    // The item labels give way to the purchase rows further down. Row i stands i steps below the
    // first, so both layout rows are needed and the block is skipped if either is missing.
    if (!purchaseOpen_ && items && itemStep)
        for (int i = 0; i < kItemCount; ++i) Util_DrawText(items->x, items->y + i * itemStep->h, kItemLabels[i]);
    const UtilLayoutRow* desc = Util_GetLayoutRow(162);
    const UtilLayoutRow* descStep = Util_GetLayoutRow(163);
    if (desc && descStep) {
        static const char* const kDesc[kItemCount][2] = {
            {"様々なルール・レートの卓をご用意しております", nullptr},
            {"対局に勝利して１位をめざす、特別な卓を", "ご用意しております"},
            {"こちらでは、麻雀の成績をご覧になれます", nullptr},
            {"こちらでは、現金を点棒に交換いたします", nullptr},
            {"お帰りになる場合はこちらからどうぞ", nullptr}};
        const char* first = purchaseOpen_ ? "ご希望の購入点数をお選びください" : kDesc[m_cursor][0];
        const char* second = purchaseOpen_ ? nullptr : kDesc[m_cursor][1];
        Util_DrawTextEx(desc->x, desc->y, 0, 255, 184, 96, 0, first);
        if (second) Util_DrawTextEx(desc->x, desc->y + descStep->h, 0, 255, 184, 96, 0, second);
    }
    const UtilLayoutRow* rows = Util_GetLayoutRow(168);
    const UtilLayoutRow* rowStep = Util_GetLayoutRow(169);
    const UtilLayoutRow* price = Util_GetLayoutRow(170);
    if (purchaseOpen_ && rows && rowStep && price) {
        for (int i = 0; i < kBuyRows; ++i) {
            // Room enough for the longest line: "点棒100万点" is 15 bytes in UTF-8, plus the
            // terminator.
            char text[32];
            const int y = rows->y + i * rowStep->h;
            std::snprintf(text, sizeof text, "点棒%s点", kBuyAmounts[i]);
            Util_DrawText(rows->x, y, text);
            std::snprintf(text, sizeof text, "%s円", kBuyAmounts[i]);
            Util_DrawTextRight(price->x + price->w, y, text);
        }
    }
    // The status panel counts to new balances instead of jumping.
    if (tipCounting_) {
        Util_CountUp2Update();
        m_dispTip = Util_CountUp2Value();
        if (Util_CountUp2IsDone()) {
            tipCounting_ = 0;
            Util_CountUp2Update();
        }
    } else if (m_dispTip != mj_SaveSystem_GetMahjongTip()) {
        Util_CountUp2Set(m_dispTip, mj_SaveSystem_GetMahjongTip());
        Util_CountUp2Start();
        tipCounting_ = 1;
    }
    const uint32_t money = uint32_t(mj_SaveSystem_GetMoney());
    // Works like the points above but on the other counter, so that a purchase can move both
    // figures at the same time.
    if (moneyCounting_) {
        Util_CountUpUpdate();
        m_dispMoney = uint32_t(Util_CountUpValue());
        if (Util_CountUpIsDone()) {
            moneyCounting_ = 0;
            Util_CountUpUpdate();
        }
    } else if (m_dispMoney != money) {
        Util_CountUpSet(int(m_dispMoney), int(money));
        Util_CountUpStart();
        moneyCounting_ = 1;
    }
    mj_DrawStatusPanel(0, m_dispTip, int(m_dispMoney), 0);
    Util_DrawMessageBox();
}
