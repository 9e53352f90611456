/*
 * Runs one visit from loading to leaving. Initialize loads the packs, builds the stage, ground,
 * characters and camera, and places the cats; Update then steps the state, moves everything and
 * draws. State 0 leads to 1, which stays black until the player is ready, then 2 fades in, 3 takes
 * the player's input, and 5 fades out and ends the scene. The csv rows decide the layout, the
 * floor limit and the payout, and they point into pack memory, so Finalize lets go of the resource
 * manager only after the objects built from it.
 */
#include "scene/catlounge/SceneCatlounge.h"

#include <cmath>

#include "common/bytes/Bytes.h"
#include "host/Camera.h"
#include "host/CatLounge.h"
#include "host/CityState.h"
#include "host/FrameClock.h"
#include "host/GameData.h"
#include "host/Graphics.h"
#include "host/GuideOverlay.h"
#include "host/MessageWindow.h"
#include "host/NameHash.h"
#include "host/PackReader.h"
#include "host/Pad.h"
#include "host/PlaceFile.h"
#include "host/PlayRecords.h"
#include "host/PlayerMoney.h"
#include "host/SceneManager.h"
#include "host/ScreenEffect.h"
#include "host/ScreenFader.h"
#include "host/Sound.h"
#include "host/Stage.h"
#include "host/TextCodes.h"
#include "host/Trace.h"
#include "scene/catlounge/CatloungeAi.h"
#include "scene/catlounge/CatloungeCharacterList.h"
#include "scene/catlounge/CatloungeResources.h"
#include "host/OverlayModule.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

OVERLAY_SCENE_CONSTRUCTOR(SceneCatlounge)

namespace {
constexpr uint32_t kCircle = 0x2000;
constexpr uint32_t kCross = 0x4000;
constexpr uint32_t kBlack = 0xFF000000u;
const char* const kSeBank = "sound/se_city.sgd";
const char* const kAmbience = "sound/amb_shitiya_LR.sgd";
// Rows of a table (count, a word, rows from byte 8) that fit its entry.
const uint8_t* Rows(const char* name, int rowSize, int* count) {
    *count = 0;
    CatloungeResourceManager* r = CatloungeResourceManager::Current();
    uint32_t size = 0;
    const uint8_t* entry = r ? r->FindCsvEntry(HashName(name), &size) : nullptr;
    if (!entry || size < 8) return nullptr;
    const uint32_t n = ReadU32LE(entry);
    // Dividing the size, not multiplying the count, keeps a huge count from wrapping: an entry of
    // 48 bytes with rows of 8 accepts at most 5 rows. The rows returned lie inside the csv pack
    // and last only as long as it does.
    if (n == 0 || n > (size - 8) / uint32_t(rowSize)) return nullptr;
    *count = int(n);
    return entry + 8;
}
}  // namespace

SceneCatlounge::SceneCatlounge() = default;
SceneCatlounge::~SceneCatlounge() = default;

// Counts the rows whose second 16-bit value is below the number of cats, which picks a layout when
// those limits ascend. With limits 5, 10 and 20, 7 cats give layout 1 and 12 cats give 2. The last
// row's limit is not tested, so the result stays within the table; no rows give 0.
int SceneCatlounge::LayoutFor(const uint8_t* rows, int count, int cats) {
    int layout = 0;
    for (int i = 0; rows && i < count - 1; ++i)
        if (int(ReadU16LE(rows + 4 * i + 2)) < cats) ++layout;
    return layout;
}

// Each row is a least number of cats and a rate, except the last, whose second value is the cap.
// The scan runs backwards, so with ascending rows the highest one reached applies. With rows (1,
// 10), (5, 20) and (0, 500), 6 cats staying 3.7 units earn 20 * 3 = 60, as part units are dropped;
// 30 units would give 600 and are cut to 500.
int SceneCatlounge::PayoutFor(const uint8_t* rows, int count, float stay, int cats) {
    if (stay < kPayUnit || cats < 1 || !rows || count < 2) return 0;
    const int64_t cap = ReadS32LE(rows + 8 * (count - 1) + 4);
    for (int i = count - 2; i >= 0; --i) {
        if (ReadS32LE(rows + 8 * i) > cats) continue;
        const int64_t amount = int64_t(ReadS32LE(rows + 8 * i + 4)) * int64_t(stay / kPayUnit);
        // Mends a wrong payment from damaged rate rows: the 32-bit product
        // could wrap, and a negative rate would take money; the sum stays
        // within 0 and the cap.
        return int(amount < 0 ? 0 : amount > cap ? cap : amount);
    }
    // Fewer cats than every rate row: no rate applies.
    return 0;
}

int SceneCatlounge::SelectLayout() const { return LayoutFor(displayRows, displayCount, CatLounge::GetCatCount(CatLoungePtr)); }

// The count is filled in before the index is tested, so Initialize can pass -1 just to learn how
// many records there are.
const uint8_t* SceneCatlounge::PlaceRecord(int index, int* count) const {
    *count = 0;
    CatloungeResourceManager* r = CatloungeResourceManager::Current();
    uint32_t size = 0;
    const uint8_t* entry = r ? r->FindPlaceEntry(HashName("Place_KA_842"), &size) : nullptr;
    PlaceFile place;
    if (!entry || !place.Open(entry, size)) return nullptr;
    *count = int(place.Count(PlaceFile::kCameraArea));
    if (index < 0 || index >= *count) return nullptr;
    return place.Records(PlaceFile::kCameraArea) + size_t(index) * PlaceFile::kRecordSize[PlaceFile::kCameraArea];
}

// The camera, stage, collision and characters must exist before this is called. An index or record
// that is not available leaves the current layout whole, since nothing is changed until the record
// is found.
void SceneCatlounge::ApplyLayout(int next) {
    if (next < 0 || next >= placeCount) return;
    int count = 0;
    const uint8_t* record = PlaceRecord(next, &count);
    if (!record) return;
    camera->SetFromPlace(record);
    layout = next;
    CatloungeResourceManager* r = CatloungeResourceManager::Current();
    PackReader reader(r ? r->StagePack(next) : nullptr, r ? r->StagePackSize(next) : 0);
    stage->Unload();
    stage->Load(0, 0, LayoutArea(next), &reader);
    collision->Load(0, 0, LayoutArea(next), &reader);
    characters->SetPlayerPosition(next);
}

void SceneCatlounge::Initialize() {
    // Paired with a single EndLoading, called by Update once the player is ready or by Finalize if
    // that never happened; loaded records which came first.
    GetSceneManager()->BeginLoading();
    CatloungeResourceManager* r = CatloungeResourceManager::GetInstance();
    if (r) {
        r->Init();
        r->LoadAll();
    }
    paymentRows = Rows("nyanko_payment.bin", 8, &paymentCount);
    displayRows = Rows("display_neko.bin", 4, &displayCount);
    PlaceRecord(-1, &placeCount);

    stage = new Stage;
    stage->Init();
    collision = new CatloungeCollision;
    collision->Create();
    shadow = new CatloungeShadowModel;
    if (r) {
        shadow->LoadModel(r->shadowModelPack, r->shadowModelPackSize);
        shadow->LoadTextures(r->shadowTexturePack);
    }
    characters = new CatloungeCharacterList;
    characters->Init(20, 100, 1, SelectLayout());
    characters->player = characters->AddPlayer(1, CityState::GetCostume(CityStatePtr));
    if (characters->player) characters->player->PlayMotion(HashName("MB_V1111"), false, true);

    camera = new CatloungeCamera;
    // Comes before PlaceCats, which reads layout to find its floor limit.
    ApplyLayout(SelectLayout());
    g_catloungeContext.collision = collision;
    g_catloungeContext.camera = camera;
    g_catloungeContext.shadow = shadow;

    PlaceCats();

    idleTime = 0.0f;
    GuideOverlay* guide = GetGuideOverlay();
    guide->Clear();
    guide->Open();
    guide->SetPartHidden(0, 5);
    guide->AddButton(kCircle, 4);
    guide->AddButton(kCross, 1);
    guideShown = true;
    zoomed = false;
    SetState(0);

    GetSoundSystem()->LoadBank(kSeBank);
    PlayRecords_AddCount(PlayRecordsPtr, kVisitCounter, 1);
    GetStreamPlayer()->Play(kAmbience, 60, 0);

    ViewCamera::Set(camera);
    ScreenEffect* effect = GetScreenEffect();
    effect->SetModeInt(0);
    effect->SetModeFloatA(0.0f);
    effect->SetModeFloatB(0.76f);
    effect->SetLevel(0.1f);
    effect->EnableMode(2);
    effect->SetView(camera->eye, camera->target, 1000.0f);
}

// Splits the cats into k gathered at the player, w walking and the rest as posed figures. Example:
// 20 cats with k = 3, one of them in the cats list, leave f = 17; m is 13, a floor limit of 10
// leaves room for 9, so 9 walk and 17 - 9 - 1 = 7 are figures.
void SceneCatlounge::PlaceCats() {
    int n = CatLounge::GetCatCount(CatLoungePtr);
    int k = CatLounge::GetRank(CatLoungePtr);
    const int records = int(characters->gatheredRecords.size());
    if (k > records) k = records;
    // Keeps f from going negative when k exceeds the number of cats.
    if (n < k) n = k;
    const int f = n - k;
    // Kinds and poses come from the model packs: with no kind (or a single
    // pose) the kind and pose steps below would divide by zero, so one is used.
    const int kinds = characters->kindCount > 0 ? characters->kindCount : 1;
    // Kinds count from 1 and repeat: with 3 kinds the cats get 1, 2, 3, 1 and so on.
    for (int i = 0; i < k; ++i) characters->AddGatheredCat(i % kinds + 1);
    const int c = int(characters->cats.size());
    int m = int(double(f) * 0.8);
    // Four fifths of 3 or fewer cats rounds down to under 3; such a small group walks as a whole,
    // as far as the floor limit allows.
    if (m < 3) m = f - c;
    const int maxFloor = displayRows && layout < displayCount ? displayRows[4 * layout] : 0;
    const int bound = maxFloor - c;
    int w = bound < 0 ? 0 : m < 0 ? 0 : m > bound ? bound : m;
    for (int i = 0; i < w; ++i) characters->AddWalkingCat(i % kinds + 1, true);
    // Figure poses start at 2, because pose 1 stands for an animated cat: with a poseCount of 4
    // the figures take 2, 3, 4, 2.
    const int poses = characters->poseCount > 1 ? characters->poseCount - 1 : 1;
    for (int i = 0; i < f - w - c; ++i) characters->AddFigureCat(i % poses + 2, i % kinds + 1);
    CatVoiceChance = n < 30 ? 30 : n > 100 ? 100 : n;
}

void SceneCatlounge::SetState(int next) {
    state = next;
    ScreenFader* fader = GetScreenFader();
    switch (next) {
        // Black to black in no time holds the screen dark until state 2 starts the fade in.
        case 1: fader->FadeFromTo(ColorFromArgb(kBlack), ColorFromArgb(kBlack), 0.0f); break;
        case 2: fader->FadeFromTo(ColorFromArgb(kBlack), ColorFromArgb(0), 0.3f); break;
        case 5:
            fader->FadeTo(ColorFromArgb(kBlack), 1.0f);
            leaveSound = GetSePlayer()->PlayCueHandle(HashName(kSeBank), kLeaveCue, 0);
            break;
        default: break;
    }
}

// Makes at most one change of state per call, so each state lasts at least until the next frame.
// State 5 ends the scene only when no scene change is running and the leaving sound has stopped.
void SceneCatlounge::UpdateState(float dt) {
    switch (state) {
        case 0: SetState(1); break;
        case 1:
            if (characters->player && characters->player->IsReady()) SetState(2);
            break;
        case 2:
            if (!GetScreenFader()->IsFading()) SetState(3);
            break;
        case 3: UpdateCafe(dt); break;
        case 5:
            if (!GetSceneManager()->IsChanging() && !GetSePlayer()->IsPlayingHandle(leaveSound))
                GetSceneManager()->EndScene(3);
            break;
        default: break;
    }
}

// Window 1 is the question whether to leave, window 0 the payout message. Answering the question
// with choice 0 calls Pay, and choice 0 on the payout message starts the leaving. The choice is
// read before Close in both cases.
void SceneCatlounge::UpdateCafe(float dt) {
    MessageWindow* window = GetMessageWindow();
    if (window->IsBusy()) return;
    const int id = window->GetId();
    if (id == 1) {
        const int choice = window->GetChoice();
        window->Close();
        if (choice == 0) Pay();
    } else if (id == 0) {
        const int choice = window->GetChoice();
        window->Close();
        if (choice == 0) SetState(5);
    }
    // Mends a question opened over another message: in the frame the payout
    // message opens (or with any other message up) the buttons wait.
    if (state != 3 || window->GetId() != -1) return;
    // Buttons count only while the guide shows: the first press after it
    // faded brings it back.
    if (guideShown) {
        if (Pad::IsPressed(kCircle)) {
            zoomed = !zoomed;
            camera->zoomGoal = zoomed ? 2.0f : 1.0f;
        } else if (Pad::IsPressed(kCross)) {
            window->OpenQuestion(1, 0, 0, 0, MessageTable::GetTextByLabel("SHP_0054"), 1);
        }
    }
    // Stands after the button checks on purpose: a press that brings the guide back sets
    // guideShown too late to zoom or open the question in the same frame.
    if (Pad::AnyInput()) {
        idleTime = 0.0f;
        if (!guideShown) {
            guideShown = true;
            GetGuideOverlay()->FadeIn(0.2f);
        }
    } else {
        idleTime += dt;
        if (guideShown && idleTime > kGuideIdle) {
            guideShown = false;
            GetGuideOverlay()->FadeOut(0.2f);
        }
    }
}

// With too short a stay or no cats there is nothing to pay, and the scene leaves at once.
// Otherwise the state remains 3 while the message is up, and UpdateCafe leaves once it is
// answered.
void SceneCatlounge::Pay() {
    const float stay = CatLounge::GetStayTime(CatLoungePtr);
    const int cats = CatLounge::GetCatCount(CatLoungePtr);
    if (stay < kPayUnit || cats < 1) {
        SetState(5);
        return;
    }
    const int amount = PayoutFor(paymentRows, paymentCount, stay, cats);
    uint16_t wide[32];
    char number[32];
    const int digits = FormatNumberText(wide, 32, amount, 1, 0);
    // The bound is inclusive so that the ending zero is copied too: a text of 5 characters takes 6
    // steps.
    for (int c = 0; c <= digits; ++c) number[c] = char(wide[c]);  // digits, ',' and '-' only
    GetMessageWindow()->OpenMessageFormatted(0, 0, 0, MessageTable::GetTextByLabel("SHP_0055"), number, nullptr);
    AddMoney(PlayerDataPtr, amount);
    HostTrace::Event("Catlounge::Pay", amount, GetMoney(PlayerDataPtr));
    // The stay was read at the top and is now paid, so it starts again from zero and cannot be
    // paid twice.
    CatLounge::ResetStayTime(CatLoungePtr);
}

void SceneCatlounge::Update() {
    const float dt = FrameClockPtr->frameSeconds;
    UpdateState(dt);
    camera->Update(dt);
    stage->Update(&camera->eye, dt);
    characters->Update(dt);
    GetGuideOverlay()->Update(dt);
    // Tested after the characters' update, so a player that becomes ready in this frame ends the
    // loading in this frame.
    if (!loaded && characters->player && characters->player->IsReady()) {
        loaded = true;
        GetSceneManager()->EndLoading();
    }
    Draw();
}

void SceneCatlounge::Draw() {
    Graphics::SetClearColor(ColorFromArgb(0xFF402000u));
    Graphics::ClearScreen(23);
    camera->Apply();
    if (characters->player) stage->SetView(&characters->player->position, camera->zoom);
    // The stage answers the view with the viewport of the next frame (its
    // corner from the screen's centre, and its size); the camera takes it.
    const float* next = stage->GetViewport();
    camera->SetViewport(int(next[0]), int(next[1]), int(next[2]), int(next[3]));
    stage->ApplyParams();
    stage->Draw();
    characters->Draw();
    stage->DrawLate();
    GetScreenEffect()->Apply();
    // The camera's viewport is dropped before the guide is drawn, so the zoom does not move or
    // scale the guide.
    camera->ResetViewport();
    GetGuideOverlay()->Draw();
}

void SceneCatlounge::Finalize() {
    GetScreenEffect()->DisableMode(2);
    // A visit that ends before the player was ready still has its loading open, so it is closed
    // here.
    if (!loaded) {
        loaded = true;
        GetSceneManager()->EndLoading();
    }
    delete shadow;
    shadow = nullptr;
    if (characters) characters->Release();
    delete characters;
    characters = nullptr;
    delete camera;
    camera = nullptr;
    if (stage) {
        stage->Unload();
        stage->Release();
    }
    delete stage;
    stage = nullptr;
    if (collision) collision->Destroy();
    delete collision;
    collision = nullptr;
    // The shadow, camera and collision it pointed to are deleted by now.
    g_catloungeContext = CatloungeSceneContext{};
    GetGuideOverlay()->Clear();
    // Ends the arenas, so it has to follow the release of the stage, ground, shadow and
    // characters, which were loaded from packs held there.
    CatloungeResourceManager::DestroyInstance();
    GetSoundSystem()->UnloadBanks();
    GetStreamPlayer()->Stop(0);
}
