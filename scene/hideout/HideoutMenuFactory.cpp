/*
 * Turns a menu id into a newly allocated menu. The controller owns the result: it sets the menu's
 * controller pointer before entering it and deletes it after switching away.
 */
#include "scene/common/StaticInit.h"
#include "scene/hideout/HideoutCompleteBase.h"
#include "scene/hideout/HideoutCompleteCard.h"
#include "scene/hideout/HideoutCompleteFood.h"
#include "scene/hideout/HideoutCompleteNightclub.h"
#include "scene/hideout/HideoutCompleteTabbed.h"
#include "scene/hideout/HideoutMenuChangeClothes.h"
#include "scene/hideout/HideoutMenuController.h"
#include "scene/hideout/HideoutMenuNetTeam.h"
#include "scene/hideout/HideoutMenuResult.h"
#include "scene/hideout/HideoutMenuTop.h"
#include "scene/hideout/HideoutMenuWindows.h"

OVERLAY_STATIC_INIT_PLAIN()

HideoutManuBase* CreateHideoutMenu(int id) {
    switch (id) {
        case 0:
            return new HideoutMenuTop;
        // Both ids share one class, which tells the cases apart through the controller's network
        // mode, not the id.
        case 1:
        case 15:
            return new HideoutMenuItemSort;
        case 2:
        case 18:
            return new HideoutMenuFriend;
        case 3:
            return new HideoutMenuChangeClothes;
        case 4:
            return new HideoutMenuComplete;
        // Ids 5 to 11 must keep the order of the completion menu's rows, which adds 5 to the row:
        // row 2 opens id 7, the food list.
        case 5:
            return new HideoutCompleteNightclub;
        case 6:
            return new HideoutCompleteCard;
        case 7:
            return new HideoutCompleteFood;
        case 8:
            return new HideoutCompleteHeat;
        case 9:
            return new HideoutCompleteShogo;
        case 10:
            return new HideoutCompleteMiniGame;
        case 11:
            return new HideoutCompleteCrime;
        case 12:
            return new HideoutMenuResult;
        case 14:
            return new HideoutMenuNetBattle;
        case 17:
            return new HideoutMenuNetTeam;
        // Null makes OpenMenu fall back to the previous menu, or to the top menu if there was
        // none.
        default:
            return nullptr;
    }
}
