// The club's four characters: the hostess, the player, the helper hostess
// and the rival. No figure, motion or face is loaded or drawn yet: each
// keeps whether it is placed and the motion the script asked for.
#pragma once
#include <cstdint>

class NightclubGame;

class NightclubCharacter {
public:
    NightclubCharacter(NightclubGame* owner, int slot) : owner_(owner), slot_(slot) {}
    virtual ~NightclubCharacter() {}
    virtual void Load() { loaded_ = true; }
    void Update(float dt);
    void UpdateSynced(float time) { motionTime_ = time; }
    void Draw() {}
    void ReturnToBase() { motion_ = 0, motionTime_ = 0.0f; }
    void Restart() { ReturnToBase(); }
    void PlayMotion(uint32_t motion);
    int slot() const { return slot_; }
    uint32_t motion() const { return motion_; }
    bool loaded() const { return loaded_; }

protected:
    [[maybe_unused]] NightclubGame* owner_;
    int slot_;
    bool loaded_ = false;
    uint32_t motion_ = 0;
    float motionTime_ = 0.0f;
};

class NightclubCharacterMain : public NightclubCharacter {
public:
    explicit NightclubCharacterMain(NightclubGame* owner) : NightclubCharacter(owner, 0) {}
    // Reload after the change of clothes: the figure ("C1_MDL"/"C1_TEX") is
    // not rebuilt yet, only marked loaded again.
    void Reload() { Load(); }
    void SetExtraModelVisible(bool visible) { extraVisible_ = visible; }

private:
    bool extraVisible_ = false;
};

class NightclubCharacterHero : public NightclubCharacter {
public:
    explicit NightclubCharacterHero(NightclubGame* owner) : NightclubCharacter(owner, 1) {}
};

class NightclubCharacterHelp : public NightclubCharacter {
public:
    explicit NightclubCharacterHelp(NightclubGame* owner) : NightclubCharacter(owner, 2) {}
};

class NightclubCharacterRival : public NightclubCharacter {
public:
    explicit NightclubCharacterRival(NightclubGame* owner) : NightclubCharacter(owner, 3) {}
};
