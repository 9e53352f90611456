// The stand-in's lifecycle: StandIn::Reset brings every module back to its
// start state, and whatever an overlay lends the host is reported while held
// and forgotten when the overlay goes.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/bytes/Bytes.h"
#include "host/TextInput.h"
#include "hostcore/control/ParamTableControl.h"
#include "host/Adhoc.h"
#include "host/AdhocLobby.h"
#include "host/BattleSetup.h"
#include "host/BattleSupport.h"
#include "host/Camera.h"
#include "host/Draw2D.h"
#include "host/DrawList.h"
#include "host/Effects.h"
#include "host/ExecLink.h"
#include "host/FadeQuad.h"
#include "host/FrameClock.h"
#include "host/GameData.h"
#include "host/GameMenu.h"
#include "host/SkillNotice.h"
#include "host/Graphics.h"
#include "host/ExpSystem.h"
#include "host/MapMarkers.h"
#include "host/NetMission.h"
#include "host/GuideOverlay.h"
#include "host/HostTask.h"
#include "host/InputState.h"
#include "host/ItemWindow.h"
#include "host/PlayerData.h"
#include "host/JobWindow.h"
#include "host/Layout.h"
#include "host/UiWindow.h"
#include "host/ListBox.h"
#include "host/LoadingScreen.h"
#include "host/MapPointList.h"
#include "host/Matrix.h"
#include "host/MatrixStack.h"
#include "host/Memory.h"
#include "host/MenuPage.h"
#include "host/MessageWindow.h"
#include "host/ModelObjects.h"
#include "host/Figure.h"
#include "host/Motion.h"
#include "host/ModelLibrary.h"
#include "host/NameHash.h"
#include "host/NetExchange.h"
#include "host/NetMissions.h"
#include "host/NetState.h"
#include "host/NodeClone.h"
#include "host/ObjectManager.h"
#include "hostcore/tools/packwriter/PackWriter.h"
#include "host/PauseMenu.h"
#include "host/Random.h"
#include "host/SaveDataDialog.h"
#include "host/SceneManager.h"
#include "host/SceneSwitch.h"
#include "host/ScreenEffect.h"
#include "host/ScreenFader.h"
#include "host/SecondHeap.h"
#include "host/MainHeap.h"
#include "host/HostServices.h"
#include "host/RewardSystem.h"
#include "host/SFScene.h"
#include "host/Sound.h"
#include "host/StyleTable.h"
#include "host/TabWindow.h"
#include "host/TextCodes.h"
#include "host/TextPanel.h"
#include "host/Types.h"
#include "hostcore/control/TextInputControl.h"
#include "hostcore/control/AdhocControl.h"
#include "hostcore/control/AdhocLobbyControl.h"
#include "hostcore/control/AdhocSocketControl.h"
#include "hostcore/control/ClubStateControl.h"
#include "hostcore/control/Draw2DControl.h"
#include "hostcore/control/SFSceneControl.h"
#include "hostcore/control/SoundStreamControl.h"
#include "hostcore/control/EnemyTableControl.h"
#include "hostcore/control/ExecLinkControl.h"
#include "hostcore/control/FadeQuadControl.h"
#include "hostcore/control/FrameClockControl.h"
#include "hostcore/control/GameDataControl.h"
#include "hostcore/control/GameMenuControl.h"
#include "hostcore/control/GraphicsControl.h"
#include "hostcore/control/GuideOverlayControl.h"
#include "hostcore/control/InputStateControl.h"
#include "hostcore/control/ItemWindowControl.h"
#include "hostcore/control/JobWindowControl.h"
#include "hostcore/control/LayoutControl.h"
#include "hostcore/control/MapMarkersControl.h"
#include "hostcore/control/NetMissionControl.h"
#include "hostcore/control/ListBoxControl.h"
#include "hostcore/control/MatrixStackControl.h"
#include "hostcore/control/MemoryControl.h"
#include "hostcore/control/MessageWindowControl.h"
#include "hostcore/control/MotionControl.h"
#include "hostcore/control/NetExchangeControl.h"
#include "hostcore/control/NodeCloneControl.h"
#include "hostcore/control/ObjectManagerControl.h"
#include "hostcore/control/SaveDataDialogControl.h"
#include "hostcore/control/SceneManagerControl.h"
#include "hostcore/control/SceneSwitchControl.h"
#include "hostcore/control/ScreenEffectControl.h"
#include "hostcore/control/ScreenFaderControl.h"
#include "hostcore/control/SecondHeapControl.h"
#include "hostcore/control/MainHeapControl.h"
#include "hostcore/control/SoundControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/StyleTableControl.h"
#include "hostcore/control/TraceControl.h"
#include "host/DiscDrive.h"
#include "host/DisplayControl.h"
#include "hostcore/control/DisplayControlControl.h"
#include "host/Screen.h"
#include "hostcore/control/ScreenControl.h"
#include "hostcore/control/OverlayControl.h"
#include "hostcore/control/TownPeersControl.h"
#include "host/FileIo.h"
#include "host/Kernel.h"
#include "host/PowerEvents.h"
#include "host/VideoDecoder.h"
#include "host/GameFlags.h"
#include "hostcore/control/FileIoControl.h"
#include "hostcore/control/KernelControl.h"
#include "hostcore/control/PartCatalogControl.h"
#include "hostcore/control/PowerEventsControl.h"
#include "hostcore/control/VideoDecoderControl.h"
#include "hostcore/control/UtilityServiceControl.h"
#include "host/UtilityService.h"
#include "host/NetMode.h"
#include "hostcore/control/LayoutTrailControl.h"
#include "hostcore/control/NetBannerControl.h"
#include "hostcore/control/DiskControl.h"
#include "hostcore_test_util.h"

namespace {
struct ResetStreetEnemy : DrawObject {
    void Draw() override {}
};

// hostcore's own frame clock, as the program started.
FrameClock* const g_ownClock = FrameClockPtr;

// Picks one module's entries out of all held pointers, in the order they are reported. The name is
// compared as text, and a module that holds nothing, or an unknown name, gives an empty list.
std::vector<const void*> HeldBy(const std::string& module) {
    std::vector<const void*> out;
    for (const StandIn::HeldPointer& h : StandIn::HeldPointers())
        if (module == h.module) out.push_back(h.pointer);
    return out;
}

// A bank the sound system finds on the disc: a small file mapped onto `path`.
void PutBank(const char* path) {
    // Static, so the directory outlives this call: the caller loads the bank only after PutBank
    // has returned.
    static hostcore_test::TempDir dir;
    const std::string file = dir / "bank.sgd";
    std::string error;
    if (!hostcore_test::WriteText(file, "SGD") || !DiskControl::MapFile(path, file, &error))
        ADD_FAILURE() << "no bank " << path << ": " << error;
}

// --- StandIn::Reset, module by module ---

struct ResetCase {
    // Matched against the names StandIn::Modules() reports and also used as the suffix of the
    // test's name, so it must be unique and made of letters, digits or underscores only.
    const char* module;
    void (*dirty)();  // move the module away from its start state
    // True after a reset and false after dirty. Several checks have to act on the module to find
    // out, for example by starting a capture, so a check is not free of side effects.
    bool (*atStart)();
};

// Made by a dirty step and given back in the fixture's TearDown, after the reset has been judged,
// so the reset meets an object that is still alive.
SceneObject* g_leftObject = nullptr;
ListBox* g_leftList = nullptr;
LayoutTrail* g_leftTrail = nullptr;
NetBanner* g_leftBanner = nullptr;
// Keeps the texture manager alive past the lambda that made it; both the reset and the lending
// tests use it and drop it in TearDown.
LayoutTexturesPtr g_leftTextures;
// Serves as a game record that is not the host's own, and elsewhere just as an address for a font
// or a camera.
GameRecord g_sceneRecord(64);
// A clock to put in place of the host's own. Most cases only need its address, for model data, a
// listener's context, a filter or a texture pack.
FrameClock g_sceneClock = {};

// A new entry needs a dirty step that its check can see, or the test stops with "the case does not
// move the module". Most checks are chains of conditions, and one false term is enough to get past
// that point, so every added dirty step wants a term of its own.
const ResetCase kResetCases[] = {
    {"SkillNotice", [] { GetSkillNotice()->Show(4, 0); }, [] { return GetSkillNotice()->IsBusy(1) == 0; }},
    {"Adhoc",
     [] {
         // Sets the state of several objects at once: the session, the net game state, the scene
         // request, the link error, player and peer records and the town link. The one reset has
         // to clear them all.
         AdhocControl::SetActive(true);
         AdhocSendMessage(GetAdhocSession(), 513, 1, 2);
         GetAdhocSession()->Close();
         GetNetGameState()->SetBattlePhase(2);
         GetNetGameState()->SetU8(NetGameState::kNetworkModeByte, 1);
         NetSession::SetMode(1);
         SceneRequest r = {2, {0, 0, 0}};
         NetState::RequestScene(NetStatePtr, &r, 0, 0);
         NetGame_ReportResult(NetGame_Instance(), true);
         AdhocControl::SetConnection(GetAdhocSession(), true);
         GetAdhocSession()->BeginExchangeFrame();
         GetAdhocSession()->FlushSend();
         GetAdhocSession()->Poll();
         GetAdhocSession()->Advance(1.0f);
         AdhocLobbyControl::SetLinkError(true);
         EndNetworkMode(1);
         AdhocControl::PlayerRecord(2)[0] = 1;
         AdhocControl::SetOwner(2);
         AdhocControl::SetPeerState(1, 3);
         NetCityLink::SceneEntered(GetNetCityLink());
         GetNetCityLink()->triggerLocked = 1;
         AdhocControl::SetChallengeAnswer(1);
         AdhocControl::SetPeerClaim(0, 7);
         // Static, so the enemy still exists if the town link points to it (battleCharacter) after
         // this lambda has returned.
         static ResetStreetEnemy enemy;
         // 855 is an id the enemy table knows in its start state, as the EnemyTable case below
         // shows; it is set before the battle starts.
         BattleSetupPtr->SetU16(BattleSetup::kEnemyIdA, 855);
         NetCityLink::StartBattleWith(GetNetCityLink(), &enemy);
     },
     [] {
         SceneRequest r;
         // Not every start value is 0: the battle phase, the session mode, the peer index and the
         // recorded end of network mode are -1 when nothing has been set, while the network mode
         // and the owner are 0.
         return !IsAdhocActive() && AdhocControl::Sent(GetAdhocSession()).empty() &&
                AdhocControl::CloseCount(GetAdhocSession()) == 0 && AdhocControl::NetBattlePhase() == -1 &&
                GetNetGameState()->NetworkMode() == 0 && AdhocControl::NetSessionMode() == -1 &&
                !AdhocControl::LastNetRequest(&r) && AdhocControl::NetGameReports() == 0 &&
                GetAdhocSession()->GetConnection() == nullptr && !NetLink::HasError() &&
                AdhocControl::EndNetworkModeCalled() == -1 && !GetAdhocSession()->IsClosed() &&
                AdhocControl::PlayerRecord(2)[0] == 0 && NetSession::QueryOwner(GetNetSession(), true) == 0 &&
                NetSession::GetPeerIndex(GetNetSession(), 0) == -1 && !GetNetCityLink()->entered &&
                !NetCityLink::IsTriggerLocked(GetNetCityLink()) &&
                NetSession::GetChallengeAnswer(GetNetSession()) == 0 &&
                !NetCityLink::IsAccessTaken(GetNetCityLink(), 7) && !NetCityLink::IsBattlePending(GetNetCityLink()) &&
                GetNetCityLink()->battleCharacter == nullptr;
     }},
    {"AdhocLobby",
     [] {
         AdhocLobbyControl::SetRooms({"ROOM"});
         AdhocLobbyControl::SetLinkError(true);
         GetNetLink()->Open(0, "N1abcdef", 4, 0, nullptr, nullptr, 0);
         GetAdhocLobby()->Command(5, 0);
         GetAdhocLobby()->Finish();
     },
     [] {
         // The idle flag is the odd one: its start value is 1, while the others are empty or 0.
         return !GetNetLink()->inUse && !GetNetLink()->HasError() && AdhocLobbyControl::Commands().empty() &&
                !AdhocLobbyControl::Finished() && GetAdhocLobby()->entryCount == 0 && GetNetIdleState()->flag == 1;
     }},
    {"AdhocSocket",
     [] {
         // One end of a socket pair stands for the greeted connection to peer 0.
         int pair[2];
         // ASSERT_EQ can stand here because the lambda returns void. On failure it leaves the
         // lambda only, and the test goes on to its own ASSERT, which then reports that nothing
         // moved.
         ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
         AdhocSocketControl::Attach(pair[0], 1, 0);
         EXPECT_TRUE(AdhocSocketControl::IsConnected());
         ::close(pair[1]);
     },
     [] { return !AdhocSocketControl::IsConnected(); }},
    {"ClubState",
     [] {
         ClubStateControl::SetItemRecord(5, ItemShopRecord{1, 2, 3});
         TextVariables::Get(GetTextVariables(), 0)->SetText("club");
         GetTextVariables()->clubFlag = 1;
     },
     [] {
         // The reset restores the table's own price, 600 for item 5, and does not just empty the
         // record that was set.
         return ItemShop::GetRecord(ItemShop::GetTable(5, -1), 5)->price == 600 &&
                TextVariables::Get(GetTextVariables(), 0)->Text()[0] == 0 && GetTextVariables()->clubFlag == 0;
     }},
    {"ModelData",
     [] {
         GetObjectManager()->RegisterModelData(&g_sceneClock, 4);
         g_leftObject = GetObjectManager()->CreateObject(901);  // given back after the case
     },
     [] { return ObjectManagerControl::ModelBlocks() == 0 && ObjectManagerControl::LiveFigures().empty(); }},
    // A network fight's end left pending: after the reset, an overlay unloaded
    // hands nothing back to the network mode.
    {"NetworkFight",
     [] {
         // Sets the mode word to 0x200 and ends a network fight. That end stays pending, and the
         // next unload would finish it by changing the mode word.
         NetStatePtr->SetU32(NetState::kModeWord, 0x200u);
         BattleSetupPtr->SetU8(BattleSetup::kNetworkEnd, 1);
         BattleSetup::EndBattle(BattleSetupPtr);
     },
     [] {
         // The word is written again because its start value is not the question: the unload that
         // follows must leave exactly this value alone. With the fight's end still pending it
         // would change.
         NetStatePtr->SetU32(NetState::kModeWord, 0x200u);
         StandIn::OverlayUnloaded();
         return NetStatePtr->U32(NetState::kModeWord) == 0x200u;
     }},
    // A death match's request set up: after the reset, the end of a fight
    // gives back no continue byte the request replaced.
    {"DeathMatchRequest",
     [] {
         // One 44-byte battle row. Its first word, 35000, is the number SetupDeathMatch is given
         // below; the pack's key is the hash of the table's name.
         std::vector<uint8_t> row(44, 0);
         WriteS32LE(row.data(), 35000);
         WriteS32LE(row.data() + 16, 855);
         WriteF32LE(row.data() + 20, 140.0f);
         ParamTableControl::SetPack(PackWriter::Build({{HashName("battle_table"), row}}));
         // The continue byte is 0 when the request is set up, so 0 is what the request remembers
         // and would give back at the end of the fight.
         BattleSetupPtr->SetU8(BattleSetup::kContinue, 0);
         BattleRequest::SetupDeathMatch(BattleSetupPtr, 101, 35000, 1);
     },
     [] {
         // The byte is now 1. If the request's remembered 0 had survived the reset, EndBattle
         // would write it back and the comparison with 1 would fail.
         BattleSetupPtr->SetU8(BattleSetup::kContinue, 1);
         BattleSetupPtr->SetU8(BattleSetup::kDeathMatch, 1);
         BattleSetup::EndBattle(BattleSetupPtr);
         return BattleSetupPtr->U8(BattleSetup::kContinue) == 1;
     }},
    {"FrameClock",
     [] {
         FrameClockControl::SetFrameTicks(3);
         FrameClockControl::Advance();
         FrameClockControl::SetSystemTick(99);
         FrameClockControl::SetCalendarTime(5);
         FrameClockPtr = &g_sceneClock;
     },
     [] {
         // Looks at the pointer first, then at the values behind it: the host's clock must be back
         // and also stand at frame 0, with frameTicks at 2 rather than the 3 set above.
         return FrameClockPtr == g_ownClock && FrameClockPtr->frameCount == 0 && FrameClockPtr->frameTicks == 2 &&
                GetSystemTick() == 0 && GetCalendarTime(nullptr) == FrameClockControl::kDefaultCalendarTime;
     }},
    {"GameData",
     [] {
         BattleSetupPtr->SetU32(0, 5);
         GameDataInstance.records[kMailData] = &g_sceneRecord;
     },
     [] { return MailDataPtr != &g_sceneRecord && BattleSetupPtr->U32(0) == 0; }},
    {"GuideOverlay",
     [] {
         GetGuideOverlay()->AddButton(0x2000, 0);
         GetGuideOverlay()->SetPartText(6, "TK1_0001");
         GetGuideOverlay()->SetPartVisible(8);
         GetMarkIcon()->Draw(ColorFromArgb(0xFFFFFFFF), 1, 2);
     },
     [] {
         return GuideOverlayControl::Buttons().empty() && GuideOverlayControl::PartText(6).empty() &&
                !GuideOverlayControl::IsPartVisible(8) && GuideOverlayControl::TakeMarks().empty();
     }},
    {"HostTask",
     [] {
         HostTaskPtr->Reset();
         HostEnvPtr->words[1] = 2;
     },
     [] { return HostTaskPtr->Resets() == 0 && HostEnvPtr->words[1] == 0; }},
    {"SecondHeap", [] { SecondHeap::Alloc(8); }, [] { return SecondHeapControl::Blocks() == 0; }},
    {"MainHeap", [] { MainHeap::Alloc(8); }, [] { return MainHeapControl::Blocks() == 0; }},
    {"FadeQuad",
     [] {
         FadeQuad quad;
         quad.colour.argb = 0x80FF0000u;
         quad.Draw();
     },
     [] { return FadeQuadControl::Draws() == 0 && FadeQuadControl::LastColour() == 0; }},
    {"JobWindow",
     [] {
         // Static, so the window is still alive and open when StandIn::Reset runs. The reset must
         // drop it from the open windows without deleting it, since this pointer owns it.
         static std::unique_ptr<DifficultySelectWindow> window;
         window.reset(new DifficultySelectWindow);
         window->Open(nullptr, 0, nullptr);
     },
     [] { return JobWindowControl::OpenWindow(0) == nullptr; }},
    {"ModelObjects", [] { ModelPackHolder::Load(&g_sceneClock, nullptr); },
     [] {
         // Holds the model only so that it is freed when the check runs on a loaded pack and
         // Create does return one.
         std::unique_ptr<ItemModel> model(ModelPackHolder::Create(1));
         return model == nullptr;
     }},
    {"NodeClone",
     [] {
         static CSENode node;
         CSENode_Clone(&node)->Draw();
         CSENode_SetColor(&node, ColorFromArgb(0x80000000u));
     },
     [] { return NodeCloneControl::Draws().empty(); }},
    {"InputState", [] { CardInput::SwapMode(nullptr, 1); }, [] { return InputStateControl::CardInputMode() == 0; }},
    {"ListBox", [] { g_leftList = new ListBox; }, [] { return ListBoxControl::Live().empty(); }},
    {"MessageWindow",
     [] {
         // Listener and question are separate things to forget: a closed window could still call a
         // listener whose code has gone.
         GetMessageWindow()->SetListener([](void*, MessageWindow*, int, const int*) {}, &g_sceneClock);
         GetMessageWindow()->OpenQuestion(3, 0, 0, 1, "TA1_0043", 1);
     },
     [] {
         return !GetMessageWindow()->IsBusy() && !MessageWindowControl::IsOpen() &&
                !MessageWindowControl::HasListener() && MessageWindowControl::History().empty() &&
                GetMessageWindow()->GetId() == -1;
     }},
    {"ItemWindow",
     [] {
         struct Checker : ItemUseChecker {
             bool IsUnusable(int) override { return false; }
             void OnItemUsed(int) override {}
         };
         ItemWindowControl::SetItemKind(5, 256);
         GetItemWindow()->Open(new Checker);
         GetItemWindow()->Update(0);
         ItemWindowControl::SetItemRecord(5, 1, nullptr, nullptr);
         // From here on these are hooks, functions the host would call back. The check finds the
         // first two through HasItemHooks and the gauge callbacks through ReadGauges, which fails
         // when none are set.
         ItemSystem_SetUsabilityCallback(ItemSystem_Instance(), [](int) { return 0; });
         ItemSystem_SetUseCallback(ItemSystem_Instance(), [](int) { return 1; });
         PlayerData_SetGaugeCallbacks(nullptr, [] { return 1; }, [] { return 1; }, [](int) { return 1; });
     },
     [] {
         return GetItemWindow()->IsClosed() && !GetItemWindow()->IsWaiting() &&
                ItemWindowControl::Checker() == nullptr && GetItemDefinition(5).kind == 0 &&
                !ItemWindowControl::HasItemHooks() && ItemSystem_GetItemRecord(5) == nullptr &&
                !PlayerData_ReadGauges(nullptr, nullptr, nullptr, nullptr);
     }},
    {"SaveDataDialog",
     [] {
         // Saves once to the end and then starts a load, so that both the record of past saves and
         // a dialog still busy are there to be cleared.
         GetSaveDataDialog()->StartSave(0);
         SaveDataDialogControl::Finish();
         GetSaveDataDialog()->StartLoad();
         SaveDataDialogControl::SetNextSaveAccepted(false);
     },
     [] {
         return !GetSaveDataDialog()->IsBusy() && SaveDataDialogControl::LastSaved().empty() &&
                SaveDataDialogControl::SaveCount() == 0 && GetSaveDataDialog()->LoadSucceeded() == 0;
     }},
    {"SceneSwitch",
     [] {
         GetSceneSwitch()->Set(1);
         SceneSwitchControl::SetPending(3, 4);
     },
     [] {
         return !GetSceneSwitch()->IsOn() && GetSceneSwitch()->PendingA() == 0 && GetSceneSwitch()->PendingB() == 0;
     }},
    {"ScreenFader", [] { GetScreenFader()->FadeFromTo(ColorFromArgb(0xFF000000), ColorFromArgb(0), 2.0f); },
     [] {
         return !GetScreenFader()->IsFading() && ScreenFaderControl::FadeCount() == 0 &&
                GetScreenFader()->CurrentColor() == 0;
     }},
    {"Graphics",
     [] {
         // Shrinks the graphics memory from its 0x200000 bytes to 0x1000. A reset restores the
         // size as well as freeing the memory; an overlay's unload, tested further down, keeps the
         // size.
         GraphicsControl::ResetMemory(0x1000);
         Graphics::SetClearColor(ColorFromArgb(0xFF102030));
         Graphics::EnableState(3);
         Graphics::Allocate(64, 16);
     },
     [] {
         return GraphicsControl::ClearColor() == 0 && !GraphicsControl::IsStateEnabled(3) &&
                GraphicsControl::MemorySize() == 0x200000 && GraphicsControl::MemoryUsed() == 0;
     }},
    {"Layout",
     [] {
         // Sets both the default length and one for animation 1 of layout 77, as they are kept
         // apart.
         LayoutControl::SetDefaultAnimationLength(5.0f);
         LayoutControl::SetAnimationLength(77, 1, 9.0f);
         g_leftTextures = Layout_CreateTextureManager(reinterpret_cast<const PackReader*>(&g_sceneClock));
     },
     [] {
         // Animation 1 asks for the length set for it and animation 2 for the default; after a
         // reset both are 30. The last term needs the left texture manager, which is still alive,
         // to be no longer reported.
         LayoutPtr probe = Layout_Create(77, nullptr, 0);
         return probe->AnimationLength(1) == 30.0f && probe->AnimationLength(2) == 30.0f && HeldBy("Layout").empty();
     }},
    {"Memory",
     [] {
         GetTempHeap()->Alloc(32, 16);
         // After the allocation above, not before: the heap could otherwise refuse that block and
         // use up one of the two failures.
         MemoryControl::FailNextAllocations(2);
         GetTempHeap()->SetActive(1);
     },
     [] {
         return MemoryControl::PendingFailures() == 0 && !GetTempHeap()->IsActive() &&
                MemoryControl::TempHeapBlocks() == 0;
     }},
    {"ObjectManager", [] { g_leftObject = GetObjectManager()->CreateShadowCaster(nullptr, nullptr); },
     [] { return ObjectManagerControl::LiveObjects() == 0; }},
    {"Random",
     [] {
         RandomSource_Seed(&BattleRandomSource, 77);
         RandomSource_Next(&BattleRandomSource);
         GetRandomGenerator()->Seed(5);
     },
     [] {
         RandomGenerator fresh;
         // Draws from a copy, so the check does not move the shared generator on. The same first
         // number as a fresh generator gives shows that it is back at its start.
         return BattleRandomSource.state == 1 && RandomGenerator(*GetRandomGenerator()).Next() == fresh.Next();
     }},
    {"SceneManager",
     [] {
         SceneRequest r = {3, {1, 2, 3}};
         SceneManagerControl::OpenScene(&r);
         GetSceneManager()->AppendScene(&r);
         GetSceneManager()->EndScene(2);
         GetSceneManager()->BeginLoading();
     },
     [] {
         return SceneManagerControl::Pending().empty() && !GetSceneManager()->IsChanging() &&
                GetSceneManager()->GetSceneParameter() == nullptr && SceneManagerControl::EndRequests() == 0 &&
                SceneManagerControl::Transition() == -1 && SceneManagerControl::LoadingDepth() == 0;
     }},
    {"ScreenEffect",
     [] {
         ScreenEffect* e = GetScreenEffect();
         e->SetStageEnabled(1);
         e->EnableMode(6);
         e->displayBuffer = 0;
         e->renderTarget = 0x10;
         e->SetLevel(0.7f);
         e->cameraSide.Attach(e);
         GetScreenFader()->FadeTo(ColorFromArgb(0xFF000000), 1.0f, 0.0f);
         ScreenFilterLibrary::Register(5, &g_sceneClock);
     },
     [] {
         const ScreenEffect* e = GetScreenEffect();
         // The two buffer fields are compared with those of a newly made ScreenEffect, so the
         // check follows the class's defaults instead of repeating them. FilterCount covers
         // registered filters only; the host's own filter does not count.
         return ScreenEffectControl::StageEnabled() == 0 && ScreenEffectControl::Modes() == 0 &&
                e->displayBuffer == ScreenEffect().displayBuffer && e->renderTarget == ScreenEffect().renderTarget &&
                e->GetLevel() == 0.0f && !e->cameraSide.IsAttached() && ScreenEffectControl::FaderTarget() == 0 && ScreenEffectControl::FilterCount() == 0;
     }},
    {"Sound",
     [] {
         GetSePlayer()->PlayCue(1, 2, 0);
         GetSePlayer()->SetPaused(1);
         GetStreamPlayer()->Play(0, "bgm.at3", 0);
         GetStreamPlayer()->SetVolume(3);
         // LoadBank looks the file up by its disc path, so the bank has to be mapped first.
         PutBank("sound/se.sgd");
         GetSoundSystem()->LoadBank("sound/se.sgd");
     },
     [] {
         return SoundControl::PlayedCues().empty() && !SoundControl::IsPaused() && !SoundControl::IsStreamPlaying() &&
                SoundControl::StreamVolume() == 128 && SoundControl::LoadedBanks().empty();
     }},
    {"RewardSystem", [] { GetRewardSystem()->SetSceneDraw([](void*) {}, &g_sceneClock); },
     [] { return GetRewardSystem()->GetSceneDraw() == nullptr && GetRewardSystem()->GetSceneDrawContext() == nullptr; }},
    {"StyleTable",
     [] {
         const uint16_t ids[7] = {9, 9, 9, 9, 9, 9, 9};
         StyleTableControl::SetIds(0, 1, ids);
         StyleTableControl::SetSkillValue(7, 2.0f);
     },
     [] {
         return ReadU16LE(GetStyleTable()->GetEntry(0, 1) + StyleTable::kEntryIds) == 11 &&
                ReadF32LE(GetStyleTable()->GetSkillValues() + 7 * StyleTable::kSkillRowSize) == 0.0f;
     }},
    {"GameMenu",
     [] {
         GetGameMenu()->flags |= GameMenu::kRestricted;
         GetGameMenu()->Open(3, 0, 1);
     },
     [] { return GetGameMenu()->flags == 0 && GameMenuControl::Pages().empty(); }},
    {"NetExchange",
     [] {
         NetExchangeControl::Open(3);
         const uint8_t record[4] = {1, 2, 3, 4};
         GetNetGameState()->StartExchange(7, 4, 4, 0, 3, 0);
         GetNetGameState()->SendRecord(record, 4, 0, 1);
         NetExchangeControl::Deliver();
     },
     [] { return NetExchange::MemberCount() == 0 && !NetExchange::HasRecords() && !NetExchange::Record(0); }},
    {"Draw2D",
     [] {
         // There is no matching end, so the reset finds the renderer inside an open text block.
         GetTextRenderer()->Begin(480, 272);
         GetTextRenderer()->SetColor(0x80FFFFFFu);
         GetTextRenderer()->SetMode(2);
         GetTextRenderer()->SetFont(&g_sceneRecord);
     },
     [] {
         return !Draw2DControl::InTextBlock() && Draw2DControl::TextColour() == 0 && Draw2DControl::TextMode() == 0 &&
                !Draw2DControl::Font();
     }},
    {"MatrixStack",
     [] {
         Matrix4 m;
         Matrix::SetIdentity(&m);
         MatrixStack::Load(&m);
     },
     [] { return MatrixStackControl::Depth() == 0; }},
    {"ViewCamera", [] { ViewCamera::Set(reinterpret_cast<Camera*>(&g_sceneRecord)); },
     [] { return ViewCamera::Get() == nullptr; }},
    {"CityModels",
     [] {
         static const char data[4] = "MDL";
         GetObjectManager()->CreatePlayerModel(data, data, 0, 0);
         GetObjectManager()->LoadNpcSetW(data, data);
     },
     [] {
         // With no model loaded nothing can be created. The result is released either way: a real
         // figure when the module is dirty, null at the start state, which Release accepts.
         Figure* f = GetObjectManager()->CreateTypeBFigure(0);
         GetObjectManager()->Release(f);
         return f == nullptr && ObjectManagerControl::NpcSetsLoaded() == 0;
     }},
    {"LoadingScreen",
     [] {
         LoadingScreen::Start(180);
         LoadingScreen::ShowBusy();
     },
     [] { return !LoadingScreen::IsRunning() && !LoadingScreen::IsBusyShown(); }},
    {"Effects",
     [] {
         static const uint8_t list[12] = {'E', 'F', 'C', 'T', 1, 0, 0, 0, 7, 0, 0, 0};
         EffectPack::Load(list, sizeof list);
     },
     [] { return GetEffectManager()->Play(7, 0) == nullptr; }},
    {"TextCodes",
     [] {
         // Static, because the host keeps the pointer to the table. Each code has two bytes, so
         // 'A' (65) is at offset 130, and the zero byte after it makes 0x0041, low byte first.
         static std::vector<uint8_t> table(kSjisUcsTableBytes);
         table[2 * 'A'] = 'A';
         SetSjisUcsTables(table.data(), table.data());
     },
     [] {
         const uint16_t text[2] = {'A', 0};
         char out[4];
         return Utf16ToSjis(out, sizeof out, text) == 0;
     }},
    {"PauseMenu", [] { PauseMenu::Get()->Open(); }, [] { return !PauseMenu::Get()->IsOpen(); }},
    {"MapPointList", [] { MapPointList::Add(GetMapPointList(), 3, 0, nullptr, 0, 1, 2, 0); },
     [] { return GetMapPointList()->count == 0; }},
    {"GameFlags",
     [] {
         // Setting and clearing the same flag puts its value back, yet it counts as a change, so
         // the reset has to clear that note on its own.
         GameFlagSet(0x77);
         GameFlagClear(0x77);
     },
     [] { return !GameFlags::HasChanged(); }},
    {"TabWindow",
     [] {
         GetTabWindow()->AddTab("tab", nullptr);
         GetTabWindow()->SetTitle("title");
     },
     [] { return GetTabWindow()->TabCount() == 0 && GetTabWindow()->Title().empty(); }},
    {"PartCatalog",
     [] {
         std::vector<uint8_t> tables[PartCatalog::kSlotCount];
         tables[0].assign(52, 0);
         PartCatalogControl::Set(tables, {}, u"");
     },
     [] { return GetPartCatalog()->Count(0) == 0; }},
    {"EnemyTable", [] { EnemyTableControl::Clear(); }, [] { return EnemyTable::Find(855) != nullptr; }},
    {"TextPanel",
     [] {
         TextPanel* p = MessageWindow_GetTextPanel(nullptr);
         p->SetText("left over");
         p->SetPosition(5, 6);
         p->Open();
     },
     [] {
         const TextPanel* p = MessageWindow_GetTextPanel(nullptr);
         return !p->IsOpen() && p->Text().empty() && p->X() == 0 && p->Y() == 0;
     }},
    {"ExecLink",
     [] {
         ExecLinkInstance()->sizeA = 5;
         ExecLinkBoot(ExecLinkInstance(), "disc0:/nowhere.prx");
         GraphicsControl::SetSkipDrawing(1);
     },
     [] { return ExecLinkInstance()->sizeA == 0 && ExecLinkControl::LastRefusal() == 0 && !Graphics::SkipDrawing(); }},
    {"Kernel", [] { CreateSemaphore("left over", 0, 0, 1, nullptr); },
     [] {
         return KernelControl::LiveThreads() == 0 && KernelControl::LiveSemaphores() == 0 &&
                KernelControl::ThreadsStarted() == 0;
     }},
    {"FileIo",
     [] {
         FileIoControl::SetDriveStatus(0);
         FileRead(-1, nullptr, 0);
     },
     [] { return FileIoControl::ReadsStarted() == 0 && FileIoControl::OpenFiles() == 0 && DriveGetStatus() != 0; }},
    {"PowerEvents", [] { PowerEventsPtr->AddCallback([](int, void*) {}, nullptr); },
     [] { return PowerEventsControl::Registered() == 0; }},
    {"VideoDecoder", [] { VideoLibStart(); }, [] { return VideoDecoderControl::LibrariesStarted() == 0; }},
    {"SFScene",
     [] {
         SFSceneControl::SetKitHeapExhausted(true);
         VectorViewOffset[0] = 4.0f;
     },
     [] {
         // Asks by allocating: with the kit's heap marked as exhausted this gives null. The block,
         // or the null, is handed back at once, so the check leaves nothing allocated.
         void* block = GfxAlloc(GfxHeapPtr, 16, 0);
         GfxFree(block);
         return block != nullptr && VectorViewOffset[0] == 0.0f;
     }},
    {"SoundStream", [] { SoundStreamControl::SetReadyDelay(5); }, [] { return SoundStreamControl::ReadyDelay() == 0; }},
    {"HostServices", [] { MovieResumeSegment = 2; }, [] { return MovieResumeSegment == -1 && MovieResumeFrame == 0; }},
    {"ExpSystem",
     [] {
         GetExpDisplay()->SetLayout(CseRef(new CSE()));
         GetExpSystem()->display = GetExpDisplay();
     },
     [] { return GetExpSystem()->display == nullptr && !GetExpDisplay()->HasLayout(); }},
    {"UtilityService",
     [] {
         // The check starts a capture of its own, which must be accepted (0). The count it then
         // expects is 1, its own call; the one started here must be forgotten.
         UtilityServiceControl::SetRefuse(true);
         UtilityService::StartCapture(nullptr);
     },
     [] { return UtilityService::StartCapture(nullptr) == 0 && UtilityServiceControl::CapturesStarted() == 1; }},
    {"MapMarkers", [] { MapMarkersControl::SetBasePoint(3.0f, 4.0f); },
     [] { return ReadF32LE(GetMapMarkers()->Bytes() + MapMarkers::kBaseX) == 0.0f; }},
    {"NetMission",
     [] {
         NetMissionControl::SetPlayerName("Tomo");
         NetMissionControl::SetOwnCharacterId(502);
     },
     [] { return NetMission::Get()->GetPlayerName() == nullptr && NetMission::Get()->GetOwnCharacterId() == 0; }},
    {"NetSelection",
     [] {
         GetNetGameState()->StartExchange();
         uint8_t record[120] = {};
         record[9] = 0x11;  // valid, from player 1
         NetSelectionControl::Arrive(record, 120);
         GetNetGameState()->NoteEmptyFrame(1);
         GetNetPhaseSync()->Begin(0x1002, 15, 1, 1, 1.5f);
     },
     [] {
         return !NetSelectionControl::Running() && NetSelectionControl::EmptyFrames() == 0 &&
                NetSelectionControl::Sent() == 0 && GetNetPhaseSync()->Phase() == 0 && !GetNetPhaseSync()->waiting;
     }},
    {"MenuFade", [] { MenuFadeOut(0.5f); }, [] { return !MenuFadeIsBusy(); }},
    {"NetMissions",
     [] {
         const uint8_t entry[40] = {7};
         GetNetMissions()->Accept(entry, 0, 0);
     },
     [] { return GetNetMissions()->GetCurrent() == nullptr; }},
    {"TextInput", [] { TextInputControl::QueueText(u"A"); },
     [] {
         // Nothing typed yet: the keyboard closes without a text.
         char16_t buffer[4];
         // The buffer has room for 3 characters and the ending zero. With the queued text the
         // keyboard would close with an answer, so a cancelled state proves that the queue is
         // empty.
         OpenTextInput()->Start(buffer, 3, "", nullptr);
         return OpenTextInput()->GetState() == TextInput::kCancelled;
     }},
    {"GameParameters", [] { ParamTableControl::SetPack({1, 2, 3}); }, [] { return !ParamTableControl::PackLoaded(); }},
    {"ModelPack",
     [] {
         const std::vector<uint8_t> pack = PackWriter::Build({{0x1234u, {1, 2, 3, 4}}});
         ModelPack::Load(pack.data(), uint32_t(pack.size()));
     },
     [] { return !ObjectManagerControl::ModelPackLoaded() && ModelPack::Create(0x1234u) == nullptr; }},
    {"ModelLibrary",
     [] {
         const std::vector<uint8_t> pack = PackWriter::Build({{HashName("QZIN001_Z01_NH"), {1, 2, 3, 4}}});
         static std::vector<uint8_t> held;
         held = pack;
         ModelLibrary::AddPacks(held.data(), uint32_t(held.size()), nullptr, 0);
     },
     [] { return ModelLibrary::KindCount() == 0 && !ModelLibrary::FindLod(HashName("QZIN001_Z01_NH")); }},
    {"LayoutTrail", [] { g_leftTrail = new LayoutTrail; }, [] { return LayoutTrailControl::Live().empty(); }},
    {"LayoutManager", [] { GetLayoutManager()->Register(boost::shared_ptr<NullWindow>(new NullWindow)); },
     [] { return GetLayoutManager()->WindowCount() == 0; }},
    {"NetBanner", [] { g_leftBanner = new NetBanner; }, [] { return NetBannerControl::Live().empty(); }},
    {"DisplayControl", [] { DisplayControlControl::SetGuideHidden(true); },
     [] { return !DisplayControl::IsGuideHidden(); }},
    {"Screen", [] { Screen::PostValue(GetScreen(), 1); },
     [] { return ScreenControl::LastPostedValue() == 0 && ScreenControl::PostCount() == 0; }},
    {"SceneRun", [] { SceneRunControl::SetBackground(true); }, [] { return !SceneRunControl::InBackground(); }},
    {"TownPeers", [] { TownPeersControl::Load("0 1 0 " + std::string(592, '0'), nullptr); },
     [] { return TownPeersControl::Consoles() == 0; }},
};

// Modules whose reset their owners' tests prove.
const char* const kResetTestedElsewhere[] = {"Console", "HostTrace", "Motion", "Pad", "ResourceManager"};

// Runs once for each entry of kResetCases. Resets before the case as well as after it, so a case
// neither inherits nor passes on a changed module.
class StandInResetTest : public ::testing::TestWithParam<ResetCase> {
protected:
    void SetUp() override { StandIn::Reset(); }
    void TearDown() override {
        // The reset has already dropped this object from the live ones, and it is still given back
        // here. For most cases the pointer is null, which Release accepts.
        GetObjectManager()->Release(g_leftObject);
        g_leftObject = nullptr;
        g_leftTextures.reset();
        delete g_leftList;
        g_leftList = nullptr;
        StandIn::Reset();
    }
};

// Three readings: after SetUp's reset, after the dirty step and after a second reset. The middle
// one gives the last its meaning, since a dirty step without effect would let even an empty reset
// pass.
TEST_P(StandInResetTest, BringsTheModuleBackToItsStartState) {
    ASSERT_TRUE(GetParam().atStart()) << "not at its start state after a reset";
    GetParam().dirty();
    ASSERT_FALSE(GetParam().atStart()) << "the case does not move the module";
    StandIn::Reset();
    EXPECT_TRUE(GetParam().atStart());
}

INSTANTIATE_TEST_SUITE_P(Modules, StandInResetTest, ::testing::ValuesIn(kResetCases),
                         [](const ::testing::TestParamInfo<ResetCase>& info) { return info.param.module; });

TEST(StandInReset, EveryRegisteredModuleHasItsResetProved) {
    std::set<std::string> proved;
    for (const ResetCase& c : kResetCases) proved.insert(c.module);
    for (const char* m : kResetTestedElsewhere) proved.insert(m);
    for (const std::string& m : StandIn::Modules()) EXPECT_TRUE(proved.count(m)) << m << " has no reset case";
}

// --- what an overlay lends the host ---

// One way to lend the host a pointer, and whether the host still has it.
struct LendCase {
    // Has to be the name under which the module reports its held pointers, since the test looks
    // them up by it.
    const char* module;
    void (*lend)(const void* p);
    // Gets the same pointer as lend. Some checks do not compare it and ask only whether something
    // is still lent.
    bool (*stillLent)(const void* p);
};

// Each lend must leave exactly one pointer held under the module's name, because the test compares
// the whole list with {p}. The pointer is cast to whatever type the call takes, so no entry may
// lead the host to read or call through it.
const LendCase kLendCases[] = {
    // The town's camera manager hands its camera to the characters' view.
    {"ViewCamera", [](const void* p) { ViewCamera::Set(static_cast<Camera*>(const_cast<void*>(p))); },
     [](const void* p) { return ViewCamera::Get() == p; }},
    // The item window keeps the overlay's checker while open (never called here).
    {"ItemWindow", [](const void* p) { GetItemWindow()->Open(static_cast<ItemUseChecker*>(const_cast<void*>(p))); },
     [](const void*) { return !GetItemWindow()->IsClosed(); }},
    {"GameMenu", [](const void* p) { GetGameMenu()->Open(3, 0, 1, p); },
     [](const void* p) { return GameMenuControl::Pages().back().extra == p; }},
    {"ScreenEffect", [](const void* p) { ScreenFilterLibrary::Register(0xF17, p); },
     [](const void* p) { return ScreenFilterLibrary::Find(0xF17) == p; }},
    {"Layout", [](const void* p) { g_leftTextures = Layout_CreateTextureManager(static_cast<const PackReader*>(p)); },
     [](const void* p) { return g_leftTextures->Pack() == p; }},
    {"GameData",
     [](const void* p) { GameDataInstance.records[kMailData] = static_cast<GameRecord*>(const_cast<void*>(p)); },
     [](const void* p) { return MailDataPtr == p; }},
    {"MessageWindow",
     [](const void* p) {
         // The check below tells only that a listener is set, not its context; that the context is
         // the right one is seen from the held pointers in the test.
         GetMessageWindow()->SetListener([](void*, MessageWindow*, int, const int*) {}, const_cast<void*>(p));
     },
     [](const void* p) { return MessageWindowControl::HasListener() && p != nullptr; }},
    {"JobWindow",
     [](const void* p) {
         // Static, so the window stays open after the lambda and the unload has something to take
         // away.
         static std::unique_ptr<DifficultySelectWindow> window;
         window.reset(new DifficultySelectWindow);
         JobWindowLinks links;
         links.context = const_cast<void*>(p);
         window->Open(nullptr, 0, &links);
     },
     [](const void* p) {
         // There may be no open window after the unload, hence the test for null before its links
         // are read.
         JobWindow* w = JobWindowControl::OpenWindow(0);
         return w && JobWindowControl::Links(w).context == p;
     }},
    {"FrameClock", [](const void* p) { FrameClockPtr = static_cast<FrameClock*>(const_cast<void*>(p)); },
     [](const void* p) { return FrameClockPtr == p; }},
    {"TextCodes",
     [](const void* p) { SetSjisUcsTables(static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p)); },
     [](const void* p) { return HeldBy("TextCodes") == std::vector<const void*>{p}; }},
    // The town's minimap points follow its characters.
    {"MapPointList", [](const void* p) { MapPointList::Add(GetMapPointList(), 8, 0, p, 0, 0, 0, 0); },
     [](const void* p) { return GetMapPointList()->count == 1 && GetMapPointList()->points[0].character == p; }},
    // The movie's subtitle font.
    {"Draw2D", [](const void* p) { GetTextRenderer()->SetFont(p); },
     [](const void* p) { return Draw2DControl::Font() == p; }},
    // The mini-game scene's draw, run by the reward system over it.
    {"RewardSystem", [](const void* p) { GetRewardSystem()->SetSceneDraw([](void*) {}, const_cast<void*>(p)); },
     [](const void* p) { return GetRewardSystem()->GetSceneDrawContext() == p; }},
    {"TabWindow",
     [](const void* p) { GetTabWindow()->AddTab("tab", static_cast<ListBox*>(const_cast<void*>(p))); },
     [](const void* p) { return GetTabWindow()->Shows(static_cast<const ListBox*>(p)); }},
};

class OverlayLendTest : public ::testing::TestWithParam<LendCase> {
protected:
    void SetUp() override { StandIn::Reset(); }
    void TearDown() override {
        // The texture manager was given a pointer into overlayData_, so it goes before that member
        // does; the global would otherwise keep it.
        g_leftTextures.reset();
        StandIn::Reset();
    }
    // Stands in for an overlay's static data (never read through).
    alignas(16) uint8_t overlayData_[64] = {};
};

TEST_P(OverlayLendTest, IsHeldWhileLoadedAndForgottenWithTheOverlay) {
    const void* p = overlayData_;
    GetParam().lend(p);
    EXPECT_TRUE(GetParam().stillLent(p));
    EXPECT_EQ(HeldBy(GetParam().module), (std::vector<const void*>{p}));
    StandIn::OverlayUnloaded();
    EXPECT_FALSE(GetParam().stillLent(p));
    EXPECT_TRUE(StandIn::HeldPointers().empty());
}

INSTANTIATE_TEST_SUITE_P(Modules, OverlayLendTest, ::testing::ValuesIn(kLendCases),
                         [](const ::testing::TestParamInfo<LendCase>& info) { return info.param.module; });

class OverlayUnloadTest : public ::testing::Test {
protected:
    void SetUp() override { StandIn::Reset(); }
    void TearDown() override { StandIn::Reset(); }
};

TEST_F(OverlayUnloadTest, ObjectsTheSceneLeftAreReleasedWithIt) {
    ObjectManager* m = GetObjectManager();
    SceneObject* kept = m->CreateShadowCaster(nullptr, nullptr);
    m->CreateBackground(nullptr, 0, nullptr, nullptr, 0);
    m->Release(kept);
    // Two objects were made and one was released by hand, so only the background is left for the
    // unload.
    EXPECT_EQ(ObjectManagerControl::LiveObjects(), 1u);
    StandIn::OverlayUnloaded();
    EXPECT_EQ(ObjectManagerControl::LiveObjects(), 0u);
}

TEST_F(OverlayUnloadTest, BanksModelsAndGraphicsMemoryGoWithTheSceneTheBudgetStays) {
    GraphicsControl::ResetMemory(0x10000);
    ASSERT_NE(Graphics::Allocate(0x8000, 16), nullptr);
    PutBank("sound/se_battle.sgd");
    GetSoundSystem()->LoadBank("sound/se_battle.sgd");
    ASSERT_EQ(SoundControl::LoadedBanks().size(), 1u);
    GetObjectManager()->RegisterModelData(this, 4);
    StandIn::OverlayUnloaded();
    EXPECT_TRUE(SoundControl::LoadedBanks().empty());
    EXPECT_EQ(ObjectManagerControl::ModelBlocks(), 0);
    EXPECT_EQ(GraphicsControl::MemoryUsed(), 0u);
    EXPECT_EQ(GraphicsControl::MemorySize(), 0x10000u);
    // The whole budget in one piece: this fails if the unload had left even part of the earlier
    // half in use.
    EXPECT_NE(Graphics::Allocate(0x10000, 16), nullptr);
}

// The window owns its checker: one a scene left behind while the window was
// still closing goes with the scene, while the scene's code is still there.
TEST_F(OverlayUnloadTest, AnItemCheckerLeftInAClosingWindowIsDeletedBeforeItsCodeGoes) {
    static int deleted = 0;
    struct Checker : ItemUseChecker {
        ~Checker() override { ++deleted; }
        bool IsUnusable(int) override { return false; }
        void OnItemUsed(int) override {}
    };
    deleted = 0;
    GetItemWindow()->Open(new Checker);
    GetItemWindow()->Update(0);
    // Close only begins the closing; without a later Update the checker is still the window's when
    // the unload starts.
    GetItemWindow()->Close();  // and never updated again
    // Called before the overlay's code goes: the checker's destructor is part of that code, so
    // deleting it in OverlayUnloaded would be too late.
    StandIn::OverlayUnloading();
    EXPECT_EQ(deleted, 1);
    StandIn::OverlayUnloaded();
    EXPECT_EQ(deleted, 1);
    EXPECT_TRUE(HeldBy("ItemWindow").empty());
}

// A test's peer session is reported while linked with the game's session.
TEST_F(OverlayUnloadTest, ALinkedPeerIsHeldUntilItGoes) {
    {
        // The inner block ends the peer's life before the last check; its going is what must undo
        // the link, with no call to do so.
        AdhocSession peer;
        AdhocControl::LinkPeer(&peer);
        EXPECT_EQ(HeldBy("Adhoc"), (std::vector<const void*>{&peer}));
    }
    EXPECT_TRUE(HeldBy("Adhoc").empty());
}

// --- motion packs ---

struct PackCase {
    const char* name;
    uint32_t size;
    // Whether the first word is expected to be kept as the pack's tag; that needs at least four
    // bytes.
    bool taken;
};

class MotionPackTest : public ::testing::TestWithParam<PackCase> {
protected:
    void SetUp() override { HostTrace::Reset(); }
};

// The entry is exactly `size` bytes, so reading past it is caught under the
// address sanitizer.
TEST_P(MotionPackTest, TheFirstWordIsReadOnlyFromAnEntryThatHoldsIt) {
    const uint8_t bytes[] = {0x11, 0x22, 0x33, 0x44, 0x55};
    // Size 0 still gives a real pointer, so that case is refused for its size and not for being
    // null.
    std::unique_ptr<uint8_t[]> entry(new uint8_t[GetParam().size ? GetParam().size : 1]);
    // Copies no more than the entry holds: 3 bytes for size 3, all 5 for size 5.
    std::copy(bytes, bytes + std::min<uint32_t>(GetParam().size, sizeof bytes), entry.get());
    MotionLibrary library;
    library.LoadPack(entry.get(), GetParam().size, 0, -1);
    // Claims 8 bytes at a null address, so the size alone must not be believed.
    library.LoadPack(nullptr, 8, 0, -1);
    // Fetched after both calls, so this is the record of the one with null data.
    const TraceRecord* load = HostTrace::Last("MotionLibrary::LoadPack");
    ASSERT_EQ(HostTrace::Count("MotionLibrary::LoadPack"), 2u);
    if (GetParam().taken) {
        // 11 22 33 44 read low byte first is 0x44332211. The fifth byte of the longer pack does
        // not appear in the tag.
        EXPECT_EQ(MotionControl::PackTags(&library), (std::vector<uint32_t>{0x44332211u}));
    } else {
        EXPECT_TRUE(MotionControl::PackTags(&library).empty());
    }
    // The last call (null data) is ignored and says so.
    EXPECT_EQ(load->args[4].i, 0);
    // The null call is refused each time, which makes 1; an entry shorter than a word is refused
    // as well, which makes 2.
    size_t refusals = 0;
    for (const TraceRecord& r : HostTrace::Calls())
        if (r.op == "MotionLibrary::LoadPack" && r.args[4].i == 0) ++refusals;
    EXPECT_EQ(refusals, GetParam().taken ? 1u : 2u);
}

INSTANTIATE_TEST_SUITE_P(Sizes, MotionPackTest,
                         ::testing::Values(PackCase{"Empty", 0, false}, PackCase{"OneByte", 1, false},
                                           PackCase{"ThreeBytes", 3, false}, PackCase{"OneWord", 4, true},
                                           PackCase{"LongerPack", 5, true}),
                         [](const ::testing::TestParamInfo<PackCase>& info) { return info.param.name; });

// --- the trace of layouts and host objects ---

class HostObjectTraceTest : public ::testing::Test {
protected:
    void SetUp() override { StandIn::Reset(); }
    void TearDown() override { StandIn::Reset(); }
    static int64_t IdIn(const TraceRecord* r, size_t arg) {
        // -1 stands for no record, too few arguments or an argument that is no object. Real ids
        // are above 0, so it cannot be taken for one.
        return r && r->args.size() > arg && r->args[arg].kind == TraceValue::kObject ? r->args[arg].i : -1;
    }
};

TEST_F(HostObjectTraceTest, ALayoutsChangesAreRecordedUnderItsId) {
    LayoutPtr layout = Layout_Create(0x51, nullptr, 0);
    const int64_t id = IdIn(HostTrace::Last("Layout_Create"), 2);
    // Must stop here if no id was found: -1 would equal the -1 of every later failed lookup, and
    // the comparisons below would pass for nothing.
    ASSERT_GT(id, 0);
    layout->SetVisible(false);
    layout->SetPartVisible(4, true);
    layout->SetPartText(4, "12");
    layout->HideAllParts();
    layout->PlayAnimation(2, 1.0f, true);
    // Only the 6 is passed, yet {2, 6} is recorded: the 2 is the animation started on the line
    // before.
    layout->StopAnimation(6.0f);
    struct Expect {
        const char* op;
        std::vector<double> args;  // after the layout's id
    };
    const Expect expected[] = {{"LayoutObject::SetVisible", {0}},
                               {"LayoutObject::SetPartVisible", {4, 1}},
                               {"LayoutObject::HideAllParts", {}},
                               {"LayoutObject::PlayAnimation", {2, 1, 1}},
                               {"LayoutObject::StopAnimation", {2, 6}}};
    for (const Expect& e : expected) {
        const TraceRecord* r = HostTrace::Last(e.op);
        ASSERT_NE(r, nullptr) << e.op;
        EXPECT_EQ(IdIn(r, 0), id) << e.op;
        // Has to stop on a wrong count, because the loop below indexes the arguments by the
        // expected number.
        ASSERT_EQ(r->args.size(), e.args.size() + 1) << e.op;
        for (size_t i = 0; i < e.args.size(); ++i) EXPECT_EQ(r->args[i + 1].AsFloat(), e.args[i]) << e.op << " " << i;
    }
    const TraceRecord* text = HostTrace::Last("LayoutObject::SetPartText");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(IdIn(text, 0), id);
    EXPECT_EQ(text->args[1].i, 4);
    EXPECT_EQ(text->args[2].Text(), "12");
    // Hidden: drawing it records nothing.
    layout->Draw();
    EXPECT_EQ(HostTrace::Count("LayoutObject::Draw"), 0u);
}

TEST_F(HostObjectTraceTest, HostObjectsAreNumberedInCreationOrderAndAnAddressReusedGetsANewId) {
    LayoutPtr layout = Layout_Create(1, nullptr, 0);
    std::unique_ptr<CameraRig> camera(new CameraRig);
    SceneObject* shadow = GetObjectManager()->CreateShadowCaster(nullptr, nullptr);
    // Functions that make an object record its id as their third argument, constructors and calls
    // on an object as their first. Each is read now because Last finds only the latest call, and a
    // second caster is created below.
    const int64_t layoutId = IdIn(HostTrace::Last("Layout_Create"), 2);
    const int64_t cameraId = IdIn(HostTrace::Last("CameraRig::CameraRig"), 0);
    const int64_t shadowId = IdIn(HostTrace::Last("ObjectManager::CreateShadowCaster"), 2);
    EXPECT_LT(0, layoutId);
    EXPECT_LT(layoutId, cameraId);
    EXPECT_LT(cameraId, shadowId);
    GetObjectManager()->Release(shadow);
    EXPECT_EQ(IdIn(HostTrace::Last("ObjectManager::Release"), 0), shadowId);
    SceneObject* next = GetObjectManager()->CreateShadowCaster(nullptr, nullptr);
    // The new caster may or may not be given the freed address; its id must be higher in either
    // case.
    EXPECT_GT(IdIn(HostTrace::Last("ObjectManager::CreateShadowCaster"), 2), shadowId);
    GetObjectManager()->Release(next);
    camera.reset();
    // The destructor is recorded under the id the constructor got, so a trace can pair the two.
    EXPECT_EQ(IdIn(HostTrace::Last("CameraRig::~CameraRig"), 0), cameraId);
}

// hostcore's "Greyscale" filter is found in every overlay, before and after
// one is unloaded; a scene's own registration of the key stands before it.
TEST(ScreenFilterLibraryHost, GreyscaleIsThereForEveryOverlayAndGivesWayToARegisteredKey) {
    // This is a plain TEST without a fixture, so it makes its own clean start.
    StandIn::Reset();
    const uint32_t grey = HashName("Greyscale");
    const void* host = ScreenFilterLibrary::Find(grey);
    ASSERT_NE(host, nullptr);
    static const float own[21] = {};
    ScreenFilterLibrary::Register(grey, own);
    EXPECT_EQ(ScreenFilterLibrary::Find(grey), own);
    StandIn::OverlayUnloaded();
    // The same pointer as at the start: the scene's filter only stood in front of the host's and
    // never replaced it.
    EXPECT_EQ(ScreenFilterLibrary::Find(grey), host);
    EXPECT_EQ(ScreenEffectControl::FilterCount(), 0u) << "the host's filter is not the overlay's";
    // A name nobody registered gives null, so Find does not fall back on the host's filter.
    EXPECT_EQ(ScreenFilterLibrary::Find(HashName("Binary")), nullptr);
}

}  // namespace
