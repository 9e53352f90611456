/*
 * Shows an info picture while the game's records are packed for a separate program, then boots
 * that program. Initialize prepares the payload buffer and picks the picture; Update waits for the
 * screen fade to end, calls HandOver once and from then on only draws. HandOver stores the pending
 * scene request and both parts of the game data through the exec link before the boot, and ends
 * the scene if the boot is not tried or returns.
 */
#include "scene/slot/SceneSlot.h"

#include "host/ExecLink.h"
#include "host/GameData.h"
#include "host/Graphics.h"
#include "host/Memory.h"
#include "host/NameHash.h"
#include "host/PackReader.h"
#include "host/ResourceManager.h"
#include "host/SceneManager.h"
#include "host/ScreenFader.h"
#include "host/Stream.h"
#include "host/Types.h"
#include "host/OverlayModule.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr char kSimulatorPath[] = "disc0:/PSP_GAME/USRDIR/slot/reelsim.prx";

// Serialises one part into its place of the payload: the length word, then
// the part's bytes through a stream of the part's capacity.
bool SerializePart(uint8_t* payload, uint32_t lengthAt, uint32_t at, uint32_t capacity,
                   bool (GameData::*serialize)(StreamWriter*)) {
    // The length word holds the part's full capacity, not the number of bytes written; what the
    // part leaves unwritten stays as Initialize cleared it.
    WriteU32LE(payload + lengthAt, capacity);
    OutputStreamRef stream(new QwByteArrayOutputStream(payload + at, capacity));
    StreamWriter writer(stream);
    return (GameDataInstance.*serialize)(&writer);
}
}  // namespace

SceneSlot::SceneSlot() = default;
SceneSlot::~SceneSlot() = default;

void SceneSlot::Initialize() {
    payload_ = AllocAligned(ExecLinkFormat::kPayloadSize, 16, 2);
    if (payload_) SystemMemset(payload_, 0, ExecLinkFormat::kPayloadSize);
    textures_ = LayoutTexturesPtr(new QwTextureManager(nullptr));

    ResourceManager* resources = GetResourceManager();
    const void* packed = resources->GetDataByName("TEXTURE");
    const uint32_t packedSize = resources->GetSizeByName("TEXTURE");
    void* unpacked = ResourceUnpackTemp(packed, packedSize);
    PackReader pack(unpacked, unpacked ? ResourceUnpackedSize(packed, packedSize) : 0);
    for (uint32_t i = 0; i < pack.EntryCount(); ++i) {
        // Entries are registered by key, so FindByKey below can find a picture by its hashed name.
        TextureEntry* entry = textures_->AddByName("", pack.EntryKeyAt(i));
        entry->LoadImageVariant(pack.EntryDataAt(i), pack.EntrySizeAt(i));
    }
    // The images are loaded from the temporary buffer, so it may go only after the loop.
    ResourceFreeTemp();

    const int n = ExecLinkRecord::GetInfoPicture(ExecLinkPtr);
    ExecLinkRecord::AfterInfoPicture(ExecLinkPtr);
    const char* name = n == 1 ? "slot_info2" : n == 2 ? "slot_info3" : "slot_info1";
    picture_ = textures_->FindByKey(HashName(name));
    state_ = 0;
}

void SceneSlot::Update() {
    if (state_ == 0) {
        if (!GetScreenFader()->IsFading()) state_ = 1;
    } else if (state_ == 1) {
        // A skipped frame returns without drawing and stays in state 1, so the hand-over waits for
        // a frame that is not skipped.
        if (Graphics::SkipDrawing() != 0) return;
        HandOver();
        state_ = 2;
    }
    Draw();
}

void SceneSlot::HandOver() {
    ExecLinkState* link = ExecLinkInstance();
    uint8_t* block = ExecLinkRecord::BootBlock(ExecLinkPtr);
    SceneManager* scenes = GetSceneManager();
    // The request behind this scene is where the game resumes after the visit.
    const SceneRequest none = {0, {0, 0, 0}};
    // With no pending request, a scene id and arguments of 0 are stored.
    const SceneRequest* pending = scenes->GetPendingScene();
    const SceneRequest& next = pending ? *pending : none;
    using namespace ExecLinkFormat::Param;
    WriteS32LE(block + kBootSceneId, next.sceneId);
    WriteS32LE(block + kBootParam1, next.arg[0]);
    WriteS32LE(block + kBootParam2, next.arg[1]);
    WriteS32LE(block + kBootParam3, next.arg[2]);
    ExecLinkPutBlockB(link, block, ExecLinkFormat::kParamSize);

    // Both stay false without a payload buffer. The boot needs both parts written, so otherwise
    // the scene just ends.
    bool ok1 = false, ok2 = false;
    if (payload_) {
        uint8_t* payload = static_cast<uint8_t*>(payload_);
        ok1 = SerializePart(payload, ExecLinkFormat::kPart1LengthAt, ExecLinkFormat::kPart1At,
                            ExecLinkFormat::kPart1Size, &GameData::SerializePart1);
        ok2 = SerializePart(payload, ExecLinkFormat::kPart2LengthAt, ExecLinkFormat::kPart2At,
                            ExecLinkFormat::kPart2Size, &GameData::SerializePart2);
        ExecLinkPutBlockA(link, payload_, ExecLinkFormat::kPayloadSize);
    }
    if (ok1 && ok2) {
        ExecLinkBeforeExec(link);
        ExecLinkBoot(link, kSimulatorPath);
    }
    // Reached without a visit: the game goes on with the pending request.
    scenes->EndScene(3);
}

void SceneSlot::Draw() {
    Graphics::SetClearColor(ColorFromArgb(0xFF802020));
    Graphics::ClearScreen(23);
    const uint32_t white = 0xFFFFFFFF;
    // Corners and texture coordinates are the same numbers, so the picture covers the 480 by 272
    // screen at one texel per pixel.
    const TexturedVertex quad[4] = {
        {0, 0, 0, 0, white}, {0, 272, 0, 272, white}, {480, 272, 480, 272, white}, {480, 0, 480, 0, white}};
    TexturedPrimitive::Draw(picture_.get(), quad, 1);
}

void SceneSlot::Finalize() {
    picture_.reset();
    textures_.reset();
    if (payload_) FreeAligned(payload_);
    // Cleared so that a second Finalize does not free the buffer again.
    payload_ = nullptr;
}

OVERLAY_SCENE_CONSTRUCTOR(SceneSlot)
