/*
 * Runs the system's message dialog and on-screen keyboard, with one shared record of which utility
 * is active. An open call fills the parameters, starts the utility and marks it; the matching
 * update call is then repeated until the status is 0, when it hands the result to the caller,
 * raises the done flag and clears the mark. osUtilityInit has to run before an open: without its
 * record the active utility reads as none, and the updates return 1 without asking the system.
 * Each init accepts the caller's record or allocates one, and the term functions free only an
 * allocated record.
 */
#include "zekos/src/osutility.h"

#include <cstdio>
#include <cstring>

#include "zekos/src/osmem.h"

namespace {
UtilityState* g_utility = nullptr;
bool g_utilityAllocated = false;
DialogWork* g_dialog = nullptr;
bool g_dialogAllocated = false;
KeyboardWork* g_keyboard = nullptr;
bool g_keyboardAllocated = false;
}  // namespace

UtilityState* osUtilityInit(UtilityState* work) {
    if (!work) {
        work = static_cast<UtilityState*>(osMemAlloc(2, sizeof(UtilityState), "sceu", __LINE__));
        if (!work) return nullptr;
        g_utilityAllocated = true;
    }
    work->running = kUtilityNone;
    g_utility = work;
    return work;
}

void osUtilityTerm() {
    if (g_utility && g_utilityAllocated) osMemFree(2, g_utility);
    g_utility = nullptr;
    g_utilityAllocated = false;
}

void osUtilitySetActive(uint32_t n) {
    if (g_utility) g_utility->running = n;
}
// Without a record the answer is kUtilityNone rather than 0, because 0 stands for the keyboard.
uint32_t osUtilityGetActive() { return g_utility ? g_utility->running : kUtilityNone; }

// Clears only the common part, so the open functions zero their whole record before calling this.
// The thread values are priorities, where a lower number runs first: sound at 20 comes ahead of
// graphics at 33.
void osUtilityFillCommon(console::UtilityCommon* c, uint32_t size) {
    std::memset(c, 0, sizeof *c);
    c->size = size;
    c->language = 0;
    c->buttonSwap = 0;
    c->graphicsThread = 33;
    c->accessThread = 49;
    c->fontThread = 41;
    c->soundThread = 20;
}

DialogWork* osDialogInit(DialogWork* work) {
    if (!work) {
        work = static_cast<DialogWork*>(osMemAlloc(2, sizeof(DialogWork), "dial", __LINE__));
        if (!work) return nullptr;
        g_dialogAllocated = true;
    }
    std::memset(static_cast<void*>(work), 0, sizeof *work);
    g_dialog = work;
    return work;
}

void osDialogTerm() {
    if (g_dialog && g_dialogAllocated) osMemFree(2, g_dialog);
    g_dialog = nullptr;
    g_dialogAllocated = false;
}

// Returns -1 without a work record, without a request or while a dialog is active. The request and
// doneFlag must stay valid until the dialog closes, since osDialogUpdate writes to both.
int osDialogOpen(DialogRequest* request, int* doneFlag) {
    if (!g_dialog || !request) return -1;
    if (osUtilityGetActive() == kUtilityDialog) return -1;
    osUtilitySetActive(kUtilityDialog);
    g_dialog->done = 0;
    g_dialog->doneFlag = doneFlag;
    if (doneFlag) *doneFlag = 0;
    g_dialog->request = request;
    console::MsgDialogParams& p = g_dialog->params;
    std::memset(&p, 0, sizeof p);
    osUtilityFillCommon(&p.base, 708);
    if (request->text) {
        p.mode = console::kDialogModeText;
        // The text is copied bounded: at most 511 bytes and its terminator.
        size_t n = strnlen(request->text, sizeof p.message - 1);
        std::memcpy(p.message, request->text, n);
        p.message[n] = 0;
        // Bit 1 is tested first, so flags 3 gives 0x111 just as 2 does; 1 gives 0x11 and 0 gives
        // 0x1.
        if (request->flags & 2)
            p.options = 0x111;
        else if (request->flags & 1)
            p.options = 0x11;
        else
            p.options = 0x1;
    } else {
        p.mode = console::kDialogModeError;
        p.errorValue = request->errorCode;
    }
    int r = console::MsgDialogInitStart(&p);
    // A dialog that did not start is not running: left marked, it would
    // block every utility for good.
    if (r < 0) osUtilitySetActive(kUtilityNone);
    return r;
}

// Returns 1 when no dialog is active and 0 otherwise. The call that sees the dialog close still
// returns 0, so 1 comes from the next call on.
int osDialogUpdate(int speed) {
    if (!g_dialog || osUtilityGetActive() != kUtilityDialog) return 1;
    switch (console::MsgDialogGetStatus()) {
        case 0:
            g_dialog->done = 1;
            if (g_dialog->doneFlag) *g_dialog->doneFlag = 1;
            // The caller's flag is written once; dropping the pointer keeps later calls away from
            // an int that may be gone.
            g_dialog->doneFlag = nullptr;
            osUtilitySetActive(kUtilityNone);
            if (g_dialog->request) g_dialog->request->button = uint32_t(g_dialog->params.buttonPressed);
            break;
        case 2: {
            int r = console::MsgDialogUpdate(speed);
            if (r < 0) std::printf("sceUtilityMsgDialogUpdate failed - %x\n", unsigned(r));
            break;
        }
        // The user has finished, but the utility still has to be shut down; the mark stays until
        // the status comes back to 0.
        case 3: {
            int r = console::MsgDialogShutdownStart();
            if (r < 0) std::printf("sceUtilityMsgDialogShutdownStart failed - %x\n", unsigned(r));
            break;
        }
        default:
            break;
    }
    return 0;
}

bool osDialogIsBusy() {
    if (osUtilityGetActive() != kUtilityDialog) return false;
    int s = console::MsgDialogGetStatus();
    return s >= 1 && s <= 4;
}

int osDialogGetResult() { return g_dialog ? g_dialog->done : 0; }

KeyboardWork* osKeyboardInit(KeyboardWork* work) {
    if (!work) {
        work = static_cast<KeyboardWork*>(osMemAlloc(2, sizeof(KeyboardWork), "keyb", __LINE__));
        if (!work) return nullptr;
        g_keyboardAllocated = true;
    }
    std::memset(static_cast<void*>(work), 0, sizeof *work);
    g_keyboard = work;
    return work;
}

void osKeyboardTerm() {
    if (!g_keyboard) return;
    // The field array hangs off the work record, so it has to go first. It is non-null here only
    // if a keyboard was opened and never seen to close.
    if (g_keyboard->fieldData) osMemFree(0, g_keyboard->fieldData);
    if (g_keyboardAllocated) osMemFree(2, g_keyboard);
    g_keyboard = nullptr;
    g_keyboardAllocated = false;
}

bool osKeyboardOpen(KeyboardField* fields, int count, int* doneFlag) {
    if (!g_keyboard || !fields || count < 1 || count > 16) return false;
    if (osUtilityGetActive() == kUtilityKeyboard) return false;
    // The keyboard works on this array after the function returns. It is freed here if the start
    // fails, otherwise by osKeyboardUpdate on closing or by osKeyboardTerm.
    auto* data = static_cast<console::OskField*>(
        osMemAlloc(0, uint32_t(sizeof(console::OskField) * size_t(count)), "keyb", __LINE__));
    if (!data) return false;
    static const int kInputType[3] = {0, 15, 1};
    for (int i = 0; i < count; ++i) {
        const KeyboardField& f = fields[i];
        // Only pointers to the texts and the output are stored, so the caller's buffers must
        // outlive the keyboard. A kind of 3 or more falls back to entry 0, the same as "any".
        data[i] = console::OskField{0,
                                    kInputType[f.kind < 3 ? f.kind : 0],
                                    int(f.lines),
                                    f.description,
                                    f.initialText,
                                    f.output,
                                    int(f.outputLength),
                                    0};
    }
    console::OskParams& p = g_keyboard->params;
    std::memset(&p, 0, sizeof p);
    osUtilityFillCommon(&p.base, 64);
    p.fieldCount = count;
    p.fields = data;
    if (console::OskInitStart(&p) < 0) {
        osMemFree(0, data);
        return false;
    }
    // Marked running only once started: a failed start would block every
    // utility for good.
    osUtilitySetActive(kUtilityKeyboard);
    g_keyboard->fieldData = data;
    g_keyboard->fields = fields;
    g_keyboard->count = count;
    g_keyboard->done = 0;
    g_keyboard->doneFlag = doneFlag;
    if (doneFlag) *doneFlag = 0;
    return true;
}

// Returns 1 when no keyboard is active. Unlike osDialogUpdate it passes on the library's result
// for statuses 2 and 3, so a negative value can come back.
int osKeyboardUpdate(int speed) {
    if (!g_keyboard || osUtilityGetActive() != kUtilityKeyboard) return 1;
    switch (console::OskGetStatus()) {
        case 0:
            g_keyboard->done = 1;
            if (g_keyboard->doneFlag) *g_keyboard->doneFlag = 1;
            // The results are copied out before the array is freed below; a value outside 0 to 2
            // leaves the caller's field as it was.
            for (int i = 0; i < g_keyboard->count; ++i) {
                int r = g_keyboard->fieldData[i].result;
                if (r >= 0 && r <= 2) g_keyboard->fields[i].result = uint32_t(r);
            }
            osMemFree(0, g_keyboard->fieldData);
            // Cleared so that osKeyboardTerm does not free the array a second time.
            g_keyboard->fieldData = nullptr;
            osUtilitySetActive(kUtilityNone);
            return 0;
        case 2:
            return console::OskUpdate(speed);
        case 3:
            return console::OskShutdownStart();
        default:
            return 0;
    }
}

bool osKeyboardIsBusy() {
    if (osUtilityGetActive() != kUtilityKeyboard) return false;
    int s = console::OskGetStatus();
    return s >= 1 && s <= 4;
}

void osUtilityResetForTests() {
    osKeyboardTerm();
    osDialogTerm();
    osUtilityTerm();
}
