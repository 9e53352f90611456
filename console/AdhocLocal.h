// The ad hoc node table's own implementation (console/Adhoc.cpp). The public
// calls of console/Adhoc.h run these, or send them to the process that holds
// the table (console/AdhocLink.cpp).
#pragma once
#include "console/Adhoc.h"

namespace console {
namespace local {

int NetInit(int poolSize, int calloutPriority, int calloutStack, int netinitPriority, int netinitStack);
int NetTerm();
int NetAdhocInit();
int NetAdhocTerm();
int NetAdhocctlInit(int stackSize, int priority, const AdhocProduct* product);
int NetAdhocctlTerm();
int NetAdhocctlAddHandler(AdhocctlHandler handler, void* arg);
int NetAdhocctlDelHandler(int id);
int NetAdhocctlConnect(const char* groupName);
int NetAdhocctlDisconnect();
// With a null buffer: the bytes the list needs.
int NetAdhocctlGetPeerList(int* bytes, AdhocPeerInfo* buffer);
int WlanGetEtherAddr(uint8_t* mac);
void NetEtherNtostr(const uint8_t* mac, char* text);
int OpenPsidGet(uint8_t* psid);  // 16 bytes
int SystemParamNickname(char* text, int size);

int NetAdhocMatchingInit(int poolSize);
int NetAdhocMatchingTerm();
int NetAdhocMatchingCreate(int mode, int maxPeers, int port, int bufferSize, uint32_t helloInterval,
                           uint32_t keepAliveInterval, int initCount, uint32_t resendInterval,
                           AdhocMatchingHandler handler);
int NetAdhocMatchingStart(int id, int eventPriority, int eventStack, int inputPriority, int inputStack, int helloLength,
                          const void* hello);
int NetAdhocMatchingStop(int id);
int NetAdhocMatchingDelete(int id);
int NetAdhocMatchingSelectTarget(int id, const uint8_t* mac, int length, const void* data);
int NetAdhocMatchingCancelTarget(int id, const uint8_t* mac);
// With a null buffer: the bytes the list needs.
int NetAdhocMatchingGetMembers(int id, int* bytes, AdhocMember* buffer);

int NetAdhocPtpListen(const uint8_t* ownMac, int port, int bufferSize, uint32_t delay, int count, int backlog,
                      int flag);
int NetAdhocPtpAccept(int id, uint8_t* mac, uint16_t* port, uint32_t timeout, int flag);
int NetAdhocPtpOpen(const uint8_t* ownMac, int port, const uint8_t* peerMac, int peerPort, int bufferSize,
                    uint32_t delay, int count, int flag);
int NetAdhocPtpConnect(int id, uint32_t timeout, int flag);
int NetAdhocPtpSend(int id, const void* data, int* length, uint32_t timeout, int flag);
int NetAdhocPtpRecv(int id, void* data, int* length, uint32_t timeout, int flag);
int NetAdhocPtpFlush(int id, uint32_t timeout, int flag);
int NetAdhocPtpClose(int id, int flag);

}  // namespace local
}  // namespace console
