// Camera shakes of the battle: for a hit and for a motion's signal event.
#pragma once

class Fighter;

class BattleCameraShake {
public:
    // A shake of strength 0..2 for a motion's signal event; only for the
    // player's fighter or a fighter the player hit last. Least form: the
    // camera has no shake yet, so it only records the request
    // ("BattleCameraShake::StartLevel" event with slot and strength).
    static void StartLevel(Fighter* fighter, int strength);
};
