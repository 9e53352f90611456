// The scoop tool: it dips into one of eight flavour tubs, fades in and out
// around its scooping motion, and carries a ball of the flavour on its bone.
#pragma once
#include "scene/common/arbeit/ArbeitSkeletonModel.h"

class GelatoResource;

class GelatoSkeletonModelDisher {
public:
    static constexpr int kFlavours = 8;

    GelatoSkeletonModelDisher();
    ~GelatoSkeletonModelDisher();
    void Create(GelatoResource* res);
    void Release();
    void Update(float dt);
    void Draw();
    void Scoop(int flavour, bool big);
    bool IsScooping() const { return disher.IsMotionPlaying(); }

    GelatoResource* resource;
    ArbeitSkeletonModel disher;
    ArbeitSkeletonModel balls[kFlavours];
    int flavour;
    float attachTimer;
    float alpha;
    float scale;
};
