// Memory heaps, video memory and tagged lists of the operating layer.
#pragma once
#include <cstdint>

// Heaps (0 main, 2 system; 1 is never created).
void osMemInitHeaps();
// The probe of user memory: its free chunks, largest first; state 3 marks a
// chunk left to the system. keptAside is the reserve still owed to the system
// when a chunk over 1 MiB ended the walk.
struct MemChunk {
    uint32_t state;
    uint32_t size;
    void* address;
};
int osMemProbeChunks(MemChunk* chunks, int max, uint32_t* keptAside);
// The size osMemInitHeaps gave a heap (0 when not made).
uint32_t osMemHeapSize(int heap);
void* osMemAllocAlign(int heap, uint32_t size, uint32_t alignment, const char* tag, int line);
void* osMemAlloc(int heap, uint32_t size, const char* tag, int line);
void* osMemAllocTmpAlign(int heap, uint32_t size, uint32_t alignment, const char* tag, int line);
void* osMemAllocTmp(int heap, uint32_t size, const char* tag, int line);
void osMemFree(int heap, void* data);
void osMemGetFreeSize(int heap, uint32_t* total, uint32_t* largest);
int osMemCreateHeap(int heap, void* base, uint32_t size, uint32_t granule);
void osMallocWarmUp();
void osMemProfileBegin();
void osMemProfileEnd();
void* osMemAllocPicture(uint32_t size);
void* osMemAllocPictureDma(uint32_t size);
void osMemFreePicture(void* data);

// Called when an allocation finds no fitting block; the default prints the message.
using MemErrorHook = void (*)(int heap, const char* message, uint32_t size);
void osMemSetErrorHook(MemErrorHook hook);

// What a block says about itself (for the heap's users that check tags).
struct MemBlockInfo {
    uint32_t dataSize;
    int16_t line;
    uint8_t headerLength;
    char tag[64];
};
bool osMemGetBlockInfo(const void* data, MemBlockInfo* info);

// Video memory.
void osVramInit(int width, int height, int bits);
void* osVramAlloc(uint32_t size);
void* osVramAllocTexture(uint32_t size);
void osVramFree(void* address);
uint32_t osVramGetFreeSize();
void* osVramGetBase();

// Tagged lists. The tag is four characters packed so that the word's bytes, in
// memory order, spell them.
struct ListNode {
    ListNode* prev;
    ListNode* next;
    uint32_t tag;
    uint32_t dataFlag;
};
struct List {
    ListNode head;
    ListNode tail;
};
constexpr uint32_t osTag(const char (&t)[5]) {
    return uint32_t(uint8_t(t[0])) | uint32_t(uint8_t(t[1])) << 8 | uint32_t(uint8_t(t[2])) << 16 |
           uint32_t(uint8_t(t[3])) << 24;
}
void osListInitNode(ListNode* node, uint32_t tag, uint32_t dataFlag);
void osListInit(List* list, uint32_t tag);
int osListInsert(ListNode* after, ListNode* node);
void osListRemove(ListNode* node);
int osListSplice(ListNode* after, ListNode* first, ListNode* last);
int osListCut(ListNode* first, ListNode* last);
inline ListNode* osListFirst(List* list) { return list->head.next; }
inline bool osListIsData(const ListNode* node) { return node && node->dataFlag != 0; }

// Link queues: a sentinel pointing at itself when empty; a node's first word is 0 while not queued.
struct LinkNode {
    LinkNode* next;
    LinkNode* prev;
};
inline void osLinkInitQueue(LinkNode* queue) { queue->next = queue->prev = queue; }
int osLinkAdd(LinkNode* before, LinkNode* node);
int osLinkRemove(LinkNode* node);
