/*
 * Keeps a doubly linked list between two guard nodes embedded in the list head, so linking and
 * unlinking need no special case at either end. Each insertion takes a free entry of marks as the
 * node's index and removal gives it back, which caps the list at MHLIST_CAPACITY nodes.
 * gs_MhList_InitList must run first, since it joins the guards and marks the entries free.
 */
#include "scene/common/gallery/MhList.h"

#include <cstring>

#include "host/Console.h"
#include "host/Kernel.h"

namespace {
// Links `node` between `prev` and `next`, taking a free index.
int LinkWithIndex(MhListHead* list, MhListNode* node, MhListNode* next, MhListNode* prev, int* index) {
    // The slot is found before anything is linked, so a full list returns 1 with the list and the
    // node's links unchanged.
    int slot = -1;
    if (!SearchNouseIndex(list, &slot)) return 1;
    if (ConnectNode(node, next, prev) != 0) return 2;
    MhList_UseIndex(list, node, slot);
    if (index) *index = slot;
    return 0;
}
}  // namespace

void MhAssertExpr(int condition, const char* text) {
    if (condition) return;
    HostPrintf("\n");
    HostPrintf("MhAssertExpr() %s\n", text);
    HostPrintf("MhAssertExpr() program exit\n");
    ExitProgram(1);
}

int InitGuard(MhListNode* start, MhListNode* end) {
    if (!start || !end) {
        HostPrintf("MhList : InitGuard pStart == 0\n");
        // 1 reports a null start and 2 a null end; with both null the result is 1.
        return start ? 2 : 1;
    }
    *start = MhListNode{MHNODE_START, 0, nullptr, nullptr, end};
    *end = MhListNode{MHNODE_END, 0, nullptr, start, nullptr};
    return 0;
}

int ConnectNode(MhListNode* node, MhListNode* next, MhListNode* prev) {
    if (!node) {
        HostPrintf("ConnectNode() pConnect == 0\n");
        return 1;
    }
    node->next = next;
    node->prev = prev;
    if (next) next->prev = node;
    if (prev) prev->next = node;
    return 0;
}

int DisconnectNode(MhListNode* node, MhListNode* next, MhListNode* prev) {
    if (!node) {
        HostPrintf("DisconnectNode() pDConnect == 0\n");
        return 1;
    }
    // The neighbours come from the caller, not from the node's own links, so they must be the
    // nodes really on either side of it.
    if (next) next->prev = prev;
    if (prev) prev->next = next;
    node->next = node->prev = nullptr;
    return 0;
}

int SearchNouseIndex(MhListHead* list, int* index) {
    MhAssertExpr(list != nullptr, "SearchNouseIndex() pList == 0");
    MhAssertExpr(index != nullptr, "SearchNouseIndex() pIndex == 0");
    // The scan starts at 0, so the lowest free index is taken: with 0 and 2 in use, the next node
    // gets 1.
    for (int i = 0; i < MHLIST_CAPACITY; ++i)
        if (list->marks[i] == 255) {
            *index = i;
            return 1;
        }
    *index = -1;
    return 0;
}

void MhList_UseIndex(MhListHead* list, MhListNode* node, int index) {
    node->index = index;
    list->marks[index] = 1;
    ++list->count;
}

void MhList_FreeIndex(MhListHead* list, MhListNode* node, int index) {
    // 0 is also a valid index, so it does not tell a removed node from the one holding slot 0.
    node->index = 0;
    list->marks[index] = 255;
    --list->count;
}

void gs_MhList_InitList(MhListHead* list) {
    MhAssertExpr(list != nullptr, "gs_MhList_InitList 1");
    if (InitGuard(&list->start, &list->end) != 0) HostPrintf("gs_MhList_InitList() InitGuard Failed\n");
    list->count = 0;
    std::memset(list->marks, 255, sizeof list->marks);
}

int gs_MhList_PushbackNode(MhListHead* list, MhListNode* node, int* index) {
    MhAssertExpr(list != nullptr, "gs_MhList_PushbackNode 1");
    MhAssertExpr(node != nullptr, "gs_MhList_PushbackNode 2");
    // On an empty list end.prev is the start guard, so the first node links like any later one.
    return LinkWithIndex(list, node, &list->end, list->end.prev, index);
}

int MhList_PushbackInsertNode(MhListHead* list, MhListNode* node, MhListNode* after, int* index) {
    MhAssertExpr(list != nullptr, "MhList_PushbackInsertNode 1");
    MhAssertExpr(node != nullptr && after != nullptr, "MhList_PushbackInsertNode 2");
    // `after` must already be linked in this list, as its next link supplies the other neighbour.
    return LinkWithIndex(list, node, after->next, after, index);
}

int gs_MhList_PushfrontNode(MhListHead* list, MhListNode* node, int* index) {
    MhAssertExpr(list != nullptr, "gs_MhList_PushfrontNode 1");
    MhAssertExpr(node != nullptr, "gs_MhList_PushfrontNode 2");
    return LinkWithIndex(list, node, list->start.next, &list->start, index);
}

int gs_MhList_RemoveBackNode(MhListHead* list) {
    MhAssertExpr(list != nullptr, "gs_MhList_RemoveBackNode 1");
    // With no nodes, end.prev is the start guard, and going on would unlink it.
    if (list->count == 0) {
        HostPrintf("gs_MhList_RemoveBackNode() listSize == 0\n");
        return 1;
    }
    MhListNode* back = list->end.prev;
    const int index = back->index;
    if (DisconnectNode(back, &list->end, back->prev) != 0) {
        HostPrintf("gs_MhList_RemoveBackNode() DisconnectNode Failed!\n");
        return 2;
    }
    MhList_FreeIndex(list, back, index);
    return 0;
}

int gs_MhList_RemoveNodeDataAddr(MhListHead* list, const void* data) {
    MhAssertExpr(list != nullptr, "gs_MhList_RemoveNodeDataAddr list null");
    for (MhListNode* node = list->start.next; node && node != &list->end;) {
        MhAssertExpr(node != nullptr, "gs_MhList_GetDataAddrToNode() pWNode == 0 1");
        MhListNode* next = node->next;
        MhAssertExpr(next != nullptr, "gs_MhList_GetDataAddrToNode() pWNode == 0 2");
        // Matches by address and stops at the first hit, so data held by two nodes takes two calls
        // to remove. 1 is returned when nothing matches.
        if (node->data == data) {
            const int index = node->index;
            if (DisconnectNode(node, next, node->prev) != 0) {
                HostPrintf("gs_MhList_RemoveNodeDataAddr() Disconnect Failed\n");
                return 2;
            }
            MhList_FreeIndex(list, node, index);
            return 0;
        }
        node = next;
    }
    return 1;
}

void gs_MhList_ClearNode(MhListHead* list) {
    // Empties the list from the back. Each node gets its links nulled and its slot released, but
    // its memory stays with the caller.
    MhAssertExpr(list != nullptr, "gs_MhList_ClearNode() pList == 0");
    while (list->count > 0) MhAssertExpr(gs_MhList_RemoveBackNode(list) == 0, "gs_MhList_ClearNode() disconnect error");
}

int gs_MhList_IsEmpty(const MhListHead* list) { return list->count == 0 ? 1 : 0; }
