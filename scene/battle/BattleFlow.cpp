// The battle flow: from the intro's loading through the fight, the result,
// the finisher, rewards, continue and game over, and the ad hoc match
// states, to the end state in which the scene may leave.
#include "scene/battle/BattleFlow.h"

#include "host/Adhoc.h"
#include "host/BattleSetup.h"
#include "host/Camera.h"
#include "host/Console.h"
#include "host/GameData.h"
#include "host/NameHash.h"
#include "host/NetState.h"
#include "host/ObjectManager.h"
#include "host/SceneManager.h"
#include "host/ScreenEffect.h"
#include "host/Sound.h"
#include "host/Trace.h"
#include "scene/battle/BattleAnnouncer.h"
#include "scene/battle/BattleClock.h"
#include "scene/battle/BattleJudge.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/BattlePadInput.h"
#include "scene/battle/BattlePauseInput.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/BattleStatistics.h"
#include "scene/battle/BattleTimeScale.h"
#include "scene/battle/action/ActionDogeza.h"
#include "scene/battle/action/ActionFatality.h"
#include "scene/battle/camera/BattleCameraManager.h"
#include "scene/battle/crowd/BattleCrowdManager.h"
#include "scene/battle/fighter/BattleFighterManager.h"
#include "scene/battle/screen/BattleCaption.h"
#include "scene/battle/screen/BattleConditionDisplay.h"
#include "scene/battle/screen/BattleCseContinue.h"
#include "scene/battle/screen/BattleCseNetBase.h"
#include "scene/battle/screen/BattleResultScreen.h"
#include "scene/battle/stage/BattleBackground.h"
#include "scene/battle/stage/BattleEffectManager.h"
#include "scene/battle/stage/BattleIntro.h"
#include "scene/battle/stage/BattleRenderHolder.h"
#include "scene/battle/stage/BattleSound.h"
#include "scene/battle/stage/BattleStage.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_SOUND()

namespace {
constexpr int kCueWin = 35;
// This cue goes out through the battle's `sound` member in kStateBoss28, while kCueWin goes
// through PlayBattleCue and the battle sound bank.
constexpr int kCueWhiteOut = 62;
constexpr int kMusicFadeFrames = 60;
constexpr uint32_t kNetModeBattle = 0x200;
constexpr int kEventKnockout = 0x100;

void StopMusic() { GetStreamPlayer()->Stop(kMusicFadeFrames); }

void PlayBattleCue(int cue) { GetSePlayer()->PlayCue(g_soundBanks.bankKeys[kBankBattle], cue, 0); }

// Tests one bit of the mode word. Both callers in the flow ask it only after `adhoc` has been
// found set.
bool IsNetworkModeBattle() { return (NetState::ModeWord(NetStatePtr) & kNetModeBattle) != 0; }

uint8_t SetupByte(size_t offset) { return BattleSetupPtr->U8(offset); }

// The town reads the result from its city word; a city record too short to
// hold it is left alone rather than overrun.
void SetCityResult(uint32_t value) {
    GameRecord* city = CityStatePtr;
    // The word is four bytes long, so the record must reach at least four bytes past the word's
    // offset before it is written.
    if (city && city->Size() >= BattleFlow::kCityResultWord + 4) city->SetU32(BattleFlow::kCityResultWord, value);
}

// The peer's last control message.
int PeerMessage(AdhocSession* session) { return AdhocSession_LastMessage(session, 0); }

// The peers have taken in our last word, `code`. A wait ends once both
// words are in on both sides: over the exchange each word reaches the peer
// and counts for its sender in the same exchanged frame, so the machines
// leave the wait together whichever sent first (acting on the peer's word
// alone, the later sender would leave frames before the other).
bool PeerHasOurWord(AdhocSession* session, int code) { return session->LastTakenInMessage() == code; }

// Every other runner in the battle has left the session: none will answer.
bool PeersAllGone() {
    const GameRecord* net = NetStatePtr;
    // Without a net state nobody can be shown to have left, so the answer is no and a wait goes
    // on.
    if (!net) return false;
    const int own = NetState::OwnPlayer(net);
    // A player entry with a negative slot is not counted, nor is the own one. If no other entry
    // holds a slot, the loop finds nobody still in the session and the answer is yes.
    for (int p = 0; p < 4; ++p)
        if (p != own && net->S32(NetState::PlayerEntry(p) + NetState::kEntrySlot) >= 0 && !NetState::IsPeerGone(net, p))
            return false;
    return true;
}

// Every other runner has left while the flow waits in `state` for its word:
// none will come, so the flow goes on without it (`what` says how).
bool PeersLeftTheWait(int state, const char* what) {
    // Callers ask this on each call while they wait. The trace and the print still come out once,
    // because a true answer makes the caller leave its waiting state in the same call.
    if (!PeersAllGone()) return false;
    HostTrace::Event("BattleFlow::PeerGone", state);
    HostPrintf("battle: the peer left; %s without its word\n", what);
    return true;
}

// A member whose allocation failed is null: the flow skips what it would do
// with it, and a missing screen or intro counts as finished.
// Without an intro nothing else loads the fighters: they are brought into
// play as their models are done.
bool IntroLoading(BattleManager* m) {
    // Returns true while loading is still going on. The call itself moves the loading forward, so
    // a waiting state has to make it each time and not just look at a stored flag.
    if (m->intro) return m->intro->StepLoading();
    return !m->BuildFightersAtOnce();
}
// Also advances the screen: call it once per update. True means the page is still up, and a
// missing screen counts as closed.
bool IsRunning(BattleCseNetBase* screen) { return screen && screen->Update(); }

const char* ResultName(int result) { return result == 0 ? "won" : result == 1 ? "lost" : "draw"; }

const char* CaptionName(int kind) {
    static const char* const kNames[] = {"game over", "won", "lost", "draw"};
    return kind >= 0 && kind < 4 ? kNames[kind] : "?";
}

// `show` false takes the caption down again. The trace is written even when the caption object is
// null, so a trace shows the result either way.
void ShowCaption(BattleCaption* caption, bool show, int kind) {
    if (show) HostTrace::Event("BattleFlow::Caption", kind, CaptionName(kind));
    if (caption) caption->Show(show, kind);
}

// The clock's time display off and every condition panel hidden.
void HideFightDisplays(BattleManager* m) {
    if (m->clock) m->clock->ShowTime(false);
    if (m->conditionDisplay) m->conditionDisplay->Close();
}

// The ad hoc result page: 0 a single battle, 1 a team battle, 2 a series.
void ShowNetResult(BattleCseNetResult* screen, int mode) {
    if (!screen) return;
    // The mode is stored before Start, so the page already has it when it opens.
    screen->mode = mode;
    screen->Start(true);
}

// The judge's end of an ad hoc round; nothing more happens after it.
void EndRound(BattleManager* m) {
    if (m->judge) m->judge->EndRound();
    // Set with or without a judge, so a battle whose judge is missing still ends.
    m->flowState = BattleFlow::kStateEnd;
}

// Leaving a network battle. The write-back reports the win and the health
// bonus, so it runs once per battle: not again here when state 200 has
// already done it.
void LeaveNetworkBattle(BattleManager* m, bool writtenBack) {
    AdhocSession* session = GetAdhocSession();
    session->Close();
    if (!session->IsClosed()) {
        // With no team index the outcome travels in a scene request, otherwise through the judge's
        // write-back and EndScene. For the request, kind 6 sends 1 whatever the result; other
        // kinds send result + 2 for a win or a loss (a loss, result 1, sends 3) and 4 for anything
        // else.
        if (NetState::TeamIndex(NetStatePtr) == -1) {
            int p;
            if (NetGame_GetKind(NetGame_Instance()) == 6)
                p = 1;
            else if (m->result == 0)
                p = 2;
            else if (m->result == 1)
                p = 3;
            else
                p = 4;
            SceneRequest request = {1, {p, 0, 0}};
            NetState::RequestScene(NetStatePtr, &request, 1, 0);
        } else {
            if (!writtenBack && m->judge) m->judge->AdhocWriteBack();
            GetSceneManager()->EndScene(3);
        }
    }
    // Reached on all paths, so the caller's state runs this function once and the next unpaused
    // update takes the end state.
    m->flowState = BattleFlow::kStateEnd;
}
}  // namespace

// Runs one step of the battle's state machine per call. A case does its work, may set `flowState`,
// and breaks, so a new state first runs on the next call. Waits are counted down in `timerA` and
// `timerB`, which many states share: a state that hands over to a timed one must set them first.
// Missing members are skipped, so the flow still reaches its end without them.
void BattleManager::UpdateFlow() {
    // Tested before anything else: a pause holds the timers, the waits and even the end state
    // where they are.
    if (IsPaused()) return;
    if (flags & kBattleFlowStopped) return;
    // `finished` is set here, one call after a state chose kStateEnd. The unlock matches the
    // random lock taken when an ad hoc fight starts, and runs for other battles too.
    if (flowState == BattleFlow::kStateEnd) {
        BattleRandomUnlock();
        finished = 1;
        return;
    }

    const int stateBefore = flowState;
    const float ticks = frameTicks;
    AdhocSession* session = GetAdhocSession();
    // `adhoc` chooses the ad hoc branches, while `active` says whether there is a session to
    // exchange words with. An ad hoc battle that is not active takes the same branches but does
    // not wait for a peer.
    const bool active = IsAdhocActive();

    switch (flowState) {
        case BattleFlow::kStateStart:
            // State 1 counts down until the counter is below zero: from 4 it runs five times (3,
            // 2, 1, 0, -1) before loading starts. Retries and new rounds enter state 1 directly
            // with 1 and pass it in two calls.
            flowCounter = 4;
            flowState = 1;
            break;

        case 1:
            // The cap is written to the member itself, so code that reads `frameTicks` after this
            // call sees it too. The local `ticks` was copied earlier and keeps the uncapped value.
            if (frameTicks > 2.0f) frameTicks = 2.0f;
            if (--flowCounter < 0) flowState = BattleFlow::kStateIntroLoad;
            break;

        case BattleFlow::kStateIntroLoad: {
            StageObject* stageObject = stage ? stage->GetStageObject() : nullptr;
            if (!adhoc) {
                // The stage object is switched on and the intro started only when loading is done.
                // Until then this state repeats, and each call advances the loading.
                if (IntroLoading(this)) break;
                if (stageObject) stageObject->SetActive(1);
                if (intro) intro->Start();
                if (announcer) announcer->SayFightStart();
                flowState = BattleFlow::kStateIntro;
                break;
            }
            bool ready = false;
            if (active) {
                // The peer's ready is answered only once the own fighters are
                // loaded: an intro started earlier would leave them hidden.
                bool loaded = !IntroLoading(this);
                // Loading was advanced just above, whatever the peer has said, so a slow peer does
                // not hold up the own fighters. Once they are loaded, our ready is sent on each
                // call: with 0, 0 while the peer's word is missing, and with 1, 1 as the answer to
                // it. The fight may start when the peer has also taken in our word and the
                // connection, if there is one, is ready.
                if (loaded && PeerMessage(session) == BattleFlow::kMsgIntroReady) {
                    AdhocSendMessage(session, BattleFlow::kMsgIntroReady, 1, 1);
                    AdhocConnection* connection = session->GetConnection();
                    ready =
                        (!connection || connection->IsReady()) && PeerHasOurWord(session, BattleFlow::kMsgIntroReady);
                } else if (loaded) {
                    AdhocSendMessage(session, BattleFlow::kMsgIntroReady, 0, 0);
                    ready = PeersLeftTheWait(flowState, "the fight starts");
                }
            } else {
                // No session is active, so there is nobody to wait for and the own loading alone
                // decides.
                ready = !IntroLoading(this);
            }
            if (!ready) break;
            // Comes after the wait and before the intro starts, so the intro already runs under
            // the lock. The seed is 0 without start info. The lock is released in kStateEnd, not
            // between the rounds of a series, and each new round passes here again.
            BattleRandomLock(startInfo ? startInfo->adhocSeed : 0);
            BattleRandomSetLocked();
            if (stageObject) stageObject->SetActive(1);
            if (intro) intro->Start();
            NetGameState* netGame = GetNetGameState();
            netGame->SetBattlePhase(1);
            if (netGame->PeerCount() >= 2) NetSession::SetMode(1);
            flowState = BattleFlow::kStateIntro;
            break;
        }

        case BattleFlow::kStateIntro:
            if (intro && intro->Update()) break;
            if (clock) clock->ShowTime(true);
            ApplyScreenEffect();
            SetEventFlag(0);
            if (conditionDisplay) conditionDisplay->Start();
            flags |= kBattleStartDisplay;
            // An inactive battle does not touch this value in kStateFight, so a value left from an
            // earlier round or try would end the new fight on its first update.
            forcedResult = 0;
            if (active) {
                // The input queue is emptied before the exchange starts and the fighters' pad
                // input is cleared after it, so nothing gathered during the intro is carried into
                // the fight.
                session->SetExchangeActive(1);
                session->ResetInputQueue();
                session->StartExchange();
                if (crowd) crowd->RestartMembers();
                if (padInput) padInput->ClearFighterInput();
            }
            flowState = 4;
            break;

        case 4:
            // The fight is held back while the condition window is open. Without a condition
            // display it starts on the next call.
            if (conditionDisplay && conditionDisplay->IsWindowOpen()) break;
            flags &= ~uint32_t(kBattleNotStarted | kBattleStartDisplay);
            flowState = BattleFlow::kStateFight;
            break;

        case BattleFlow::kStateFight: {
            if (active) {
                int value = 0;
                // The message's own value is not looked at: that the peer has ended the fight is
                // enough. It is taken again on each update, so `forcedResult` holds for the
                // current one.
                forcedResult = session->TakeMessage(BattleFlow::kMsgFightEnd, &value) ? 1 : 0;
                // If our last word is already kMsgFightEnd, the answer has been given and must not
                // be repeated. Otherwise the peer ended a fight that this side had not announced
                // as over: it is set to a draw, logged as a knockout between fighters 0 and 1, and
                // answered so that the peer's wait in kStateFightEnd can end.
                if (forcedResult && session->LastSentMessage() != BattleFlow::kMsgFightEnd) {
                    flags |= kBattleDecided;
                    result = 2;
                    Fighter* first = fighters ? fighters->FighterGet(0) : nullptr;
                    Fighter* second = fighters ? fighters->FighterGet(1) : nullptr;
                    if (judge) judge->LogEvent(kEventKnockout, first, second);
                    if (cameras) {
                        cameras->resultPair.first = first;
                        cameras->resultPair.second = second;
                    }
                    AdhocSendMessage(session, BattleFlow::kMsgFightEnd, -1, 0);
                    HostPrintf("Set force result : DRAW\n");
                }
            }
            // Without its judge the fight is never decided here.
            bool decided = judge && judge->Judge();
            if (decided || forcedResult) {
                // `judge` is read without a null test because it is reached only when
                // `forcedResult` is 0. Then `decided` must be true, and that needs a judge.
                HostTrace::Event("BattleFlow::Result", ResultName(result),
                                 forcedResult ? "peer ended" : BattleJudge::DecisionName(judge->decision));
                flowState = BattleFlow::kStateFightEnd;
            }
            break;
        }

        case BattleFlow::kStateFightEnd:
            if (active) {
                // With a forced result our kMsgFightEnd has already gone out in kStateFight.
                // Otherwise it is sent on each call until the peer's own arrives.
                if (!forcedResult) {
                    // The result itself is sent only in sub mode 2; other modes send -1.
                    int sent = NetState::SubMode(NetStatePtr) == 2 ? result : -1;
                    AdhocSendMessage(session, BattleFlow::kMsgFightEnd, sent, 0);
                    // A peer that left sends no word of its own: the fight
                    // ends on this side's result.
                    if (PeerMessage(session) != BattleFlow::kMsgFightEnd &&
                        !PeersLeftTheWait(flowState, "the fight ends"))
                        break;
                }
                // The exchange stays on until both sides have ended the fight, since the words of
                // the wait above travel over it.
                session->SetExchangeActive(0);
                // If the session is already over, the result display is skipped. The flags that
                // kStateResult and state 10 would have set are therefore set here, so that whoever
                // waits for them is not left waiting.
                if (session->IsEnded()) {
                    StopMusic();
                    timerA = 0.0f;
                    flags |= kBattleMayLeave | kBattleResultShown | kBattleResultDone;
                    flowState = BattleFlow::kStateLeaveBranch;
                    break;
                }
            }
            StopMusic();
            timerA = 0.0f;
            flowState = 7;
            break;

        case 7:
            // `timerA` comes in as 0, so the first call with any ticks takes it below zero. What
            // really holds this state is an active time scale.
            timerA -= ticks;
            if (timerA < 0.0f && !(timeScale && timeScale->active)) flowState = BattleFlow::kStateResult;
            break;

        case BattleFlow::kStateResult: {
            flags |= kBattleResultShown;
            // Settled for every result, the boss-28 white-out included: it
            // shows its caption later, but a battle without a continue
            // screen must still be left.
            const bool offersContinue =
                SetupByte(BattleFlow::kSetupContinueByte) && result == 1 && (AllowsContinue() || lessonBattle);
            // When a continue is offered this flag stays off, and it is set later if the choice
            // ends in game over.
            if (!offersContinue) flags |= kBattleMayLeave;
            if (result == 0) {
                SetCityResult(BattleFlow::kCityResultWon);
                captionKind = 1;
                PlayBattleCue(kCueWin);
                if (cameras) cameras->Start(0, 4, 1, nullptr);
                // `timerA` is the caption's whole time and `timerB` the point where it starts to
                // play out. With one tick per call, 144 and 90 mean that play-out starts on the
                // 91st call of state 9 with 53 ticks left, and state 10 removes the caption 54
                // calls later.
                timerA = 144.0f;
                timerB = 90.0f;
                const int mode = AdhocMode();
                // These three ad hoc modes hold the win caption as long as a loss is held, 300
                // ticks instead of 144.
                if (mode == 0 || mode == 1 || mode == 2) {
                    timerA = 300.0f;
                    timerB = 240.0f;
                }
            } else if (result == 1) {
                SetCityResult(BattleFlow::kCityResultOther);
                if (announcer) announcer->SayResult();
                // This loss leaves early: caption, music and the usual timers are put off. The
                // route is 180 ticks in kStateBoss28, 240 in state 16, then state 9 like other
                // results.
                if (GetBossId() == BattleFlow::kBossWhiteOut) {
                    timerA = 180.0f;
                    flowState = BattleFlow::kStateBoss28;
                    break;
                }
                if (sound) sound->PlayGameOverMusic();
                captionKind = 2;
                timerA = 300.0f;
                timerB = 240.0f;
            } else if (result == 2) {
                SetCityResult(BattleFlow::kCityResultOther);
                captionKind = 3;
                timerA = 174.0f;
                timerB = 120.0f;
            }
            ShowCaption(caption, true, captionKind);
            flowState = 9;
            break;
        }

        case 9:
            // Both timers run together, so state 10 has only the rest of `timerA` to wait, not a
            // new span.
            timerA -= ticks;
            timerB -= ticks;
            if (timerB < 0.0f) {
                if (caption) caption->PlayOut();
                flowState = 10;
            }
            break;

        case 10:
            timerA -= ticks;
            if (timerA < 0.0f) {
                ShowCaption(caption, false, captionKind);
                // A draw sets neither event flag.
                if (result == 0) SetEventFlag(1);
                if (result == 1) SetEventFlag(2);
                flags |= kBattleResultDone;
                flowState = BattleFlow::kStateLeaveBranch;
            }
            break;

        case BattleFlow::kStateLeaveBranch:
            // Runs once, since all paths below choose another state. The white-out route has
            // already hidden the displays by then, and they are simply closed again.
            HideFightDisplays(this);
            if (adhoc) {
                if (IsNetworkModeBattle()) {
                    // With this byte set, the exchange is finished and the battle goes on to the
                    // finisher and rewards after a win, or straight to the write-back otherwise.
                    // Without it the battle is left at once, and LeaveNetworkBattle does the
                    // write-back itself where one is needed.
                    if (SetupByte(BattleFlow::kSetupNetworkEndByte)) {
                        session->FinishExchange();
                        flowState = result == 0 ? BattleFlow::kStateFinish : BattleFlow::kStateAdhocWriteBack;
                    } else {
                        flowState = BattleFlow::kStateNetworkLeave;
                    }
                } else if (IsAdhocMode2()) {
                    // Asked before the switch on AdhocMode, so it wins over whatever number that
                    // returns. A mode the switch does not list leaves like a network battle.
                    flowState = BattleFlow::kStateAdhocMode2;
                } else {
                    switch (AdhocMode()) {
                        case 0:
                            flowState = BattleFlow::kStateBestOfFive;
                            break;
                        case 1:
                            flowState = BattleFlow::kStateAdhocMode1;
                            break;
                        case 3:
                            flowState = BattleFlow::kStateAdhocMode3;
                            break;
                        default:
                            flowState = BattleFlow::kStateNetworkLeave;
                            break;
                    }
                }
                break;
            }
            if (result == 0) {
                flowState = BattleFlow::kStateFinish;
                break;
            }
            // Lost, and (kept as it is) a draw outside ad hoc play.
            if (SetupByte(BattleFlow::kSetupContinueByte) != 0) {
                // The defeat is recorded before asking whether a continue is allowed, so a battle
                // that cannot be continued has it recorded too. The write-back below then follows
                // in the same call.
                if (judge) judge->RecordDefeat(SetupByte(BattleFlow::kSetupContinueByte));
                // The same condition as `offersContinue` in kStateResult apart from the result.
                // Keep the two in step: a loss kept from leaving there relies on reaching the
                // continue screen here.
                if (AllowsContinue() || lessonBattle) {
                    flowState = BattleFlow::kStateContinue;
                    break;
                }
            }
            if (judge) judge->WriteBack();
            flowState = BattleFlow::kStateEnd;
            break;

        case BattleFlow::kStateBoss28:
            timerA -= ticks;
            if (timerA < 0.0f) {
                // The displays go before the white filter comes in, and the cue starts with it.
                // State 16 then gives the white-out 240 ticks before the caption.
                HideFightDisplays(this);
                if (background) {
                    background->SetFilters(HashName("Normal"), HashName("White"), 0, 0.5f, 0.1f);
                    background->EnableModes(1);
                }
                if (sound) sound->PlayCue(kCueWhiteOut);
                timerA = 240.0f;
                flowState = 16;
            }
            break;

        case 16:
            timerA -= ticks;
            if (timerA < 0.0f) {
                // Sets up what kStateResult left out for this loss, then joins the common path at
                // state 9.
                captionKind = 2;
                ShowCaption(caption, true, 2);
                if (sound) sound->PlayGameOverMusic();
                timerA = 300.0f;
                timerB = 240.0f;
                flowState = 9;
            }
            break;

        case BattleFlow::kStateFinish:
            if (ActionFatality::IsAvailable()) {
                // Fades to opaque black. State 21 waits for the fade to end before it calls
                // Prepare, so the change of scene is not seen, and then fades back to a clear
                // screen.
                GetScreenFader()->FadeTo(ColorFromArgb(0xFF000000), 0.4f, 0.0f);
                flowState = 21;
            } else {
                flowState = BattleFlow::kStateRewards;
            }
            break;

        case 21:
            if (GetScreenFader()->IsFading()) break;
            ActionFatality::Prepare();
            GetScreenFader()->FadeTo(ColorFromArgb(0), 0.4f, 0.0f);
            flowState = 22;
            break;

        case 22:
            if (GetScreenFader()->IsFading()) break;
            timerA = 30.0f;
            flowState = 23;
            break;

        case 23:
            timerA -= ticks;
            if (timerA < 0.0f) {
                // The defeated lists are filled before the choice opens.
                if (judge) judge->FillDefeatedLists(true);
                ActionFatality::OpenChoice();
                // Stays set through state 24 and is cleared there once a result has come.
                flags |= kBattleFinisher;
                SetEventFlag(3);
                flowState = 24;
            }
            break;

        case 24:
            finisherResult = ActionFatality::GetResult();
            // 0 means that no result is in yet. Any other value is kept in `finisherResult` and
            // leads on to the rewards.
            if (finisherResult != 0) {
                flags &= ~uint32_t(kBattleFinisher);
                flowState = BattleFlow::kStateRewards;
            }
            break;

        case BattleFlow::kStateRewards:
            // Rewards and statistics are worked out before the result page opens, and the
            // write-back waits in state 31 until the page has closed.
            if (judge) judge->ComputeRewards();
            if (statistics) statistics->Fill();
            if (effects) effects->ClearAllFighterEffects();
            if (resultScreen) resultScreen->Open();
            flowState = 31;
            break;

        case 31:
            if (resultScreen && resultScreen->Update()) break;
            if (judge) judge->WriteBack();
            // A network battle still needs the ad hoc write-back and has to leave its session, so
            // it does not go to the end state directly.
            flowState = (adhoc && IsNetworkModeBattle()) ? BattleFlow::kStateAdhocWriteBack : BattleFlow::kStateEnd;
            break;

        case BattleFlow::kStateContinue:
            timerA = 6.0f;
            flowState = 41;
            break;

        case 41:
            timerA -= ticks;
            if (timerA < 0.0f) {
                // The screen gets the difficulty, 0 without start info, and the number of retries
                // so far. State 42 then updates it for 15 ticks before its choice is asked for.
                if (continueScreen) continueScreen->Start(startInfo ? startInfo->difficulty : 0, retryCount);
                timerA = 15.0f;
                flowState = 42;
            }
            break;

        case 42:
            if (continueScreen) continueScreen->Update();
            timerA -= ticks;
            if (timerA < 0.0f) {
                if (effects) effects->ClearAllFighterEffects();
                flowState = BattleFlow::kStateContinueChoice;
            }
            break;

        case BattleFlow::kStateContinueChoice: {
            // Without its screen no choice can be made: that is game over.
            // A screen that finished during state 42 keeps its result.
            if (continueScreen && !continueScreen->IsFinished() && !continueScreen->Update()) break;
            // Results 1 and 2 retry, 3 and 5 write back and hold, and all others, 0 and 4 among
            // them, are game over. State 51 tells 4 apart again.
            const int choice = continueScreen ? continueScreen->GetResult() : 0;
            if (choice == 1 || choice == 2) {
                flags |= choice == 1 ? kBattleRetrySame : kBattleRetryChanged;
                // The choices are copied out of the screen now; ResetForRetry runs on a later
                // call, in kStateRetry.
                continueValues.choice = continueScreen->GetSavedStyle();
                continueValues.difficulty = continueScreen->GetLevel();
                for (int i = 0; i < 5; ++i) continueValues.styleParts[i] = continueScreen->GetSavedStyleParts()[i];
                continueValues.vanish[0] = continueScreen->GetSavedVanish(0);
                continueValues.vanish[1] = continueScreen->GetSavedVanish(1);
                StopMusic();
                flowState = BattleFlow::kStateRetry;
            } else if (choice == 3 || choice == 5) {
                flags |= kBattleContinueWriteBack;
                if (judge) judge->WriteBack();
                flowState = BattleFlow::kStateContinueWriteBack;
            } else {
                flags |= kBattleMayLeave;
                flowState = BattleFlow::kStateGameOver;
            }
            break;
        }

        case BattleFlow::kStateRetry:
            ResetForRetry();
            if (sound) sound->StartMusic(false);
            // The retry enters at state 1, not kStateStart, and so passes loading, intro and
            // condition display again after the short two-call wait.
            flowCounter = 1;
            GetScreenFader()->FadeTo(ColorFromArgb(0), 0.5f, 0.0f);
            flowState = 1;
            break;

        // Nothing here moves on: the write-back is done and its flag set, and the flow rests until
        // `flowState` is changed from outside this function.
        case BattleFlow::kStateContinueWriteBack:
            break;

        case BattleFlow::kStateGameOver:
            flags |= kBattleGameOver;
            if (judge) judge->WriteBack();
            ShowCaption(caption, true, 0);
            StopMusic();
            timerA = 150.0f;
            timerB = 120.0f;
            flowState = 51;
            break;

        case 51:
            timerB -= ticks;
            timerA -= ticks;
            if (timerA < 0.0f) {
                if (SetupByte(BattleSetup::kRequestValid)) {
                    SceneManager* scenes = GetSceneManager();
                    // Unless the choice was 4, the scene list is emptied and a new scene pushed
                    // before this one ends. The clearing has to come first, or it would remove the
                    // new request as well. Without a continue screen the new scene is pushed too.
                    if (!continueScreen || continueScreen->GetResult() != 4) {
                        SceneRequest title = {0, {1, 0, 0}};
                        scenes->ClearScenes();
                        scenes->PushScene(&title);
                    }
                    scenes->EndScene(3);
                    // Not kStateEnd: on this path `finished` is not set by the flow, and EndScene
                    // takes the battle out.
                    flowState = BattleFlow::kStateSceneChange;
                } else {
                    flowState = BattleFlow::kStateEnd;
                }
            }
            break;

        case BattleFlow::kStateSceneChange:
            break;

        case BattleFlow::kStateBestOfFive:
            ++round;
            // `round` has already been raised, so the first finished round is recorded as one more
            // than the starting value. A true answer means that the series is decided; without a
            // judge it goes on to another round.
            if (judge && judge->RecordRound(round)) {
                flowState = 102;
            } else {
                // Between the rounds of a series: its progress so far.
                if (netTeamProgress) netTeamProgress->Start(true);
                flowState = 101;
            }
            break;

        case 101:
            if (IsRunning(netTeamProgress)) break;
            StopMusic();
            if (adhoc) {
                // Sent again on each call of the wait. With an active session the next round
                // starts once the peer's word is in and ours has been taken in, or once the peers
                // have all left.
                AdhocSendMessage(session, BattleFlow::kMsgNextRound, 0, 0);
                const bool peerReady = PeerMessage(session) == BattleFlow::kMsgNextRound;
                if (active && !(peerReady && PeerHasOurWord(session, BattleFlow::kMsgNextRound))) {
                    if (!PeersLeftTheWait(flowState, "the next round starts")) break;
                    // The departed peer's last word ended the round before:
                    // it must not end the next one too.
                    int spent = 0;
                    // If the peer's word had arrived, its last message is already kMsgNextRound
                    // and there is no fight end to take out.
                    if (!peerReady) session->TakeMessage(BattleFlow::kMsgFightEnd, &spent);
                }
                GetNetGameState()->SetBattlePhase(1);
            }
            // The old round is closed before ResetForRetry prepares the next one.
            if (judge) judge->EndRound();
            ResetForRetry();
            if (sound) sound->StartMusic(false);
            flowCounter = 1;
            flowState = 1;
            break;

        case 102:
            flags |= kBattleMayLeaveAdhoc;
            if (judge) judge->SettleMatch();
            // Outcome 2 skips the show of states 103 to 105. With `timerA` at 0, state 106 opens
            // the result page on the first call that has any ticks.
            if (judge && judge->matchOutcome == 2) {
                timerA = 0.0f;
                flowState = 106;
            } else {
                if (renderHolder) renderHolder->SetValue(2);
                timerA = 90.0f;
                // The cue comes just before the effect: at one tick per call it plays on the 88th
                // call and the effect starts on the 91st.
                timerB = 87.0f;
                flowState = 103;
            }
            break;

        case 103:
            timerA -= ticks;
            if (timerA < 0.0f) {
                if (effects) effects->StartSharedEffect();
                if (cameraRig) cameraRig->SetEnabled(1);
                timerA = 30.0f;
                flowState = 104;
            }
            timerB -= ticks;
            // Tested after `timerA`, in the same call: if a long frame takes both below zero, the
            // cue still plays although the state has already changed. The 6000 keeps it from
            // playing again in the few ticks that remain.
            if (timerB < 0.0f) {
                PlayBattleCue(kCueWin);
                timerB = 6000.0f;
            }
            break;

        case 104:
            timerA -= ticks;
            if (timerA < 0.0f) {
                if (effects) effects->StopSharedEffect();
                flowState = 105;
            }
            break;

        case 105:
            // Holds until the render holder reports clear, then leaves 60 ticks before the result
            // page.
            if (renderHolder && !renderHolder->IsClear(999)) break;
            timerA = 60.0f;
            flowState = 106;
            break;

        case 106:
            timerA -= ticks;
            if (timerA < 0.0f) {
                // Ends what state 103 switched on. After outcome 2 it was not switched on here,
                // and the call just leaves it off.
                if (cameraRig) cameraRig->SetEnabled(0);
                ShowNetResult(netResult, 2);
                // Sent once, as the state changes in the same call, and no answer is waited for.
                AdhocSendMessage(session, BattleFlow::kMsgMatchOver, 0, 1);
                flowState = 107;
            }
            break;

        case 107:
            if (IsRunning(netResult)) break;
            StopMusic();
            EndRound(this);
            break;

        case BattleFlow::kStateAdhocMode1:
            if (judge) {
                // Settled and recorded before the page opens, so the page starts with the match
                // already decided.
                judge->SettleAdhocMode1();
                judge->RecordAdhocMode1();
            }
            ShowNetResult(netResult, 1);
            AdhocSendMessage(session, BattleFlow::kMsgMatchOver, 0, 1);
            flowState = 111;
            break;

        // The team and single battle pages end alike. No music is stopped here, since
        // kStateFightEnd has done that.
        case 111:
        case 123:
            if (IsRunning(netResult)) break;
            EndRound(this);
            break;

        case BattleFlow::kStateAdhocMode2:
            // A draw skips the sequence and goes straight to settling.
            if (result == 2) {
                flowState = 122;
                break;
            }
            ActionDogeza::StartSequence();
            // Set while the sequence runs; state 121 clears it when the sequence reports that it
            // is done.
            flags |= kBattleDogeza;
            flowState = 121;
            break;

        case 121:
            if (!ActionDogeza::IsSequenceDone()) break;
            flags &= ~uint32_t(kBattleDogeza);
            flowState = 122;
            break;

        case 122:
            AdhocSendMessage(session, BattleFlow::kMsgMatchOver, 0, 1);
            if (judge) {
                // Mode 2 is settled through the judge's Mode3 pair. The path of mode 3 itself,
                // kStateAdhocMode3, does not call them.
                judge->SettleAdhocMode3();
                judge->RecordAdhocMode3();
            }
            ShowNetResult(netResult, 0);
            flowState = 123;
            break;

        case BattleFlow::kStateAdhocMode3:
            // Mode 3 shows no result page here. The round is ended one call after the message has
            // been sent, in state 131.
            AdhocSendMessage(session, BattleFlow::kMsgMatchOver, 0, 1);
            flowState = 131;
            break;

        case 131:
            EndRound(this);
            break;

        case BattleFlow::kStateAdhocWriteBack:
            if (judge) judge->AdhocWriteBack();
            // True tells it that the write-back has just been done, which keeps the win and the
            // health bonus from being reported twice.
            LeaveNetworkBattle(this, true);
            break;

        case BattleFlow::kStateNetworkLeave:
            // No write-back has run on this path, so false lets LeaveNetworkBattle do it when the
            // player has a team index.
            LeaveNetworkBattle(this, false);
            break;

        default:
            break;
    }
    // A trace reader follows the battle by its states (a few per battle).
    if (flowState != stateBefore) HostTrace::Event("BattleFlow::State", flowState);
}
