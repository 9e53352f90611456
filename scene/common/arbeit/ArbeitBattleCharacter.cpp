/*
 * Builds one character figure from a zeroed parameter record, with texture memory that is taken
 * apart from the figure. Create passes on whatever AllocateTextureMemory stored earlier, so that
 * call has to come first when the figure should have its own memory. SetLoopMotion then supplies
 * the base motion; until both a figure and a base motion exist, Update and Draw do nothing.
 */
#include "scene/common/arbeit/ArbeitBattleCharacter.h"

#include <cstring>

#include "common/bytes/Bytes.h"
#include "host/Graphics.h"
#include "host/ObjectManager.h"

ArbeitBattleCharacter::ArbeitBattleCharacter() : figure(nullptr), textureMemory(nullptr), textureMemorySize(0) {
    AllocateTextureMemory(kTextureMemory);
}
ArbeitBattleCharacter::ArbeitBattleCharacter(uint32_t textureBytes)
    : figure(nullptr), textureMemory(nullptr), textureMemorySize(0) {
    // With 0 bytes the pointer stays null, and Create then leaves both texture words of the record
    // at 0.
    if (textureBytes) AllocateTextureMemory(textureBytes);
}
ArbeitBattleCharacter::~ArbeitBattleCharacter() {}

void ArbeitBattleCharacter::AllocateTextureMemory(uint32_t bytes) {
    textureMemorySize = bytes;
    textureMemory = Graphics::Allocate(bytes, 64);
}

// Clearing the pointer lets this be called twice without a second release. The texture memory is
// kept, so the next Create hands the same block to the new figure.
void ArbeitBattleCharacter::ReleaseFigure() {
    if (figure) GetObjectManager()->Release(figure);
    figure = nullptr;
}

void ArbeitBattleCharacter::Create(bool noDefaultNames) {
    ReleaseFigure();
    uint8_t record[CharacterRecord::kSize];
    std::memset(record, 0, sizeof record);
    // The texture memory goes in as its offset into graphics memory: the
    // record's words are 32 bits wide.
    if (textureMemory) {
        WriteU32LE(record + CharacterRecord::kTextureMemory,
                   uint32_t(reinterpret_cast<uintptr_t>(textureMemory) - Graphics::GetVramAddress()));
        WriteU32LE(record + CharacterRecord::kTextureMemorySize, textureMemorySize);
    }
    if (!noDefaultNames) {
        // The record was zeroed and at most kNameSize - 1 characters are copied, so the name field
        // keeps a terminating zero.
        std::strncpy(reinterpret_cast<char*>(record + CharacterRecord::kModel), "QZIM001_03_MDL",
                     CharacterRecord::kNameSize - 1);
        std::strncpy(reinterpret_cast<char*>(record + CharacterRecord::kTexture), "QZIM001_03_TEX",
                     CharacterRecord::kNameSize - 1);
    }
    figure = GetObjectManager()->CreateCharacter(record, CharacterRecord::kSize);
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

// Without a figure the answer is 0, the same as for a figure that is not done yet.
int ArbeitBattleCharacter::IsFigureDone() { return figure && figure->IsDone() ? 1 : 0; }
