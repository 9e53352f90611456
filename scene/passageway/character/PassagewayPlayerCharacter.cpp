/*
 * Builds the player's figure from the model and texture of the costume the city state holds, then
 * starts him in motion row 0.
 */
#include "scene/passageway/character/PassagewayPlayerCharacter.h"

#include <cstdio>
#include <cstring>

#include "host/CityState.h"
#include "host/GameData.h"
#include "host/ObjectManager.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

void PassagewayPlayerCharacter::SetMotionByIndex(int index) { SetWalkMotion(index); }

void PassagewayPlayerCharacter::Load(PassagewayResource* r) {
    // The resource must be set before SetMotionByIndex, which finds its motions there and does
    // nothing without it.
    SetResource(r);
    AllocateTextureMemory(kBufferSize);
    const int costume = CityState::GetCostume(CityStatePtr);
    FigureDescription d;
    std::memset(&d, 0, sizeof(d));
    // The costume is padded to two digits: costume 3 gives QZIM001_03_MDL and QZIM001_03_TEX.
    std::snprintf(d.model, sizeof(d.model), "QZIM001_%02d_MDL", costume);
    std::snprintf(d.texture, sizeof(d.texture), "QZIM001_%02d_TEX", costume);
    d.workArea = textureMemory;
    d.workAreaSize = textureMemorySize;
    figure = GetObjectManager()->CreateCharacter(&d);
    SetMotionByIndex(0);
}
