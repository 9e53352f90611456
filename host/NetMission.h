// hostcore's network mission object: the mission the network mode plays in
// the town, with the names and characters it assigns to the players.
#pragma once

class NetMission {
public:
    // The one mission object (the stand-in's always exists).
    static NetMission* Get();
    // The own network player's name; null while the mission has none.
    const char* GetPlayerName();
    // The citizen id of the town character that stands for the own network
    // player (0 while none is assigned).
    int GetOwnCharacterId();
    // The townspeople of a network town: a script's special people end, and
    // the place's people are loaded again (recorded by the stand-in).
    void EndSpecialPeople();
    void ReloadPeople(int kind);
    // The network battle the mission arranged: -1 while none is, else its state; its id
    // (the battle scene's first parameter); whether the own player leads the party.
    int GetBattleState();
    bool IsLeader();
    int GetBattleId();
};
