/*
 * Runs a timing game in which a cursor crosses a gauge and circle must be pressed while it is
 * inside a randomly placed zone. Load queues the files, and Update builds the layout in state 0
 * and then steps state through opening, play, result and closing. A second machine, catMotion,
 * moves the cat; its motion 6 is what the result states 5 and 6 wait for. Positions on the gauge
 * are measured from originX - 2.
 */
#include "scene/city/ui/NyankoGame.h"

#include <boost/shared_ptr.hpp>

#include "host/AnimPanel.h"
#include "host/NameHash.h"
#include "host/PackReader.h"
#include "host/Pad.h"
#include "host/Random.h"
#include "host/ResourceManager.h"
#include "host/Sound.h"
#include "host/Trace.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
namespace {
constexpr const char* kLayoutPack = "nyanko_cse.pack";
constexpr const char* kTexturePack = "nyanko_tex.pack";
constexpr const char* kSeCity = "sound/se_city.sgd";
constexpr int kCatPictures[8] = {748, 750, 753, 756, 759, 762, 765, 769};
enum Node { kGauge = 0, kZoneBar = 1, kCursor = 2, kMissMark = 3, kCats = 4, kResultMark = 5 };

void Cue(int cue) { GetSePlayer()->PlayCue(HashName(kSeCity), cue, 0); }
}  // namespace

NyankoGame::~NyankoGame() { Unload(); }

// Gives null until Build has made the layout, so callers test the result.
CSENode* NyankoGame::Node(int index) { return layout ? layout->GetNodeAt(index) : nullptr; }

// Only starts the loading. Build, called from Update in state 0, waits for the files and uses
// them.
void NyankoGame::Load() {
    ResourceManager* rm = GetResourceManager();
    rm->SetArchive("city.cpk");
    rm->QueueFile(kLayoutPack, 0);
    rm->QueueFile(kTexturePack, 0);
    rm->StartLoad();
    zoneObject = CreateSharedObject(3, 1);
    panel = SceneNew<AnimPanel>();
    panel->Reset();
    panel->SetShown(1, 1);
}

// Each pointer is tested and then cleared, so the destructor can call this again after an explicit
// Unload.
void NyankoGame::Unload() {
    if (panel) {
        panel->Release();
        SceneDelete(panel);
        panel = nullptr;
    }
    if (layout) {
        SceneDelete(layout);
        layout = nullptr;
    }
    textures.reset();
}

bool NyankoGame::Build() {
    if (built) return true;
    ResourceManager* rm = GetResourceManager();
    rm->WaitLoad();
    // On failure Update leaves state at 0 and tries again on its next call.
    if (!rm->IsLoaded()) return false;
    const void* cse = rm->GetDataByName(kLayoutPack);
    const void* tex = rm->GetDataByName(kTexturePack);
    if (!cse || !tex) return false;
    PackReader layoutPack(cse, rm->GetSizeByName(kLayoutPack));
    PackReader texturePack(tex, rm->GetSizeByName(kTexturePack));
    layout = SceneNew<CSE>();
    textures = Layout_CreateTextureManager(&texturePack);
    const void* entry = layoutPack.EntryData(kLayoutKey);
    if (entry) layout->Load(entry, layoutPack.EntrySize(kLayoutKey), &textures);
    // Every texture the layout asked for comes off the pending list, found
    // or not, so the loop ends.
    while (TextureEntry* t = textures->NextPending()) {
        const uint32_t key = HashName(t->Name());
        if (const void* image = texturePack.EntryData(key))
            t->LoadImage(image, texturePack.EntrySize(key));
        else
            HostError("city: cat game texture %s missing", t->Name());
    }
    SetUp(RandomInt(35), RandomInt(20));
    built = true;
    return true;
}

void NyankoGame::SetUp(int centreDraw, int widthDraw) {
    // A centre draw of 10 puts the centre at 0.1 + 0.4, half of kGaugeEnd, and a width draw of 5
    // makes the zone 0.05 + 0.05, a tenth of it. InZone then accepts 0.45 to 0.55 of kGaugeEnd.
    zoneCentre = (float(centreDraw) * 0.01f + 0.4f) * kGaugeEnd;
    zoneWidth = (float(widthDraw) * 0.01f + 0.05f) * kGaugeEnd;
    cursor = 0.0f;
    HostTrace::Event("NyankoGame::SetUp", uint32_t(zoneCentre), uint32_t(zoneWidth));
    if (zoneObject) zoneObject->Start(0, float(originX) - 2.0f + zoneCentre, float(originY) + 20.0f, 0.0f);
    const float left = float(originX) - 2.0f, y = float(originY);
    if (CSENode* n = Node(kGauge)) n->SetPosition(float(originX), y);
    if (CSENode* n = Node(kZoneBar)) {
        n->SetPosition(left + zoneCentre, y);
        n->SetScale(zoneWidth, 1.0f);
    }
    // The miss mark waits at the zone's centre, where it plays if the cursor runs out without a
    // press; a wrong press moves it to the cursor.
    if (CSENode* n = Node(kMissMark)) {
        n->SetPosition(left + zoneCentre, y);
        n->SetPaused(1);
    }
    if (CSENode* n = Node(kCursor)) n->SetPosition(left, y);
    CSENode* cats = Node(kCats);
    // The node's own animation is paused because the game chooses among the eight pictures itself,
    // through catFrame.
    if (cats) {
        cats->SetPaused(1);
        for (int i = 0; i < 8; ++i) catFrames[i] = cats->FindChild(kCatPictures[i]);
    }
    SetCatMotion(0);
    if (CSENode* n = Node(kResultMark)) n->SetVisible(1);
}

// Both edges of the zone count as inside.
bool NyankoGame::InZone() const {
    const float half = zoneWidth * 0.5f;
    return cursor >= zoneCentre - half && cursor <= zoneCentre + half;
}

// SetVisible takes 0 to show and 1 to hide, so only the current picture is shown. catFrame indexes
// an array of eight and must stay within 0 to 7.
void NyankoGame::PlaceCat() {
    for (int i = 0; i < 8; ++i)
        if (catFrames[i]) catFrames[i]->SetVisible(i == catFrame ? 0 : 1);
    if (CSENode* n = catFrames[catFrame]) n->SetPosition(float(originX) - 2.0f + catX, float(originY) + catY - 29.0f);
}

void NyankoGame::SetCatMotion(int motion) {
    // The timer restarts here, so the limits in UpdateCat count from the start of a motion.
    // Motions 3 and 6 have no case of their own: they keep the cat's picture, place and velocity.
    catTimer = 0.0f;
    catMotion = motion;
    switch (motion) {
    case 0:
        catFrame = 2;
        catX = catY = catVx = catVy = catAx = catAy = 0.0f;
        break;
    case 1:
        catFrame = 3;
        // The jump in starts above and left of the gauge. Y grows downwards, so the negative catVy
        // lifts the cat and the positive catAy pulls it down.
        catX = catY = -100.0f;
        catVx = 0.7f * speed;
        catVy = -0.14f * speed;
        catAx = 0.0f;
        catAy = 400.0f;
        break;
    case 2:
        catFrame = 0;
        // The run starts at the cursor and uses the same speed, so the cat keeps pace with it.
        catX = cursor;
        catY = 0.0f;
        catVx = speed;
        catVy = 0.0f;
        break;
    case 4:
        catFrame = 3;
        break;
    case 5:
        catFrame = 3;
        catVx = 0.7f * speed;
        catVy = -0.7f * speed;
        catAx = 0.0f;
        catAy = 400.0f;
        break;
    default:
        break;
    }
    PlaceCat();
}

void NyankoGame::MoveCat(float dt) {
    // Position moves with the old velocity before the acceleration is added, so changing the order
    // would alter the arcs slightly.
    catX += catVx * dt;
    catY += catVy * dt;
    catVx += catAx * dt;
    catVy += catAy * dt;
}

void NyankoGame::UpdateCat(float dt) {
    catTimer += dt;
    switch (catMotion) {
    case 1:
        MoveCat(dt);
        // While the cat is in the air the picture advances every 0.2 seconds up to 7. Once catY
        // passes 0 the cat has landed and is put exactly at 15, 0 whatever the last step was. The
        // motion stays 1 until UpdateCursor starts the run.
        if (catY <= 0.0f) {
            if (catTimer >= 0.2f) {
                catTimer = 0.0f;
                if (catFrame < 7) ++catFrame;
            }
        } else {
            catX = 15.0f;
            catY = 0.0f;
            catVx = catVy = catAx = catAy = 0.0f;
            catFrame = 0;
        }
        break;
    case 2:
        catX += catVx * dt;
        if (catTimer >= 0.1f) {
            catTimer = 0.0f;
            catFrame = catFrame == 0 ? 1 : 0;
        }
        // The run ends here whether or not the player has missed. Motion 4 then waits 0.3 seconds
        // before the leap.
        if (catX >= 273.0f) SetCatMotion(4);
        break;
    case 3:
        // The longer limit is tested first, since the 0.2 branch would otherwise catch those times
        // too. Picture 2 is set before motion 6 because that motion leaves the picture alone.
        if (catTimer > 0.3f) {
            catFrame = 2;
            Cue(kCueJump);
            SetCatMotion(6);
        } else if (catTimer > 0.2f) {
            catFrame = 7;
        }
        break;
    case 4:
        if (catTimer > 0.3f) {
            Cue(kCueJump);
            SetCatMotion(5);
        }
        break;
    case 5: {
        MoveCat(dt);
        // The leap's picture steps on its own clock: the motion's timer ends it.
        const int step = int(catTimer / 0.2f);
        catFrame = uint8_t(3 + step < 7 ? 3 + step : 7);
        if (catTimer > 1.0f) SetCatMotion(6);
        break;
    }
    default:
        break;
    }
    PlaceCat();
}

void NyankoGame::ShowResult(bool good, float position) {
    if (CSENode* n = Node(kResultMark)) {
        n->SetVisible(0);
        n->PlayAnimation(HashName(good ? "good" : "miss"), 0.0f);
        n->SetPosition(float(originX) - 2.0f + position, float(originY));
    }
}

// The cat's motion is left alone: it goes on through run, wait and leap to motion 6, which state 6
// needs before it can end.
void NyankoGame::Miss(bool pressed) {
    Cue(kCueMiss);
    state = 6;
    result = 0;
    if (CSENode* n = Node(kMissMark)) {
        if (pressed) n->SetPosition(float(originX) - 2.0f + cursor, float(originY));
        n->SetPaused(0);
        n->PlayAnimation(kMissAnimation, 0.0f);
    }
    ShowResult(false, pressed ? cursor : zoneCentre);
}

void NyankoGame::UpdateCursor(float dt) {
    cursor += speed * dt;
    // The clamp keeps the cursor from being drawn past the gauge when a long frame overshoots.
    if (cursor > kGaugeEnd) cursor = kGaugeEnd;
    if (CSENode* n = Node(kCursor)) n->SetPosition(float(originX) - 2.0f + cursor, float(originY));
    if (catMotion == 1) {
        // No press counts while the cat is still jumping in.
        if (cursor >= 10.0f) SetCatMotion(2);
        return;
    }
    // The end is tested before the button, so a press in the frame that reaches the end is still a
    // miss.
    if (cursor >= kGaugeEnd) {
        Miss(false);
        return;
    }
    if (!Pad::IsPressed(kCircle)) return;
    HostTrace::Event("NyankoGame::Press", uint32_t(cursor), InZone() ? 1u : 0u);
    if (InZone()) {
        Cue(kCueGood);
        state = 5;
        SetCatMotion(3);
        result = 1;
        ShowResult(true, zoneCentre);
    } else {
        Miss(true);
    }
}

void NyankoGame::Update(float dt) {
    // The cat moves before the state is handled, so a state waiting for motion 6 sees it in the
    // same call.
    if (catMotion != 0) UpdateCat(dt);
    if (state > 0) {
        if (layout) layout->Update(dt);
        if (panel) panel->Update(dt);
    }
    stateTimer += dt;
    switch (state) {
    case 0:
        if (!Build()) return;
        miniScreen[0] = 0;
        miniScreen[1] = 1;
        if (panel) panel->Open(0, 1);
        state = 1;
        stateTimer = 0.0f;
        break;
    case 1:
        // Holding the timer at 0 makes the half second count from when the panel has settled.
        if (panel && !panel->IsSettled()) stateTimer = 0.0f;
        if (stateTimer > 0.5f) {
            state = 2;
            stateTimer = 0.0f;
        }
        break;
    case 2:
        if (stateTimer > 1.0f) {
            Cue(kCueJump);
            SetCatMotion(1);
            state = 3;
            stateTimer = 0.0f;
        }
        break;
    case 3:
        if (stateTimer > 2.0f) state = 4;
        break;
    case 4:
        UpdateCursor(dt);
        break;
    case 5:
        if (catMotion == 6) {
            state = 7;
            stateTimer = 0.0f;
        }
        break;
    case 6: {
        CSENode* mark = Node(kMissMark);
        // Both the cat and the mark's animation must be done; a layout without the mark counts as
        // finished.
        if (catMotion == 6 && (!mark || mark->IsAnimationFinished())) {
            state = 7;
            // Starting at 1.0 skips the pause a hit gets: the next call adds dt, exceeds 1.0 and
            // closes the panel. After a hit the timer starts at 0 and waits the full second.
            stateTimer = 1.0f;
        }
        break;
    }
    case 7:
        if (stateTimer > 1.0f) {
            if (panel) panel->Close();
            state = 8;
        }
        break;
    case 8:
        // The game counts as finished only when the panel has settled after Close, so its closing
        // is still drawn.
        if (!panel || panel->IsSettled()) {
            state = kFinished;
            miniScreen[0] = miniScreen[1] = 0;
        }
        break;
    default:
        break;
    }
}

void NyankoGame::Draw() {
    if (state < 1) return;
    if (panel) panel->Draw();
    if (layout) layout->Draw();
    // The cat's current picture is drawn again after the layout, which puts it on top; in motion 0
    // this extra draw is left out.
    if (catMotion > 0 && catFrames[catFrame]) catFrames[catFrame]->Draw();
    if (zoneObject) {
        // The zone lights while the cursor is inside it.
        zoneObject->Start(InZone() ? 1 : 0, float(originX) - 2.0f + zoneCentre, float(originY) + 20.0f, 0.0f);
        zoneObject->Draw();
    }
}
}  // namespace city
