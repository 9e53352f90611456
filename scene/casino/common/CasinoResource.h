// The base resource of a card table: everything loaded for the game, from
// the scene's Initialize to its Finalize. It opens the card-game package,
// loads what all tables share, picks the table's help pages by scene id and
// copies the player's chips and the table limits into the bet record.
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/Archive.h"
#include "host/ItemWindow.h"
#include "host/Layout.h"
#include "host/OperationGuide.h"
#include "host/Memory.h"
#include "scene/casino/common/CasinoBetInfo.h"
#include "scene/casino/common/CasinoCommonCse.h"
#include "scene/casino/common/CasinoConfigFile.h"
#include "scene/casino/common/CasinoItemWindow.h"
#include "scene/casino/common/CasinoMenuSet.h"
#include "scene/casino/common/CasinoSound.h"
#include "scene/casino/common/CommonCseObjFactory.h"
#include "scene/casino/common/TrumpCseSet.h"
#include "scene/common/arbeit/ArbeitResource.h"
#include "scene/common/arbeit/ArbeitScreenFader.h"

class AbstractCasinoCseObjFactory;
class SceneCasino;

// The screen fade of a table is the job games' fader.
typedef ArbeitScreenFader CasinoScreenFader;
// A loaded layout and its entry data (the tables' name for a layout slot).
typedef CseSlot CseHolder;

class CasinoResource {
public:
    static void* operator new(size_t bytes) noexcept { return OperatorNew(bytes); }
    static void operator delete(void* p) { OperatorDelete(p); }

    static constexpr int kHelpPageBytes = 1024;
    static constexpr int kHelpRecordSize = 16;
    static constexpr int kHelpRecordCount = kHelpPageBytes / kHelpRecordSize;

    explicit CasinoResource(SceneCasino* scene);
    virtual ~CasinoResource();
    CasinoResource(const CasinoResource&) = delete;
    CasinoResource& operator=(const CasinoResource&) = delete;
    virtual void Init();
    virtual void Release();
    // Rewinds the card pools: each frame's card sprites take their clones
    // from the start again.
    virtual void Update();
    virtual AbstractCasinoCseObjFactory* GetGameCseFactory() = 0;

    void LoadLayout(CseSlot* slot, int layoutEntry, int textureEntry);
    void SetGuideEnabled(bool on);
    bool IsGuideEnabled() const { return guideEnabled != 0; }
    bool HasUsableItem();
    bool IsItemKindUsable(int kind);
    int GetSceneId();

    // Places the picture parts of `page` and writes its page number parts.
    void FillGuidePage(OperationGuide* guide, int page, CSE* layout);
    // The texts of `page` at their places (the message labels it draws).
    void DrawGuideTexts(int page);
    // The guide's page and text callbacks (user: the resource).
    static void OnGuidePage(OperationGuide* guide, void* user, int page, CSE* layout);
    static void OnGuideText(OperationGuide* guide, void* user, int page, CSE* layout);

    int32_t stateId = 0;
    SceneCasino* scene;
    int32_t guideEnabled = 1;
    ArbeitScreenFader fader;
    TrumpCseSet cardSprites;
    CasinoCommonCse commonCse;
    CasinoMenuSet menus;
    CommonCseObjFactory commonFactory;
    CasinoBetInfo betInfo;
    int32_t usedItemKind = 0;
    CasinoItemWindow itemWindow;
    CasinoSound sound;
    CasinoConfigFile configFile;
    CardArchive archive;
    CseSlot operateLayout;
    uint8_t helpPages[kHelpPageBytes];
    int32_t gameIndex = 0;
    OperationGuide guide;
};
