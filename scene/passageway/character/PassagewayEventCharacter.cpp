#include "scene/passageway/character/PassagewayEventCharacter.h"

#include <cstring>

#include "host/ObjectManager.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

int PassagewayEventCharacter::FigureId(int kind) {
    static const int kIds[] = {509, 510, 511};
    return kind >= 0 && kind < 3 ? kIds[kind] : kIds[0];
}

void PassagewayEventCharacter::SetMotionByIndex(int index) { SetWalkMotion(index); }

void PassagewayEventCharacter::Load(PassagewayResource* r, int k) {
    kind = k;
    SetResource(r);
    AllocateTextureMemory(kBufferSize);
    FigureDescription d;
    std::memset(&d, 0, sizeof(d));
    d.workArea = textureMemory;
    d.workAreaSize = textureMemorySize;
    // Words 244 and 248 of the description (edit kind and index) are first
    // -1 and 0 while the appearance set is emptied, then 0 and the figure id
    // of the kind.
    EditFigure::InitParts(&d, -1);
    d.editKind = 0;
    d.editIndex = FigureId(kind);
    figure = GetObjectManager()->CreateFigure(&d);
    SetMotionByIndex(0);
}
