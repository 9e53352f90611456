// The club's game object: owns every member of one visit (tables, visit
// parameters, message box, camera, lighting, stage, sound, effects, screen
// filter, HUD, characters, table items and the state manager) and runs them
// in a fixed order each frame.
#pragma once
#include <cstdint>

#include "host/SeqModule.h"

class NightclubTables;
class NightclubLocalParam;
class NightclubMessage;
class NightclubCamera;
class NightclubLight;
class NightclubStage;
class NightclubSound;
class NightclubEffects;
class NightclubScreenFilter;
class NightclubHud;
class NightclubCharacterManager;
class NightclubItems;
class NightclubStateManager;
class MotionLibrary;
class FaceLibrary;

class NightclubGame {
public:
    NightclubGame();
    ~NightclubGame();

    void Initialize();
    void Update();
    void Draw();
    void Terminate();
    void ReloadHostess();

    // Members (all owned; 0 until Initialize makes them).
    NightclubTables* tables;
    NightclubLocalParam* param;
    NightclubMessage* message;
    NightclubCamera* camera;
    NightclubLight* light;
    NightclubStage* stage;
    NightclubSound* sound;
    NightclubEffects* effects;
    NightclubScreenFilter* filter;
    NightclubHud* hud;
    NightclubCharacterManager* characters;
    NightclubItems* items;
    NightclubStateManager* states;
    MotionLibrary* motions;
    FaceLibrary* faces;
    // hostcore's script modules the club's scripts use.
    SeqModuleH moduleH;
    SeqModuleA moduleA;
    SeqModuleC moduleC;
    SeqModuleD moduleD;
    SeqModuleB moduleB;

private:
    bool modulesReady_;
    NightclubGame(const NightclubGame&) = delete;
    NightclubGame& operator=(const NightclubGame&) = delete;
};

// The visit block of hostcore's club record. The hostess index is bounded to
// the club's hostesses (a damaged record is reported and reads as hostess 0).
int GetClubHostess();
int GetClubVisitMode();
uint32_t GetClubVisitFlags();
int GetClubVenue();
int GetClubPraiseKind();

// Random helpers of the club (hostcore's general generator).
int NightclubRandom(int n);
int NightclubRandomRange(int a, int b);
bool NightclubChance(int percent);

// The item shop's record of an item; item -1 (and an item without a record)
// gives 0.
int GetItemPrice(int item);
uint32_t GetItemNameKey(int item);
uint32_t GetItemWord1(int item);

void SetTextVariable(int slot, const char* text);

struct SequenceArgument;
// Checks a club script command's arguments against `types` (one per
// argument the command reads): a wrong count prints "%s(%d)" with the unit
// path and `countLine`, each argument of the wrong type that of
// `firstTypeLine` + its index. False when fewer arguments came than the
// command reads: it is then ignored (nothing past the count is read).
bool CheckClubCommand(const char* unit, int count, const SequenceArgument* args, const uint32_t* types, int need,
                      int countLine, int firstTypeLine);
