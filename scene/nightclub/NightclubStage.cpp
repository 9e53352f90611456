/*
 * Builds and draws the look of the club room: character lighting, the room model with its stage
 * effect, and a 2D filter with the likability gauge. A script command writes directions, colours
 * and switches into the light settings, Update copies them to the light objects, and
 * BeginCharacter applies those objects only when the room brings no lights of its own.
 * BeginCharacter and EndCharacter must bracket the drawing of a character. The stage reads its
 * BACKGROUND record once in Initialize, so the tables have to be loaded before that.
 */
#include "scene/nightclub/NightclubStage.h"

#include <algorithm>
#include <cmath>

#include "common/bytes/Bytes.h"
#include "host/ClubState.h"
#include "host/Console.h"
#include "host/Draw2D.h"
#include "host/Graphics.h"
#include "host/NameHash.h"
#include "host/ObjectManager.h"
#include "host/ResourceManager.h"
#include "host/ScreenEffect.h"
#include "host/SequenceEngine.h"
#include "host/StageSetup.h"
#include "host/Trace.h"
#include "scene/common/StaticInit.h"
#include "scene/nightclub/NightclubEffects.h"
#include "scene/nightclub/NightclubGame.h"
#include "scene/nightclub/NightclubLocalParam.h"
#include "scene/nightclub/NightclubTables.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr const char* kLightUnit = "scene/nightclub/nightclub_light";
constexpr float kNightclubStageDegree = 3.14159265f / 180.0f;

// Each channel keeps only its low 8 bits and alpha is forced to 255: 255, 128, 0 gives 0xFFFF8000.
// Larger values wrap instead of clamping, so 300 becomes 44.
ColorArgb Opaque(const SequenceArgument* rgb) {
    return ColorArgb{0xFF000000u | (rgb[0].value & 0xFF) << 16 | (rgb[1].value & 0xFF) << 8 | (rgb[2].value & 0xFF)};
}

// One light's pitch, heading and three colours from 11 arguments.
void SetLight(NightclubLight* l, int light, const SequenceArgument* a) {
    l->SetDirection(light, a[0].Float(), a[1].Float());
    l->SetColour1(light, Opaque(a + 2));
    l->SetColour2(light, Opaque(a + 5));
    l->SetColour3(light, Opaque(a + 8));
}

void CheckTypes(const SequenceArgument* args, int first, int count, uint32_t type, int line) {
    for (int i = 0; i < count; ++i)
        if (args[first + i].type != type) HostPrintf("%s(%d)\n", kLightUnit, line + i);
}

void OnLightType(SequenceWaitRef* result, int count, const SequenceArgument* args, int*, void* owner) {
    result->reset();
    auto* l = static_cast<NightclubLight*>(owner);
    if ((count != 12 && count != 24) || !args) {
        HostPrintf("%s(%d)\n", kLightUnit, 216);
        return;
    }
    const int base = count == 12 ? 151 : 176;
    CheckTypes(args, 0, 1, kSequenceInt, base);
    CheckTypes(args, 1, 2, kSequenceFloat, base + 1);
    CheckTypes(args, 3, 9, kSequenceInt, base + 3);
    l->SetEnabled(0, true);
    SetLight(l, 0, args + 1);
    if (count == 12) {
        // The short form describes one light, so the second is switched off here; otherwise it
        // would stay on from an earlier 24-argument command.
        l->SetEnabled(1, false);
        return;
    }
    CheckTypes(args, 12, 1, kSequenceInt, 189);
    CheckTypes(args, 13, 2, kSequenceFloat, 190);
    CheckTypes(args, 15, 9, kSequenceInt, 192);
    // The second light's direction and colours are stored below even when this argument switches
    // it off.
    l->SetEnabled(1, args[12].Int() != 0);
    SetLight(l, 1, args + 13);
}
}  // namespace

void NightclubLight::Initialize() {
    for (int i = 0; i < kLightCount; ++i) {
        lights_[i] = Setting();
        SetDirection(i, 0.0f, 0.0f);
        objects_[i].SetNumber(i, 6);
    }
}

void NightclubLight::RegisterCommands(SequenceCommandTable* table) {
    // OnLightType casts this pointer back, so the object must stay at its address for as long as
    // the command can run.
    SequenceRegisterCommand(table, HashName("light_type"), &OnLightType, this);
}

void NightclubLight::SetDirection(int light, float pitch, float heading) {
    const float p = pitch * kNightclubStageDegree, h = heading * kNightclubStageDegree;
    // Gives a unit vector in which positive pitch points down: pitch 90 with heading 0 is about
    // (0, -1, 0), and pitch 0 with heading 90 is about (1, 0, 0).
    lights_[light].direction = Vector3{std::sin(h) * std::cos(p), -std::sin(p), std::cos(h) * std::cos(p)};
}

// Changed directions and colours reach the light objects only here, while the enabled flag is read
// directly by BeginCharacter.
void NightclubLight::Update(float) {
    for (int i = 0; i < kLightCount; ++i) {
        objects_[i].SetDirection(&lights_[i].direction);
        objects_[i].SetColours(lights_[i].colour[0], lights_[i].colour[1], lights_[i].colour[2]);
    }
}

void NightclubLight::BeginCharacter(const Vector3& position) {
    Graphics::SetAmbientColor(ColorFromArgb(0xFF000000));
    Graphics::EnableState(Graphics::kLighting);
    // Lights left on by the character drawn before would otherwise add to this one.
    for (int i = 0; i < 4; ++i) Graphics::DisableState(Graphics::kLight0 + i);
    LightSet* set = owner_ && owner_->stage ? owner_->stage->GetLightSet() : nullptr;
    if (set) {
        set->Begin(&position);  // the room's lights for the character's place
        return;
    }
    for (int i = 0; i < kLightCount; ++i) {
        if (!lights_[i].enabled) continue;
        objects_[i].Apply();
        Graphics::EnableState(Graphics::kLight0 + i);
    }
}

// Looks the set up again instead of remembering it, so the room object must not change between
// BeginCharacter and this call. The club's own two lights need no ending, because the next
// BeginCharacter switches them off.
void NightclubLight::EndCharacter() {
    LightSet* set = owner_ && owner_->stage ? owner_->stage->GetLightSet() : nullptr;
    if (set) set->End();
}

void NightclubStage::Initialize(void* workBuffer, uint32_t workSize) {
    StageSetup* setup = GetStageSetup();
    setup->Select(HashName("cab_bg00.csc"));
    setup->BeginBuild();
    ResourceManager* rm = GetResourceManager();
    const void* model = rm->GetDataByName("BG_MDL");
    const uint32_t modelSize = rm->GetSizeByName("BG_MDL");
    const void* textures = rm->GetDataByName("BG_TEX");
    // A missing BG_MDL passes a null model of size 0. The unpacked model lies in temporary memory,
    // so that memory is freed only after this call.
    object_ = GetObjectManager()->CreateBackground(model ? ResourceUnpackTemp(model, modelSize) : nullptr,
                                                   model ? ResourceUnpackedSize(model, modelSize) : 0, textures,
                                                   workBuffer, workSize);
    ResourceFreeTemp();
    setup->EndBuild();
    setup->Apply();

    const uint8_t* r = owner_->tables ? owner_->tables->FindBackground() : nullptr;
    ScreenEffect* effect = GetScreenEffect();
    // Off first, so a venue without a record, or one whose record has the effect switched off,
    // does not keep an effect set earlier.
    effect->SetStageEnabled(0);
    dither_ = false;
    if (!r) return;
    if (r[1] != 0) {
        // The flag is inverted: a zero byte in the record sets it to 1.
        effect->SetStageFlag(r[2] == 0 ? 1 : 0);
        effect->SetStageValueA(ReadF32LE(r + 4));
        // Clamped to the range 0 to 1, so a record value of 1.7 is set as 1.0.
        effect->SetStageValueB(std::min(1.0f, std::max(0.0f, ReadF32LE(r + 8))));
        effect->SetLevel(ReadF32LE(r + 12));
        effect->SetStageEnabled(1);
    }
    // Dithering has its own byte and applies even when the stage effect is off.
    dither_ = r[3] != 0;
}

void NightclubStage::Terminate() {
    if (object_) GetObjectManager()->Release(object_);
    object_ = nullptr;
}

void NightclubStage::Update(float dt) {
    if (!object_) return;
    object_->Advance(30.0f, dt);
    object_->Update(dt);
}

LightSet* NightclubStage::GetLightSet() const {
    if (!object_) return nullptr;
    LightSet* set = object_->GetLightSet();
    return set->Count() > 0 ? set : nullptr;
}

void NightclubStage::Draw() {
    if (dither_) Graphics::EnableState(Graphics::kDither);
    if (object_) object_->Draw();
    // Switched off whether or not it was switched on here, so dithering does not carry over to
    // what is drawn next.
    Graphics::DisableState(Graphics::kDither);
}

int NightclubScreenFilter::Likability() const {
    return owner_ && owner_->param ? owner_->param->Field(ClubHostess::kLikability) : 0;
}

void NightclubScreenFilter::Initialize() {
    textures_ = Layout_CreateTextureManager(nullptr);
    ResourceManager* rm = GetResourceManager();
    PackReader pack;
    if (const void* data = rm->GetDataByName("TEXTURE")) pack.Attach(data, rm->GetSizeByName("TEXTURE"));
    // Every picture of the pack is the set's own copy: the pack may go.
    for (uint32_t i = 0; pack.IsAttached() && i < pack.EntryCount(); ++i)
        if (TextureEntry* entry = textures_->AddByName("", pack.EntryKeyAt(i)))
            entry->LoadImageVariant(pack.EntryDataAt(i), pack.EntrySizeAt(i));
    ResourceFreeTemp();
    // Starting at the current value keeps the gauge from counting up from 0 when the scene opens.
    displayed_ = Likability();
    timer_ = 0.0f;
}

void NightclubScreenFilter::Terminate() { textures_.reset(); }

void NightclubScreenFilter::Update(float dt) {
    const int target = Likability();
    if (displayed_ == target) {
        timer_ = 0.0f;
        return;
    }
    timer_ -= dt;
    if (timer_ > 0.0f) return;
    const bool up = displayed_ < target;
    // One point per step, so going from 3 to 5 shows 4 on the way.
    displayed_ += up ? 1 : -1;
    timer_ = 0.0f;
    // The gauge effect plays only on the rising step that reaches the target: from 3 to 5 it plays
    // at 5, and a falling gauge plays none.
    if (up && displayed_ == target && owner_->effects) owner_->effects->PlayGaugeEffect();
}

void NightclubScreenFilter::DrawGauge() { DrawIconAt(4.0f, 0.0f, displayed_, 1.0f); }

void NightclubScreenFilter::DrawWhiteFilter() {
    // Before Initialize and after Terminate there is no texture set, and an empty reference is
    // used instead.
    const QwTextureRef texture = textures_ ? textures_->FindByKey(HashName("caba_filter_white")) : QwTextureRef();
    DrawTexturedRect(0xFFFFFFFFu, 1, texture.get(), 0.0f, 0.0f, 480.0f, 272.0f);
}

void NightclubScreenFilter::DrawColourFill(ColorArgb colour) {
    // A fully transparent colour would change nothing, so the full-screen rectangle is skipped.
    if ((colour.argb >> 24) == 0) return;
    DrawFilledRect(0.0f, 0.0f, 480.0f, 272.0f, colour.argb);
}
