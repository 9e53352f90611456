// The move demonstration beside the punch and kick lists: the player's
// figure plays the technique's motions while the viewer camera follows an
// eye track and a looked-at track, all read from a demonstration file of
// the setting pack ("punch_07.bin", ...), 30 frames a second, repeating.
#pragma once
#include <cstdint>

#include "host/Lighting.h"
#include "host/Types.h"

class ViewerCamera;
class ViewerModel;

class DojoMoveDemo {
public:
    static constexpr int kRecordSize = 40;
    struct Record {
        int32_t duration;  // frames; 0 waits for the motion's end
        int32_t motion;    // 0 ends the list
        int32_t eyeTime;
        Vector3 eye;
        int32_t targetTime;
        Vector3 target;
    };

    void Init();
    void Term();
    // technique < 0 hides the view.
    void Load(bool kick, int technique);
    void Update(float dt);
    void Draw();

    // Record i of the loaded file (zeros outside it).
    Record RecordAt(int i) const;

    ViewerCamera* camera = nullptr;
    ViewerModel* model = nullptr;
    DirectionalLight light;
    const uint8_t* records = nullptr;
    int32_t count = 0;
    float motionTime = 0.0f;
    float positionTime = 0.0f;
    float targetTime = 0.0f;
    int32_t motionIndex = 0;
    int32_t positionIndex = 0;
    int32_t targetIndex = 0;
    uint8_t hidden = 1;

private:
    void PlayCurrent();
};
