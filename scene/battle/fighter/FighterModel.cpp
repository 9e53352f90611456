// The fighter's model: the figure the object manager builds for its code or
// edit character, the motion sets that go with it, and its pose each frame.
#include <cstring>

#include "host/BattleSetup.h"
#include "common/bytes/Bytes.h"
#include "host/Console.h"
#include "host/Figure.h"
#include "host/GameData.h"
#include "host/Matrix.h"
#include "host/Motion.h"
#include "host/ObjectManager.h"
#include "host/StyleTable.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattlePendingModel.h"
#include "scene/battle/BattleResourceLoader.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/BattleTimeScale.h"
#include "scene/battle/fighter/BattleFighterManager.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/battle/fighter/FighterBodyScale.h"
#include "scene/battle/fighter/FighterFacing.h"
#include "scene/battle/fighter/FighterModelSetup.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr float kModelDegToRad = 3.14159265f / 180.0f;
// Body points whose figure nodes take the body scales.
constexpr int kUpperNode = 1;
constexpr int kHandNodes[] = {9, 13};

StartFighter* StartRecordOf(int slot) {
    BattleManager* m = BattleManager::Current();
    if (!m || !m->startInfo || slot < 0 || slot >= BattleStartInfo::kSlotCount) return nullptr;
    return &m->startInfo->fighters[slot];
}

// Each data block of a new figure goes to the motion player of the fighter
// in the description's slot.
void ForwardKeyBlock(const int32_t* slot, int block, const void* data) {
    // The slot arrives by pointer and is looked up on each call; a missing manager, fighter or
    // motion player drops the block.
    BattleManager* m = BattleManager::Current();
    Fighter* f = m && m->fighters && slot ? m->fighters->FighterGet(*slot) : nullptr;
    if (f && f->motion) f->motion->SetKeyBlock(block, data);
}

void CopySavedEditCharacter(FigureDescription* d, int editIndex) {
    // The saved block is read as little-endian 16-bit pairs, four bytes apiece: pair 3 comes from
    // bytes 12 and 14.
    const uint8_t* r = BattleSetupPtr->Bytes(BattleSetup::EditCharacterOffset(BattleSetup::EditCharacterNumber(editIndex)),
                                             BattleSetup::kEditCharacterSize);
    for (int i = 0; i < FigureDescription::kEditPairs; ++i) {
        d->editParts[i][0] = ReadU16LE(r + 4 * i);
        d->editParts[i][1] = ReadU16LE(r + 4 * i + 2);
    }
}

// Component by component; a zero whole scale counts as standard size.
Vector3 Ratio(const Vector3& v, const Vector3& whole) {
    // Gives a node's scale relative to the whole figure's: hands of scale 1 on a figure of 1.2 get
    // about 0.833, which times 1.2 is 1 again.
    return Vector3{whole.x != 0.0f ? v.x / whole.x : v.x, whole.y != 0.0f ? v.y / whole.y : v.y,
                   whole.z != 0.0f ? v.z / whole.z : v.z};
}
}  // namespace

bool Fighter::TryActivate(bool resetAction) {
    BattleManager* m = BattleManager::Current();
    // False means nothing was activated because a model load is still busy, so the caller has to
    // ask again.
    if (m && m->modelLoad && m->modelLoad->IsBusy()) return false;
    Activate(resetAction);
    return true;
}

void Fighter::ReleaseModel() {
    if (model) {
        BattleManager* m = BattleManager::Current();
        // The pending load has to drop its pointer before the figure is released, or it would go
        // on referring to a released model.
        if (m && m->modelLoad) m->modelLoad->Forget(model);
        GetObjectManager()->Release(model);
        model = nullptr;
    }
    extraHandle[0] = extraHandle[1] = nullptr;
}

void Fighter::FillStyleParts() {
    StartFighter* start = StartRecordOf(slot);
    if (!start) return;
    // A style or level outside the table fills nothing.
    const uint8_t* entry = GetStyleTable()->GetEntry(style, styleLevel);
    // The ids are written into the start record itself. As only entries of -1 are filled, a later
    // reload keeps these ids unless something sets them back to -1.
    FighterModelSetup::FillStyleParts(start->styleParts, start->vanish, entry, entry ? StyleTable::kEntrySize : 0);
}

void Fighter::DescribeMotionSets(FigureDescription* d) {
    FillStyleParts();
    // Without a start record these -1 values stand, and the names are still built from them.
    int32_t parts[FighterModelSetup::kStyleParts] = {-1, -1, -1, -1, -1};
    int32_t vanish[FighterModelSetup::kVanishSets] = {-1, -1};
    if (const StartFighter* start = StartRecordOf(slot)) {
        std::memcpy(parts, start->styleParts, sizeof parts);
        std::memcpy(vanish, start->vanish, sizeof vanish);
    }
    FighterModelSetup::BuildMotionSetNames(parts, vanish, d->motionSets);
    HostPrintf("P%d: style=%d lv=%d: %s %s %s %s %s %s %s\n", slot + 1, style, styleLevel, d->motionSets[0],
               d->motionSets[1], d->motionSets[2], d->motionSets[3], d->motionSets[4], d->motionSets[5],
               d->motionSets[6]);
    // The description points at the fighter's own library rather than holding one, so the motion
    // player must outlive its use by the figure.
    d->library = motion ? &motion->library : nullptr;
    // With no loader, or a slot outside its range, the work area fields are left untouched.
    if (BattleResourceLoader* loader = BattleResourceLoader::Current())
        if (slot >= 0 && slot < BattleResourceLoader::kFighterSlots) {
            d->workArea = loader->workArea[slot];
            d->workAreaSize = loader->workAreaSize[slot];
        }
    d->callback = &ForwardKeyBlock;
    // A pointer into this fighter, not a copy of the number: ForwardKeyBlock reads the slot
    // through it, so the fighter must stay in place while the callback can run.
    d->slot = &slot;
}

// The old figure and its motion library go first, then a zeroed description is filled for the new
// one. A code that yields model names creates a character; any other code creates an edit figure
// from parts. Both routes describe the motion sets before the create call, because the callback
// and work area have to be in the description by then.
void Fighter::ReloadModel(int fighterCode, int editIndex) {
    ReleaseModel();
    if (motion) motion->ClearLibrary();
    FigureDescription d;
    std::memset(&d, 0, sizeof d);
    const StartFighter* start = StartRecordOf(slot);
    // Code 0 asks for the fighter of the start record, or for this fighter's present code when
    // there is no record.
    if (fighterCode == 0) fighterCode = start ? start->fighterId : code;
    if (FighterModelSetup::BuildModelNames(fighterCode, d.model, d.texture, sizeof d.model)) {
        DescribeMotionSets(&d);
        model = GetObjectManager()->CreateCharacter(&d);
        HostPrintf("P%d: model=%d\n", slot + 1, FighterModelSetup::ModelNumber(fighterCode));
    } else {
        // An edit index of -1 asks for the start record's edit id, with 0 as the fallback.
        if (editIndex == -1) editIndex = start ? start->editId : 0;
        EditFigure::InitParts(&d, -1);
        // The start record's word before the edit id is the edit kind.
        d.editKind = start ? start->setupValueE : 0;
        d.editIndex = editIndex;
        HostPrintf("P%d: edit model=%d\n", slot + 1, editIndex);
        // Only kind 2 takes its parts from the saved data. The copy follows InitParts so that the
        // saved pairs are the ones that remain.
        if (d.editKind == 2) CopySavedEditCharacter(&d, editIndex);
        DescribeMotionSets(&d);
        model = GetObjectManager()->CreateFigure(&d);
        // The figure's own scale decides the three body scales that UpdateModel applies each
        // frame; the character route above leaves them as they were.
        if (bodyScale)
            FighterModelSetup::EditBodyScales(model->GetBodyScale(), &bodyScale->whole, &bodyScale->node1,
                                              &bodyScale->node9And13);
    }
    BattleManager* m = BattleManager::Current();
    // From here on TryActivate can refuse until this figure's load is no longer busy.
    if (m && m->modelLoad) m->modelLoad->Set(model);
}

void Fighter::UpdateModel() {
    // Position, rotation and scales come from these separate components, so the pose is skipped
    // entirely until all of them exist.
    if (!model || !body || !facing || !bodyScale) return;
    const Vector3& whole = bodyScale->whole;
    Matrix4 scaling;
    const Vector3 upper = Ratio(bodyScale->node1, whole);
    Matrix::SetScaling(&scaling, &upper);
    // Node scales are set relative to the whole scale, which the figure receives separately below;
    // passing the raw values would count the whole scale twice.
    model->SetNodeMatrix(FighterBody::NodeKey(kUpperNode), &scaling);
    const Vector3 hands = Ratio(bodyScale->node9And13, whole);
    Matrix::SetScaling(&scaling, &hands);
    for (int node : kHandNodes) model->SetNodeMatrix(FighterBody::NodeKey(node), &scaling);

    // Facing keeps degrees while the figure is given radians: a yaw of 90 becomes about 1.571. The
    // facing yaw is used here, not the motion yaw.
    const Vector3 rotation{facing->angles.x * kModelDegToRad, facing->angles.y * kModelDegToRad,
                           facing->angles.z * kModelDegToRad};
    model->SetRotation(&rotation);
    model->SetScale(&whole);
    model->SetPosition(&body->position);

    BattleManager* m = BattleManager::Current();
    const bool slowMotion = m && m->timeScale && m->timeScale->active;
    // An active time scale is passed on so that slowed motion keeps its fractional frames instead
    // of stepping.
    const float frame =
        motion ? FighterModelSetup::ModelFrame(motion->frame, motion->IsWholeFrames(), slowMotion) : 0.0f;
    model->SetFrame(0, frame);
    model->SetBlendWeight(motion ? motion->blendWeight : 0.0f);
    // Comes last, so that the figure updates with the matrices, placement, frame and blend weight
    // set above.
    model->Update();
}

void Fighter::DrawModel() {
    if (model) model->Draw();
}
