// The characters of a script by 32-bit key: a script registers a character
// (the player is key 1) and the camera, move, motion and talk commands find
// it by that key. Registering a citizen stops its own move script; when a
// script ends normally the manager gives the citizens back and empties the
// table.
#pragma once
#include <cstdint>

#include "host/SequenceEngine.h"

namespace city {
class CharacterBase;
class CitizenManager;
}  // namespace city

class CCitySequenceCharManager {
public:
    static constexpr uint32_t kCommandKey = 0xF3A1FE99u;
    // In a network town the scripts name by this id the citizen a player
    // talks to, and, looked up by id, the own network player's character.
    static constexpr int kOwnNetworkId = 1000000;
    struct Entry {
        int32_t key;
        city::CharacterBase* character;
    };

    CCitySequenceCharManager();
    ~CCitySequenceCharManager() { FreeEntries(); }
    // False (nothing done) for capacity 0; registers the registry's command
    // on `engine` and takes the player from the town.
    bool Init(SequenceEngine* engine, int capacity);
    bool Regist(int key, city::CharacterBase* character);
    bool RegistPlayer() { return Regist(1, player); }
    bool RegistById(int id);
    // Key -1 is the current companion; a key no entry has is looked up among
    // the town's citizens.
    city::CharacterBase* Find(int key) const;
    bool ContainsKey(int key) const;
    void ResetCharacters(bool keepFacing);
    // A character deleted while registered (a script that swaps the place's
    // people) leaves the table, so the script's end touches only the living.
    void Forget(const city::CharacterBase* character);
    void FreeEntries();

    int capacity;
    int count;
    Entry* entries;
    city::CitizenManager* citizens;
    SequenceEngine* engine;
    city::CharacterBase* player;

private:
    static void Command(SequenceWaitRef* wait, int argc, const SequenceArgument* args, int* result, void* owner);
};
