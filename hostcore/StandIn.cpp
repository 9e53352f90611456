#include "host/StandIn.h"

#include "host/Adhoc.h"
#include "host/Console.h"
#include "host/FrameClock.h"
#include "host/GameData.h"
#include "host/Graphics.h"
#include "host/Layout.h"
#include "host/Objects.h"
#include "host/Pad.h"
#include "host/ResourceManager.h"
#include "host/SceneManager.h"
#include "host/Sound.h"
#include "host/Trace.h"

namespace StandIn {
void Reset() {
    GameDataControl::Reset();
    HostTrace::Reset();
    Console::Clear();
    GetSceneManager()->Reset();
    FrameClockControl::Reset();
    PadControl::Reset();
    AdhocControl::Reset();
    LayoutControl::Reset();
    Graphics::ResetMemory();
    Graphics::ResetState();
    GetSePlayer()->Reset();
    GetStreamPlayer()->Reset();
    GetObjectManager()->Reset();
    ResourceFreeTemp();
    GetResourceManager()->Clear();
}
}  // namespace StandIn
