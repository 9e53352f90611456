// hostcore's mail record (MailDataPtr): the phone's mails. The stand-in
// keeps the last mail sent, one queued mail, one arriving mail and the keys
// in the mailbox; a mail arrives kArrivalSeconds after it was sent.
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/GameData.h"

namespace MailData {
constexpr size_t kNewMail = 0;    // word: unread mails arrived (non-zero)
constexpr size_t kSentCount = 4;  // word
constexpr size_t kLastSent = 8;   // arg1, key, value, arg2, carries-a-script (5 words)
constexpr size_t kArrived = 28;   // entry: byte 0 in use, byte 1 ready, word 4 key, float 8 timer
constexpr size_t kQueued = 40;    // entry: word 0 key, word 8 arg, 16 bytes from 12; byte 28 in use
constexpr size_t kMailboxCount = 72;
constexpr size_t kMailbox = 76;  // keys
constexpr int kMailboxMax = 16;
constexpr float kArrivalSeconds = 1.0f;
}  // namespace MailData

namespace MailRecord {
void Send(GameRecord* mail, int arg1, uint32_t key, uint32_t value, int arg2, const uint8_t* extra16, bool hasScript);
// The first queued mail (its key at byte 0, an argument at 8, 16 bytes from
// 12), or null.
const uint8_t* PeekQueued(GameRecord* mail, int which);
void DropQueued(GameRecord* mail, int which);
// The stand-in's way to queue a mail for the next free moment.
void Queue(GameRecord* mail, uint32_t key, int arg);
// The key is in the mailbox.
bool IsRead(GameRecord* mail, uint32_t key);
// The arriving mail ({byte 1 ready, word 4 key}) after `dt` more seconds, or null.
const uint8_t* GetArrived(GameRecord* mail, float dt);
void ConsumeArrived(GameRecord* mail);
}  // namespace MailRecord
