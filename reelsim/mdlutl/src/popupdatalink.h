// The data link's offer: the 48-byte matching message a sender hands the
// receiver before any hall data moves, and the receiver's checks on it.
#pragma once
#include <cstdint>

#include "mdlutl/src/utlhdata.h"
#include "zekos/src/os2d.h"

struct TextCacheNode;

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

// The data link's pop-ups (hall rows 7, 8, 9): one console sends the current
// hall, another receives it, over the ad hoc link.
constexpr int kDataLinkRows = 29;
constexpr int kDataLinkNodes = 33;
constexpr int kDataLinkSelectTries = 300;  // frames the sender retries a refused selection

struct DataLinkPeer {
    uint8_t mac[6];
    char macText[18];
    char nickname[14];
    int32_t listed;
    uint32_t param;  // 1: a receiver
};
struct DataLinkParty {
    uint8_t mac[6];
    char macText[18];
    char nickname[14];
    uint32_t flags;  // bit 0 a request is held, bit 1 the matching is established
};
struct DataLinkRegroup {
    int32_t step, counter, retries;
    char groupName[8];
};

// The hall application's side of the link: its store, its unsaved-changes
// flag and the link's screens ("utl/datalink.upc").
struct DataLinkHost {
    HallStore* store;
    uint8_t* unsaved;
    const void* screens;
    uint32_t screensSize;
    Os2dGroup* const* groups;
    bool answeredHere;  // no pack: the dialogs are answered by popDataLinkAnswer
};

struct DataLinkWork {
    DataLinkPeer nodes[kDataLinkNodes];
    int32_t nodeCount;
    DataLinkParty request, target;
    DataLinkRegroup regroup;
    DataLinkOffer offer;
    uint8_t offerBytes[kDataLinkOfferSize];
    uint32_t ctlError;
    int32_t messageRow;
    int32_t results[kDataLinkRows];
    uint32_t eventBits;
    int32_t state;
    DataLinkHost host;
    uint8_t* image;
    uint32_t imageSize;
    int32_t mode;  // 1 send, 0 receive
    int32_t received;
    int32_t listed, connect, reserve;
    bool changed;
    bool freeEntryBlock;  // row 8: the current entry's block was made for the sending
    int32_t selectTries;
    int32_t current;  // the open dialog row, -1 none
    // The offer's texts (the hall's name; its date or a fixed text) and the
    // focused receiver's nickname, through the text cache at the positions
    // of the offer dialogs ("name", "date") and the list ("nick").
    Os2dSprite texts[3];
    TextCacheNode* textNodes[3];
    int16_t offerAt[2][2][2];  // sender's, receiver's offer dialog
    int16_t nickAt[2];
    int16_t senderAt[2];  // the receiver's offer dialog's "sender" (the requester)
    bool textsLaid, senderLaid;
    // The pop-up's own draw groups, priorities -2 (the list's nickname) and
    // -1 (the offer's texts), from its start to its end.
    Os2dGroup* groups[2];
};

// The host the pop-ups use; the hall module sets it at start.
void popDataLinkSetHost(const DataLinkHost* host);
int popDataLinkSend(uint32_t, uint32_t);
int popDataLinkSendTemp(uint32_t, uint32_t);
int popDataLinkReceive(uint32_t, uint32_t);
// The running pop-up's work (null when none runs), for tests.
DataLinkWork* popDataLinkWork();
// Without the screen pack the dialogs are kept as rows that stay open until
// answered here (tests drive the link this way): `result` is the row's
// answer; a dialog that waits is left by the pop-up itself.
void popDataLinkAnswer(int row, int32_t result);
bool popDataLinkIsOpen(int row);
