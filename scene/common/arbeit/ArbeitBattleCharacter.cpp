#include "scene/common/arbeit/ArbeitBattleCharacter.h"

#include <cstring>

#include "host/Graphics.h"
#include "host/ObjectManager.h"

ArbeitBattleCharacter::ArbeitBattleCharacter() : figure(nullptr), textureMemory(nullptr), textureMemorySize(0) {
    AllocateTextureMemory(kTextureMemory);
}
ArbeitBattleCharacter::ArbeitBattleCharacter(uint32_t textureBytes)
    : figure(nullptr), textureMemory(nullptr), textureMemorySize(0) {
    if (textureBytes) AllocateTextureMemory(textureBytes);
}
ArbeitBattleCharacter::~ArbeitBattleCharacter() {}

void ArbeitBattleCharacter::AllocateTextureMemory(uint32_t bytes) {
    textureMemorySize = bytes;
    textureMemory = Graphics::Allocate(bytes, 64);
}

void ArbeitBattleCharacter::ReleaseFigure() {
    if (figure) GetObjectManager()->Release(figure);
    figure = nullptr;
}

void ArbeitBattleCharacter::Create(bool noDefaultNames) {
    ReleaseFigure();
    FigureDescription d;
    std::memset(&d, 0, sizeof(d));
    if (!noDefaultNames) {
        std::strncpy(d.model, "QZIM001_03_MDL", FigureDescription::kNameSize - 1);
        std::strncpy(d.texture, "QZIM001_03_TEX", FigureDescription::kNameSize - 1);
    }
    d.workArea = textureMemory;
    d.workAreaSize = textureMemorySize;
    figure = GetObjectManager()->CreateCharacter(&d);
}

void ArbeitBattleCharacter::SetLoopMotion(const MotionRef& m, float blendSeconds) {
    ArbeitSetLoopMotion(&motion, figure, m, blendSeconds);
}

void ArbeitBattleCharacter::Update(float dt) {
    if (figure && motion.baseMotion) ArbeitStepFigure(&motion, figure, dt, true);
}

void ArbeitBattleCharacter::Draw() {
    if (figure && motion.baseMotion) figure->Draw();
}

Vector3* ArbeitBattleCharacter::GetPositionRef() { return figure->GetPositionRef(); }

int ArbeitBattleCharacter::IsFigureDone() { return figure && figure->IsDone() ? 1 : 0; }
