// Scene 210: the target book of one district (the request's first argument,
// 0 or 1). It ends itself with transition 3 and queues nothing.
#pragma once
#include "scene/book/common/SceneBook.h"
#include "scene/book/hitman/HitmanBookMainState.h"
#include "scene/book/hitman/HitmanBookResource.h"

class SceneHitmanBook : public BookScene<HitmanBookResource, HitmanBookMainState> {
public:
    int GetSceneId() override { return 210; }
};
