// Every character of the cafe: the player's figure, the animated cats and
// the cat figures, placed from the layout's placement files, updated each
// frame and drawn through the draw list.
#pragma once
#include <cstdint>
#include <vector>

#include "host/DrawList.h"
#include "host/RouteGraph.h"
#include "scene/catlounge/CatloungeCharacters.h"

struct CatPositionRecord {
    Vector3 position;
    float angle;  // degrees; negative: a random facing
};

class CatloungeCharacterList {
public:
    static constexpr uint32_t kMinGatheredRecord = 36;
    ~CatloungeCharacterList();
    void Init(int catCapacity, int figureCapacity, int playerCapacity, int layout);
    void Release();
    void Update(float dt);
    void Draw();
    CatloungeCharacterB* AddPlayer(int a, int b);
    void SetPlayerPosition(int layout);
    CatloungeNeko* AddWalkingCat(int kind, bool mayWalk);
    CatloungeFigure* AddFigureCat(int pose, int kind);
    CatloungeCharacter* AddGatheredCat(int kind);

    // A position record's facing in radians (a negative angle draws a
    // whole degree 0..359).
    static float Facing(float angle);

    DrawList* drawList = nullptr;
    int poseCount = 0;
    int kindCount = 0;
    std::vector<CatloungeCharacter*> cats;
    int catCapacity = 0;
    std::vector<CatloungeCharacter*> figures;
    int figureCapacity = 0;
    std::vector<CatloungeCharacter*> players;
    int playerCapacity = 0;
    CatloungeCharacterB* player = nullptr;
    std::vector<uint8_t> positionBag;
    std::vector<GatheredCatRecord> gatheredRecords;
    std::vector<uint8_t> gatheredBag;
    RouteGraph* routeGraph = nullptr;
    std::vector<CatPositionRecord> catPositions;
    std::vector<CatPositionRecord> playerPositions;

private:
    static std::vector<CatPositionRecord> ReadPositions(const char* name);
    void ReadGathered();
    static int Draw(std::vector<uint8_t>* bag);
};
