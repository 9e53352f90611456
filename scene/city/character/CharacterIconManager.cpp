/*
 * Switches the town between two sets of icons according to the script sequence. While scripts are
 * idle, Update picks the player's own icon and animates the item of the current talk candidate;
 * while one runs, it ties the two talk bubbles to whoever speaks. Update records the choice in
 * talkIconsShown and Draw queues one set or the other from it, so Update should come first in a
 * frame. Enter makes the bubbles and Leave deletes them; the characters they point to are
 * borrowed.
 */
#include "scene/city/character/CharacterIconManager.h"

#include <cmath>

#include "common/bytes/Bytes.h"
#include "host/DrawList.h"
#include "host/Sound.h"
#include "scene/city/CityState.h"
#include "scene/city/character/CCharacterItem.h"
#include "scene/city/character/CitizenManager.h"
#include "scene/city/character/PlayerTypeBMale.h"
#include "scene/city/event/CityEventHub.h"
#include "scene/city/event/CrimeEventManager.h"
#include "scene/city/sequence/CitySequenceManager.h"
#include "scene/city/ui/CSlideMoveIcon.h"
#include "scene/city/world/CityActions.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
namespace {
// The crime point record's last field.
constexpr size_t kPointRadius = 20;

float CharacterIconManagerDistance(const Vector3& a, const Vector3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}
}  // namespace

void CharacterIconManager::Enter() {
    CharacterItemSet* set = CCharacterItem::Create();
    playerTalkIcon = CCharacterItem::CreateIcon(set, CCharacterItem::kTalking);
    partnerTalkIcon = CCharacterItem::CreateIcon(set, CCharacterItem::kTalking);
    if (playerTalkIcon) {
        playerTalkIcon->colour = ColorArgb{0xFF00FF00u};
        playerTalkIcon->animate = 1;
        playerTalkIcon->onTop = 1;
    }
    if (partnerTalkIcon) partnerTalkIcon->animate = 1;
}

void CharacterIconManager::Leave() {
    CCharacterItem::Delete(partnerTalkIcon);
    CCharacterItem::Delete(playerTalkIcon);
    // Borrowed from the citizens, so it is only forgotten.
    candidate = nullptr;
}

void CharacterIconManager::HideTalkIcons() {
    for (CCharacterItem* icon : {playerTalkIcon, partnerTalkIcon}) {
        if (!icon) continue;
        icon->owner = nullptr;
        icon->visible = 0;
        icon->shown = 0;
    }
}

// Speaker 0 is nobody. The walk does not stop at a match and there is a single partner bubble, so
// if a key occurs twice, or again in a list marked later, the last character gets it.
void CharacterIconManager::MarkPartner(int speaker, const CitizenContainer& list) {
    if (speaker == 0 || !partnerTalkIcon) return;
    for (CitizenContainerNode* n = list.First(); n; n = n->Next()) {
        CharacterBase* c = n->Character();
        if (!c || !c->record || ReadS32LE(c->record + 4) != speaker) continue;
        partnerTalkIcon->owner = c;
        partnerTalkIcon->visible = 1;
        partnerTalkIcon->shown = 1;
    }
}

void CharacterIconManager::Update(float dt) {
    CityState* city = CityState::Instance();
    PlayerTypeBMale* player = city->player;
    CitySequenceManager* scripts = city->sequenceManager;
    CitizenManager* citizens = city->citizens;
    if (!scripts || scripts->IsIdle()) {
        // talkIconsShown starts at 1, so the first idle update clears the bubbles too, not just
        // the one after a script.
        if (talkIconsShown) {
            HideTalkIcons();
            talkIconsShown = 0;
        }
        // An offered action outranks the crime search. near is left as it was meanwhile, so
        // closing the window while still in reach does not play the sound again.
        const bool offered = city->actionWindowA && city->actionWindowA->CurrentIndex() >= 0;
        if (!offered) {
            const uint8_t* point =
                city->eventHub && city->eventHub->crimes ? city->eventHub->crimes->GetCurrentPoint() : nullptr;
            bool found = false;
            if (point && player && citizens) {
                // The reach never goes below 60: a radius of 50 gives 60, one of 80 gives 120.
                const float reach = CrimeReach(ReadF32LE(point + kPointRadius));
                for (CitizenContainerNode* n = citizens->lists[CitizenManager::kCrimes].First(); n && !found;
                     n = n->Next())
                    found = CharacterIconManagerDistance(n->Character()->Position(), player->Position()) < reach;
                // near still holds the last search's result here, so the sound plays once on
                // coming into reach and not on each frame spent there.
                if (found && !near) GetSePlayer()->PlayByKey(kNearSound);
            }
            near = found;
            if (player) player->SetActiveIcon(near ? 2 : 0);
        } else if (player) {
            player->SetActiveIcon(1);
        }
        CharacterBase* best = city->citizenAccess ? city->citizenAccess->GetTalkCandidate(0) : nullptr;
        if (best != candidate) {
            if (candidate && candidate->item) candidate->item->animate = 0;
            candidate = best;
            if (best && best->item) best->item->animate = 1;
        }
    } else {
        talkIconsShown = 1;
        // Cleared on each update so that a bubble does not stay over the previous speaker when the
        // value changes or nobody matches.
        HideTalkIcons();
        const int speaker = scripts->GetTalkValue();
        if (citizens) {
            MarkPartner(speaker, citizens->lists[CitizenManager::kActivePoints]);
            MarkPartner(speaker, citizens->lists[CitizenManager::kCrimes]);
            if (city->sessionKind != 1) MarkPartner(speaker, citizens->lists[CitizenManager::kCompanions]);
        }
        // Speaker 1 is the player, who has a separate bubble.
        if (speaker == 1 && playerTalkIcon) {
            playerTalkIcon->owner = player;
            playerTalkIcon->shown = 1;
            playerTalkIcon->visible = 1;
        }
    }
    if (partnerTalkIcon) partnerTalkIcon->Update(dt);
    if (playerTalkIcon) playerTalkIcon->Update(dt);
}

void CharacterIconManager::Draw() {
    CityState* city = CityState::Instance();
    DrawList* queue = city->drawList;
    if (!queue) return;
    if (talkIconsShown) {
        if (partnerTalkIcon) queue->Add(partnerTalkIcon);
        if (playerTalkIcon) queue->Add(playerTalkIcon);
        return;
    }
    if (city->citizens) city->citizens->DrawItems();
    if (city->player && city->player->item) queue->AddFront(city->player->item);
}
}  // namespace city
