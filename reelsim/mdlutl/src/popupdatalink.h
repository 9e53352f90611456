// The data link's offer: the 48-byte matching message a sender hands the
// receiver before any hall data moves, and the receiver's checks on it.
#pragma once
#include <cstdint>

#include "mdlutl/src/utlhdata.h"

constexpr uint32_t kDataLinkOfferSize = 48;

struct DataLinkOffer {
    uint32_t list;       // 0..2
    uint32_t imageSize;  // bytes of the one-hall image
    uint32_t records;    // day records of the hall
    uint16_t name[kNameMaxChars + 1];
    char tag[8];               // the sender's link tag
    uint8_t year, month, day;  // the sender's current date (year - 2005)
};

// The sender's offer for the hall the store hands the pop-ups (after
// `utlSavePackWriteOneHall` filled the image size, record count and name).
void popDataLinkOfferFromStore(const HallStore* store, const char* tag, DataLinkOffer* offer);
void popDataLinkOfferWrite(const DataLinkOffer* offer, uint8_t* bytes);
// A peer's offer: refused (false) unless it is 48 bytes with a list number
// 0..2, an image no larger than one hall's largest and a terminated name.
bool popDataLinkOfferRead(const uint8_t* bytes, uint32_t length, DataLinkOffer* offer);
// The list a received hall goes to: the player's own list 0 arrives in list 1.
int popDataLinkTargetList(const DataLinkOffer* offer);
// The receiver's checks before it accepts: 0, or the message row that refuses
// (25 list 1 full, 26 list 2 full, 27 not enough day records left).
int popDataLinkAcceptRow(HallStore* store, const DataLinkOffer* offer);
// Frames the re-grouping waits for a listed peer: the sender 600, the
// receiver 66, 44, 55 by its retries; -1 once the receiver has retried enough.
int popDataLinkRegroupWait(bool sender, int retries);
