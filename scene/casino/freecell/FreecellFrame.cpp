/*
 * Runs the FreeCell table's chips, bet and score frames and the prompt for a new deal, each as a
 * small step machine driven by OnUpdate. Open hides the objects and sets the first step, and the
 * next update shows them and starts their opening animation. The frames then stay until StartClose
 * is called, while the dialog closes itself through Hide once an answer is given and leaves it in
 * result. Each animation started in one step is waited for in a later one.
 */
#include "scene/casino/freecell/FreecellFrame.h"

#include "host/Pad.h"
#include "host/TextCodes.h"
#include "scene/casino/common/CasinoCSEObj.h"
#include "scene/casino/common/CasinoCursor.h"
#include "scene/casino/common/CasinoItemWindow.h"
#include "scene/casino/common/CasinoResource.h"
#include "scene/casino/common/CasinoSound.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// Indices into the table's object factory; the constants below are the text parts inside these
// objects.
constexpr int kFrameObjects[3] = {0, 1, 2};
constexpr int kChipsText = 285;
constexpr int kBetText = 305;
constexpr int kScoreText = 323;
// Must keep the order of the animation names in the factory's rows for these frames.
enum { kIn = 0, kLoop = 1, kOut = 2 };

constexpr int kWindow = 6;
constexpr int kQuestion = 7;
constexpr int kItemPromptObject = 13;
constexpr int kQuestionText = 458;
constexpr int kFirstChoiceText = 461;
constexpr int kSecondChoiceText = 462;
// These numbers fit the question's five animations. The window shares only the first two; its
// closing animation is number 2, hence the separate kWindowOut.
enum { kDirgIn = 0, kDirgLoop1 = 1, kDirgLoop2 = 2, kDirgOut1 = 3, kDirgOut2 = 4 };
constexpr int kWindowOut = 2;
constexpr int kCueChosen = 4;
constexpr int kCueSecond = 5;
constexpr int kCueStep = 6;

void SetNumber(CasinoCSEObj* o, int part, int value) {
    if (!o) return;
    char text[64];
    WideSnprintf(text, int(sizeof text), "%d", {value});
    o->SetPartText(part, text);
}
}  // namespace

void FreecellFrame::Open() {
    for (int i : kFrameObjects)
        if (CasinoCSEObj* o = Object(i)) o->visible = false;
    // Its own opening: the first step runs with the next update.
    open = true;
    step = kFrameShow;
}

// The kFrameShow step writes 0 here, so a score set between Open and the first update is
// overwritten.
void FreecellFrame::SetScore(int score) { SetNumber(Object(2), kScoreText, score); }

// Can interrupt the opening too, since the step is replaced whatever it was.
void FreecellFrame::StartClose() {
    for (int i : kFrameObjects)
        if (CasinoCSEObj* o = Object(i)) o->Play(kOut, -1);
    step = kFrameClosing;
}

void FreecellFrame::OnUpdate() {
    for (int i : kFrameObjects)
        if (CasinoCSEObj* o = Object(i)) o->Update();
    CasinoCSEObj* first = Object(0);
    // Read before the switch, so an animation started below is first tested in the next update.
    // Object 0 stands for all three frames, which are started together; without it the waits end
    // at once.
    const bool playing = first && first->IsPlaying();
    switch (step) {
        case kFrameShow:
            for (int i : kFrameObjects)
                if (CasinoCSEObj* o = Object(i)) {
                    o->Play(kIn, -1);
                    o->visible = true;
                }
            // Chips and bet are read once at this point, so later changes to them do not appear
            // while the frames stay open.
            if (resource) {
                SetNumber(Object(0), kChipsText, resource->betInfo.GetPlayerChips());
                SetNumber(Object(1), kBetText, int(resource->betInfo.bet));
            }
            SetScore(0);
            step = kFrameWait;
            break;
        case kFrameWait:
            if (playing) break;
            for (int i : kFrameObjects)
                if (CasinoCSEObj* o = Object(i)) o->Play(kLoop, -1);
            step = kFrameShown;
            break;
        case kFrameClosing:
            if (playing) break;
            for (int i : kFrameObjects)
                if (CasinoCSEObj* o = Object(i)) {
                    o->Stop();
                    o->visible = false;
                }
            step = kFrameClosed;
            break;
        case kFrameClosed:
            // Comes one update after the frames were hidden. The shown step has no case of its own
            // and simply lasts until StartClose.
            Close();
            break;
        default:
            break;
    }
}

void FreecellFrame::OnDraw() {
    for (int i : kFrameObjects)
        if (CasinoCSEObj* o = Object(i)) o->Draw();
}

FreecellDialog::~FreecellDialog() { delete cursor; }

void FreecellDialog::Release() {
    delete cursor;
    // Cleared so that the destructor's delete, which runs after Release, has nothing left to free.
    cursor = nullptr;
}

// The item prompt comes from the resource's common factory, not from the FreeCell layout, so it is
// looked up anew and may be null.
CasinoCSEObj* FreecellDialog::ItemPrompt() const {
    return resource ? resource->commonFactory.GetObject(kItemPromptObject) : nullptr;
}

// Has to run before the dialog is updated, because OnUpdate and Hide use the cursor without
// testing it.
void FreecellDialog::OnInit() {
    cursor = new CasinoCursor();
    // One column for each answer: 0 for the first choice, 1 for the second.
    cursor->columns = 2;
    for (int i : {kWindow, kQuestion})
        if (CasinoCSEObj* o = Object(i)) {
            o->Stop();
            o->visible = false;
        }
}

void FreecellDialog::Open() {
    for (int i : {kWindow, kQuestion})
        if (CasinoCSEObj* o = Object(i)) o->visible = false;
    if (CasinoCSEObj* item = ItemPrompt()) item->visible = false;
    // Its own opening: the first step runs with the next update.
    open = true;
    step = kPromptShow;
}

// The question has a closing animation for each answer, while the window closes the same way for
// both. The column is stored in the cursor, from which the kPromptHide step takes the result.
void FreecellDialog::Hide(int column) {
    CasinoCSEObj* window = Object(kWindow);
    CasinoCSEObj* question = Object(kQuestion);
    if (window) window->Play(kWindowOut, -1);
    if (question) question->Play(column == 0 ? kDirgOut1 : kDirgOut2, -1);
    if (CasinoCSEObj* item = ItemPrompt()) item->Play(2, -1);
    CasinoSound::PlaySe(column == 0 ? kCueChosen : kCueSecond, 0.0f);
    cursor->column = column;
    step = kPromptHide;
}

void FreecellDialog::OnUpdate() {
    CasinoCSEObj* window = Object(kWindow);
    CasinoCSEObj* question = Object(kQuestion);
    CasinoCSEObj* item = ItemPrompt();
    // The animations advance before the window's state is read, so the steps below see this
    // frame's state.
    for (CasinoCSEObj* o : {window, question, item})
        if (o) o->Update();
    const bool windowPlaying = window && window->IsPlaying();
    switch (step) {
        case kPromptShow:
            for (CasinoCSEObj* o : {window, question})
                if (o) {
                    o->Play(kDirgIn, -1);
                    o->visible = true;
                }
            if (item) {
                item->visible = true;
                item->Play(0, 1);
            }
            if (question) {
                // The texts are set each time the prompt opens, in the same step that makes the
                // question visible.
                question->SetPartText(kQuestionText, Text("GM4_0002"));
                question->SetPartText(kFirstChoiceText, Text("XB0_0001"));
                question->SetPartText(kSecondChoiceText, Text("XB0_0002"));
            }
            // Every opening starts on the first answer, whatever was chosen last time.
            cursor->column = 0;
            step = kPromptWait;
            break;
        case kPromptWait:
            // The window's animation alone decides when input is accepted; buttons pressed before
            // that are not looked at.
            if (windowPlaying) break;
            if (window) window->Play(kDirgLoop1, -1);
            if (question) question->Play(kDirgLoop1, -1);
            step = kPromptChoose;
            break;
        case kPromptChoose:
            cursor->Update();
            if (cursor->columnChanged) {
                CasinoSound::PlaySe(kCueStep, 0.0f);
                // The question's loop follows the cursor, so it is restarted only when the column
                // really changed.
                if (question) question->Play(cursor->column == 0 ? kDirgLoop1 : kDirgLoop2, -1);
            }
            // An item used from the item window deals again by it.
            if (resource && resource->usedItemKind != 0) {
                // Tested ahead of the buttons, so a used item gives answer 1 whichever column the
                // cursor is on.
                Hide(1);
            } else if (CasinoButtonPressed(kPadCircle)) {
                Hide(cursor->column);
            } else if (CasinoButtonPressed(kPadCross)) {
                // Cancelling counts as the second answer, wherever the cursor stands.
                Hide(1);
            } else if (CasinoButtonPressed(kPadTriangle) && resource && resource->HasUsableItem()) {
                // Opening the item window is put off to kPromptItems, so that this animation can
                // finish first.
                if (item) item->Play(3, -1);
                CasinoSound::PlaySe(kCueChosen, 0.0f);
                step = kPromptItems;
            }
            break;
        case kPromptHide:
            if (windowPlaying) break;
            for (CasinoCSEObj* o : {window, question})
                if (o) {
                    o->Stop();
                    o->visible = false;
                }
            if (item) item->visible = false;
            // The item is tested once more, so it outweighs a first answer even if it came into
            // use while the prompt was closing.
            result = (resource && resource->usedItemKind != 0) ? 1 : cursor->column;
            step = kPromptClosed;
            break;
        case kPromptClosed:
            Close();
            break;
        case kPromptItems:
            if (item && item->IsPlaying()) break;
            if (item) item->Play(1, -1);
            // The dialog returns to choosing when the item window opens, and that step looks for a
            // used item first. If none was used, the prompt simply carries on.
            step = kPromptChoose;
            if (resource) resource->itemWindow.SetOpen(true);
            break;
        default:
            break;
    }
}

void FreecellDialog::OnDraw() {
    for (int i : {kWindow, kQuestion})
        if (CasinoCSEObj* o = Object(i)) o->Draw();
    // Asked at each draw, so the item prompt is left out as soon as no usable item remains,
    // matching the test on the triangle button.
    if (resource && resource->HasUsableItem())
        if (CasinoCSEObj* item = ItemPrompt()) item->Draw();
}
