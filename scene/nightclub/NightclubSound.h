// The club's sound: its banks, the room music with the switch at the
// extension, footsteps in the walking scenes and the script's sound cues.
#pragma once
#include <cstdint>

#include "host/SeqModule.h"

class NightclubGame;
class SequenceCommandTable;

class NightclubSound {
public:
    explicit NightclubSound(NightclubGame* owner);
    ~NightclubSound();

    void Initialize();
    void Terminate();
    void RegisterCommands(SequenceCommandTable* table);
    void StartMusic();
    void RequestSwitch();
    void Update(float dt);
    void PlaySe(uint32_t key);
    void StopSe(uint32_t key);

    int musicState() const { return musicState_; }
    const char* firstMusic() const { return first_; }
    const char* secondMusic() const { return second_; }
    bool footsteps() const { return footsteps_; }

private:
    [[maybe_unused]] NightclubGame* owner_;
    SeqModuleG module_;
    bool initialized_;
    int musicState_;
    float switchTimer_;
    bool footsteps_;
    float footTimer_[2];
    const char* first_;
    const char* second_;
    uint8_t* bgm_;
    uint32_t bgmSize_;
};
