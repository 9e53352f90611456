/*
 * Keeps mail in fixed fields of a GameRecord. Send notes the mail's details, adds its key to the
 * mailbox and marks it as arrived; GetArrived then runs the arrival's clock until ConsumeArrived
 * ends it. Queue, PeekQueued and DropQueued handle a separate slot that holds one waiting mail.
 */
#include "host/MailData.h"

#include "host/Trace.h"

using namespace MailData;

namespace MailRecord {
void Send(GameRecord* mail, int arg1, uint32_t key, uint32_t value, int arg2, const uint8_t* extra16, bool hasScript) {
    HOST_CALL(arg1, key, value, arg2, hasScript ? 1 : 0);
    (void)extra16;
    mail->SetS32(kSentCount, mail->S32(kSentCount) + 1);
    mail->SetS32(kLastSent, arg1);
    mail->SetU32(kLastSent + 4, key);
    mail->SetU32(kLastSent + 8, value);
    mail->SetS32(kLastSent + 12, arg2);
    mail->SetU32(kLastSent + 16, hasScript ? 1 : 0);
    mail->SetS32(kNewMail, 1);
    int n = mail->S32(kMailboxCount);
    if (n < 0) n = 0;
    // A full mailbox does not take the key, but the mail still counts as sent and arrived.
    if (n < kMailboxMax) {
        mail->SetU32(kMailbox + 4 * size_t(n), key);
        mail->SetS32(kMailboxCount, n + 1);
    }
    // A new mail replaces an arrival not yet consumed and starts its clock again at 0.
    mail->SetU8(kArrived, 1);
    mail->SetU8(kArrived + 1, 0);
    mail->SetU32(kArrived + 4, key);
    mail->SetF32(kArrived + 8, 0.0f);
}

const uint8_t* PeekQueued(GameRecord* mail, int which) {
    // Slot 0 is the only one, and the byte just behind its 28 bytes of data says whether it is
    // filled.
    if (which != 0 || !mail->U8(kQueued + 28)) return nullptr;
    return mail->Bytes(kQueued, 28);
}

void DropQueued(GameRecord* mail, int which) {
    HOST_CALL(which);
    if (which == 0) mail->SetU8(kQueued + 28, 0);
}

void Queue(GameRecord* mail, uint32_t key, int arg) {
    mail->SetU32(kQueued, key);
    mail->SetS32(kQueued + 8, arg);
    mail->SetU8(kQueued + 28, 1);
}

bool IsRead(GameRecord* mail, uint32_t key) {
    const int n = mail->S32(kMailboxCount);
    for (int i = 0; i < n && i < kMailboxMax; ++i)
        if (mail->U32(kMailbox + 4 * size_t(i)) == key) return true;
    return false;
}

// Each call adds dt to the clock, so calling it twice in a frame would run the arrival too fast.
// Byte 1 turns to 1 once kArrivalSeconds is reached.
const uint8_t* GetArrived(GameRecord* mail, float dt) {
    if (!mail->U8(kArrived)) return nullptr;
    const float t = mail->F32(kArrived + 8) + dt;
    mail->SetF32(kArrived + 8, t);
    if (t >= kArrivalSeconds) mail->SetU8(kArrived + 1, 1);
    return mail->Bytes(kArrived, 12);
}

void ConsumeArrived(GameRecord* mail) {
    HOST_CALL(mail->U32(kArrived + 4));
    mail->SetU8(kArrived, 0);
    mail->SetU8(kArrived + 1, 0);
}
}  // namespace MailRecord
