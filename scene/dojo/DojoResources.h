// The dojo's scene resource manager: the common manager (arenas, packs,
// message file, motion library, texture manager) as one instance a visit,
// with the dojo's information windows.
#pragma once
#include "scene/common/SceneSingleton.h"
#include "scene/common/menu/SceneResourceManager.h"
#include "scene/dojo/DojoMenus.h"

class DojoResources : public SceneResourceManager, public SceneSingleton<DojoResources> {
public:
    static DojoResources* GetInstance() { return Instance(); }
    // Term, then the instance goes.
    static void DestroyInstance() {
        if (DojoResources* r = Current()) r->Term();
        SceneSingleton<DojoResources>::DestroyInstance();
    }
    void Init() {
        SceneResourceManager::Init();
        if (!panels) panels = new DojoPanels;
    }
    // The message file is detached first, then the panels go, then the
    // common manager's arenas and motions.
    void Term() {
        if (messageFile) MessageTable::DetachFile(kMessageSlot);
        messageFile = nullptr;
        if (panels) {
            panels->Term();
            delete panels;
            panels = nullptr;
        }
        SceneResourceManager::Term();
    }
    void CreatePanels() {
        if (panels) panels->Init();
    }
    DojoPanels* GetPanels() { return panels; }

    DojoPanels* panels = nullptr;

private:
    friend struct ::SceneMemoryAccess;
    DojoResources() = default;
    ~DojoResources() { Term(); }
};
