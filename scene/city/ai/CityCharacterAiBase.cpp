/*
 * Holds what town controllers share: ownership and stepping of a move script, chat display, and
 * the alpha rules. Crowd points come from the citizen manager's marker list; they give a fade
 * factor for a position and a yes or no test for choosing nodes. The two fade methods write
 * straight to the character's blend alpha, one from crowding and the camera, the other from the
 * state of the town scripts. Missing managers are tolerated and mean no crowd point, no script and
 * no chat.
 */
#include "scene/city/ai/CityCharacterAiBase.h"

#include <cmath>

#include "common/bytes/Bytes.h"
#include "host/Camera.h"
#include "scene/city/CityState.h"
#include "scene/city/ai/CharacterMoveScript.h"
#include "scene/city/character/CitizenChatManager.h"
#include "scene/city/character/CharacterBase.h"
#include "scene/city/character/CitizenManager.h"
#include "scene/city/character/PlayerTypeBMale.h"
#include "scene/city/sequence/CitySequenceManager.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
namespace {
float CityCharacterAiBaseClamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

CitizenManager* CityCharacterAiBaseCitizens() {
    CityState* cs = CityState::Current();
    return cs ? cs->citizens : nullptr;
}

CitySequenceManager* Scripts() {
    CityState* cs = CityState::Current();
    return cs ? cs->sequenceManager : nullptr;
}

bool CityCharacterAiBaseScriptRuns() {
    CitySequenceManager* m = Scripts();
    return m && !m->IsIdle();
}

// Crowd point radii from the marker's record: outer in the yaw field, inner behind it.
bool CrowdRadii(const CharacterBase* c, float* outer, float* inner) {
    // On false the radii stay unset, so callers must test the result before reading them.
    if (!c->record || ReadS32LE(c->record + 4) != CityCharacterAiBase::kCrowdPointKey) return false;
    *outer = float(ReadS16LE(c->record + 14));
    *inner = float(ReadS16LE(c->record + 16));
    return true;
}
}  // namespace

CityCharacterAiBase::CityCharacterAiBase() : character(nullptr), moveScript(nullptr), request(kNoRequest) {}

// The controller owns its move script, so a script must not be attached to two controllers.
CityCharacterAiBase::~CityCharacterAiBase() { SceneDelete(moveScript); }

bool CityCharacterAiBase::UpdateMoveScript(float dt) {
    if (IsIdle()) return false;
    moveScript->Step(dt);
    return true;
}

bool CityCharacterAiBase::IsIdle() const { return !moveScript || moveScript->IsStopped(); }

void CityCharacterAiBase::SetMoveScript(CharacterMoveScript* script) {
    // Setting the same script again must do nothing, or it would be deleted and then kept. Passing
    // null detaches and destroys the current one.
    if (script == moveScript) return;
    SceneDelete(moveScript);
    moveScript = script;
}

bool CityCharacterAiBase::ShowChat(int chatId, const Vector3* listener, const Vector3* speaker, bool force,
                                   float range) {
    if (chatId <= 0) return false;
    CityState* city = CityState::Current();
    ::CitizenChatManager* chat = city ? city->chat : nullptr;
    if (!chat || !listener || !speaker) return false;
    // A chat already on display is left alone and false is returned, unless force is set.
    if (!force && chat->IsShowing(chatId)) return false;
    chat->Show(chatId, *listener, *speaker, 0, range);
    return true;
}

// The lowest factor among the crowd points wins. With radii 50 and 150, a distance of 100 gives
// 0.5; inside the inner radius the value turns negative and is clamped to 0.
float CityCharacterAiBase::GetCrowdPointFactor(const float xz[2]) const {
    float f = 1.0f;
    CitizenManager* m = CityCharacterAiBaseCitizens();
    if (!m) return f;
    for (CitizenContainerNode* n = m->lists[CitizenManager::kPointMarkers].First(); n; n = n->Next()) {
        float outer, inner;
        // Requiring inner < outer also keeps the division below from a zero width.
        if (!CrowdRadii(n->Character(), &outer, &inner) || !(inner < outer)) continue;
        const float dx = n->Character()->Position().x - xz[0], dz = n->Character()->Position().z - xz[1];
        const float d = std::sqrt(dx * dx + dz * dz);
        if (d < outer) {
            const float v = (d - inner) / (outer - inner);
            if (v < f) f = v;
        }
    }
    return CityCharacterAiBaseClamp01(f);
}

// Tests the outer radius, so a place where the fade has barely begun already counts as inside.
bool CityCharacterAiBase::IsInCrowdPoint(const float xz[2]) const {
    CitizenManager* m = CityCharacterAiBaseCitizens();
    if (!m) return false;
    for (CitizenContainerNode* n = m->lists[CitizenManager::kPointMarkers].First(); n; n = n->Next()) {
        float outer, inner;
        if (!CrowdRadii(n->Character(), &outer, &inner) || !(inner < outer)) continue;
        const float dx = n->Character()->Position().x - xz[0], dz = n->Character()->Position().z - xz[1];
        if (std::sqrt(dx * dx + dz * dz) < outer) return true;
    }
    return false;
}

// Takes the lowest of the crowd point factor, the distance to other characters and the camera fade
// as the target alpha.
void CityCharacterAiBase::UpdateProximityFade(float dt) {
    if (!character) return;
    const float p[2] = {character->Position().x, character->Position().z};
    float target = GetCrowdPointFactor(p);
    Camera* cam = CharacterBase::GetCamera();
    // Without a camera the view is taken to run along +z.
    const float hx = cam ? cam->target.x - cam->eye.x : 0.0f, hz = cam ? cam->target.z - cam->eye.z : 1.0f;
    const float camAngle = std::atan2(hx, hz);
    auto consider = [&](const CharacterBase* c) {
        // The character itself is passed over: at distance 0 it would fade
        // itself out for good (a target of 0).
        if (!c || c == character) return;
        const float dx = c->Position().x - p[0], dz = c->Position().z - p[1];
        const float dist = std::sqrt(dx * dx + dz * dz);
        const float s = std::fabs(std::sin(std::atan2(dx, dz) - camAngle));
        // Others on the camera line count from 40 units, those at right angles to it from 20, so
        // the fade starts earlier where figures overlap in view.
        const float limit = 40.0f - 20.0f * s;
        if (dist < limit) {
            const float v = CityCharacterAiBaseClamp01((dist - (limit - 10.0f)) / 10.0f);
            if (v < target) target = v;
        }
    };
    if (CitizenManager* m = CityCharacterAiBaseCitizens()) {
        const int lists[3] = {CitizenManager::kActivePoints, CitizenManager::kExtras, CitizenManager::kEnemies};
        for (int l : lists)
            for (CitizenContainerNode* n = m->lists[l].First(); n; n = n->Next()) consider(n->Character());
    }
    // The player makes this character fade only while a town script runs.
    if (CityCharacterAiBaseScriptRuns())
        if (CityState* cs = CityState::Current()) consider(cs->player);
    const float fade = character->GetCameraFade();
    if (fade < target) target = fade;
    float& a = character->blend.alpha;
    if (a > target) {
        // With dt 0.1, an alpha of 1 and a target of 0.4 pass through 0.8 and 0.6. A rise is not
        // stepped.
        a -= 2.0f * dt;
        if (a < target) a = target;
        if (a > 1.0f) a = 1.0f;
    } else if (a < target) {
        a = target;
    }
}

void CityCharacterAiBase::UpdateScriptFade(float dt) {
    if (!character) return;
    float a = character->blend.alpha;
    const float step = 2.0f * dt;
    CitySequenceManager* m = Scripts();
    // With no script running and no skip requested, everyone fades back in.
    if (!CityCharacterAiBaseScriptRuns() && !(m && m->IsSkipRequested(false))) {
        a += step;
    } else {
        // During a script only a character whose scriptId tests true stays or becomes visible. The
        // blend is stopped because the alpha is set here, by 0.2 for a dt of 0.1.
        a += (m && m->TestVariable(character->scriptId)) ? step : -step;
        character->blend.Stop();
    }
    character->blend.alpha = CityCharacterAiBaseClamp01(a);
}
}  // namespace city
