// The shooting gallery's intrusive list: fixed-capacity lists of caller-owned
// nodes, each carrying the caller's data pointer and a slot index unique in
// its list. Broken preconditions stop the program through MhAssertExpr.
#pragma once
#include <cstdint>

enum { MHLIST_CAPACITY = 128 };
enum { MHNODE_ORDINARY = 0, MHNODE_START = 1, MHNODE_END = 2 };

struct MhListNode {
    int32_t kind;
    int32_t index;
    void* data;  // the caller's; never read through
    MhListNode* prev;
    MhListNode* next;
};

struct MhListHead {
    int32_t count;
    uint8_t marks[MHLIST_CAPACITY];  // 255 free, 1 used
    MhListNode start;
    MhListNode end;
};

// Ends the program (with the message, by the console's ExitProgram(1)) when
// `condition` is 0.
void MhAssertExpr(int condition, const char* text);

int InitGuard(MhListNode* start, MhListNode* end);
int ConnectNode(MhListNode* node, MhListNode* next, MhListNode* prev);
int DisconnectNode(MhListNode* node, MhListNode* next, MhListNode* prev);
int SearchNouseIndex(MhListHead* list, int* index);
void MhList_UseIndex(MhListHead* list, MhListNode* node, int index);
void MhList_FreeIndex(MhListHead* list, MhListNode* node, int index);

void gs_MhList_InitList(MhListHead* list);
int gs_MhList_PushbackNode(MhListHead* list, MhListNode* node, int* index);
int MhList_PushbackInsertNode(MhListHead* list, MhListNode* node, MhListNode* after, int* index);
int gs_MhList_PushfrontNode(MhListHead* list, MhListNode* node, int* index);
int gs_MhList_RemoveBackNode(MhListHead* list);
int gs_MhList_RemoveNodeDataAddr(MhListHead* list, const void* data);
void gs_MhList_ClearNode(MhListHead* list);
int gs_MhList_IsEmpty(const MhListHead* list);
