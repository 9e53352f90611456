// Scene 211: the profile book (the request's arguments pick its title
// picture and caption). It ends itself with transition 3 and queues nothing.
#pragma once
#include "scene/book/common/SceneBook.h"
#include "scene/book/profile/ProfileBookMainState.h"
#include "scene/book/profile/ProfileBookResource.h"

class SceneProfileBook : public BookScene<ProfileBookResource, ProfileBookMainState> {
public:
    int GetSceneId() override { return 211; }
};
