// Finds the characters near a given one: a linear quadtree over a square of
// the ground in which every character is filed under the smallest cell that
// holds a small square around it. Rebuilt whenever the character set changes.
#pragma once
#include <cstdint>

namespace city {
class CharacterBase;

class ObjectCollisionRegistry {
public:
    static constexpr int kMaxLevels = 12;
    static constexpr float kRegisterRadius = 10.0f;

    ObjectCollisionRegistry();
    ~ObjectCollisionRegistry();

    void Init(int levels, int capacity, float originX, float originZ, float size);
    void BuildTree(int levels, int capacity, float originX, float originZ, float size);
    void Release();
    // Ignored when every node is used.
    void Register(CharacterBase* character);
    void Clear();
    int QueryNeighbours(CharacterBase* self, CharacterBase** out, int max, uint32_t roleMask, const int16_t* ids,
                        int idCount, float radius);
    int QueryTalkable(CharacterBase* self, CharacterBase** out, int max, float radius);
    bool GetSeparation(CharacterBase* self, float out[2], float radius, float dt);
    bool GetAvoidanceAngle(CharacterBase* self, float* outAngle, float radius, float dt);

    // The cell of the square of half size r around (x, z); -1 when the
    // square leaves the covered area.
    int CellIndexOf(float x, float z, float r) const;
    int NodeCount() const { return nodeCount; }

    struct Node {
        CharacterBase* character;
        Node* next;
        Node* previous;
        int cell;
    };
    struct Cell {
        Node* first;
        uint8_t childMask;
    };
    struct Candidate {
        Node* node;
        int unused;
    };
    Cell* cells;
    Candidate* candidates;
    int candidateCapacity;
    int candidateCount;
    float originX, originZ, size;
    int levels;
    int cellCount;
    int levelOffset[kMaxLevels + 1];
    Node* nodes;
    int nodeCapacity;
    int nodeCount;

private:
    bool Insert(Node* node, float x, float z, float r);
    void Unlink(Node* node);
    void CollectCandidates(float x, float z, float r);
    void CollectDown(int cell);
    void Push(Node* node);
    // The candidates around self that `keep` accepts within radius of its
    // node, at most max of them.
    template <class Filter>
    int CollectNear(CharacterBase* self, CharacterBase** out, int max, float radius, Filter keep);
};
}  // namespace city
