// The ad hoc link: a group named by the program, the consoles seen in it, a
// two-party matching with a short request message, one bulk transfer on a
// thread of its own, and the libraries' callbacks turned into polled events.
#pragma once
#include <cstdint>

#include "zekos/src/osmem.h"

constexpr int kAdhocEventData = 48;
constexpr int kAdhocEvents = 32;
constexpr int kAdhocPeers = 24;
constexpr uint32_t kAdhocPiece = 11552;

enum AdhocEventKind : uint32_t {
    kAdhocConnected = 0,
    kAdhocDisconnected = 1,
    kAdhocCtlError = 2,
    kAdhocRequest = 3,
    kAdhocLeave = 4,
    kAdhocRefused = 5,
    kAdhocCancelled = 6,
    kAdhocAccepted = 7,
    kAdhocEstablished = 8,
    kAdhocTimeout = 9,
    kAdhocMatchError = 10,
    kAdhocBye = 11,
    kAdhocNoEvent = 12,
};

struct AdhocEvent {
    ListNode node;
    uint32_t kind;
    uint32_t arg;  // the library error, or the peer's MAC as an index into the work's MAC table
    uint8_t data[kAdhocEventData];
    uint8_t mac[6];
    uint8_t length;
};
struct AdhocEventQueue {
    List pending;
    List free;
    AdhocEvent events[kAdhocEvents];
    int lock;
    int allocated;
};

int osAdhocInit();
void osAdhocTerm();
bool osAdhocIsOpen();
int osAdhocPrepare();
void osAdhocRelease();
int osAdhocStart(const char* productCode);
int osAdhocAddHandler();
void osAdhocSetGroupName(const char* name8);
int osAdhocConnect();
int osAdhocDisconnect();
int osAdhocGetState();
const uint8_t* osAdhocGetMyMac();
const char* osAdhocGetLinkTag();
void osAdhocDelHandler();
void osAdhocStop();

void osAdhocUpdatePeerList();
void osAdhocPeerRewind();
bool osAdhocPeerIsEnd();
void osAdhocPeerNext();
const uint8_t* osAdhocPeerGetMac();
const char* osAdhocPeerGetMacString();
const char* osAdhocPeerGetNickname();
uint32_t osAdhocPeerGetParam();
bool osAdhocPeerFind(const uint8_t* mac);
void osAdhocPeerSetParam(const uint8_t* mac, uint32_t word);
int osAdhocPeerCount();

int osAdhocMatchingStart(uint32_t hello);
void osAdhocMatchingStop();
int osAdhocMatchingSelect(const uint8_t* mac, const void* data, int length);
int osAdhocMatchingCancel(const uint8_t* mac);
int osAdhocMatchingGetMembers();
int osAdhocMatchingMemberCount();
const uint8_t* osAdhocMatchingMemberMac(int n);
int osAdhocMatchingState();

int osAdhocPtpStart(int role, void* buffer, uint32_t size, const uint8_t* macA, const uint8_t* macB);
bool osAdhocPtpIsBusy();
int osAdhocPtpWait();
// The received length of the last transfer.
uint32_t osAdhocPtpReceived();

int osAdhocEventInit(AdhocEventQueue* block);
void osAdhocEventTerm();
void osAdhocEventLock();
void osAdhocEventUnlock();
AdhocEvent* osAdhocEventPush(uint32_t kind, uint32_t arg);
void osAdhocEventSetData(AdhocEvent* event, const void* data, int length);
int osAdhocEventGetData(const AdhocEvent* event, void* out, int length);
AdhocEvent* osAdhocEventPeek();
uint32_t osAdhocEventGetKind(const AdhocEvent* event);
uint32_t osAdhocEventGetArg(const AdhocEvent* event);
const uint8_t* osAdhocEventGetMac(const AdhocEvent* event);
void osAdhocEventRelease(AdhocEvent* event);
