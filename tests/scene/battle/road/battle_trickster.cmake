# Two of a trickster's fights (config/start_info_trickster.xml: AI_008 in
# slot 1P against the brawler, AI_001), each won by the trickster's
# knockout. Seed 2 (the hold's grab-in draws the pair to its layout and the
# AI's strikes wait for a strike's own hit entry, which moved this fight;
# under seed 1 the brawler was never blown away):
# - its vanish strike (16), charged past half, lights the trickster with
#   its charge effect (fighter effect 3) while it charges;
# - one charged to the full blows the brawler away (32) and the vanish
#   camera (type 3) follows the blown-away brawler;
# - while the fight runs, the trickster keeps its effect when it hands back
#   to the walk; once the fight is decided, its walk releases it.
include(${CMAKE_CURRENT_LIST_DIR}/MoveRun.cmake)
move_run(trickster ${SRC}/intro_skip.pad 5500 SEED 2
         --disc-file config/start_info.xml=${DISC}/config/start_info_trickster.xml)

file(STRINGS ${OUT}/trickster.jsonl events
     REGEX "\"op\":\"(FighterAction::Change|ActionAttack::StrikeHit|BattleCameraManager::Start|BattleEffectManager::(Attach|Clear)FighterEffects?|BattleJudge::(LogEvent|Result))\"")
# (Square brackets would keep a CMake list from splitting: "." stands for them.)
set(c "\"op\":\"FighterAction::Change\",\"args\":.")
road_expect_in_order(events "the trickster road's"
  "${c}0,[0-9]+,16," "\"BattleEffectManager::AttachFighterEffect\",\"args\":.0,3,0."
  "\"ActionAttack::StrikeHit\",\"args\":.0,1," "${c}1,[0-9]+,32,"
  "\"BattleCameraManager::Start\",\"args\":.0,3,1." "${c}0,16,"
  "\"BattleJudge::LogEvent\",\"args\":.[0-9]+,0,1." "${c}0,[0-9]+,0,"
  "\"BattleEffectManager::ClearFighterEffects\",\"args\":.0."
  "\"BattleJudge::Result\",\"args\":.0,\"knockout\"")

# Frame by frame: a hand-back to the walk (x -> 0) of the trickster holding
# its charge effect releases it in that frame only after the decision.
set(decided 0)
set(holding 0)
set(released_before 0)
set(released_after 0)
set(walk_frame -1)
foreach(line ${events})
  string(REGEX MATCH "\"frame\":([0-9]+)" m "${line}")
  set(frame ${CMAKE_MATCH_1})
  if(line MATCHES "AttachFighterEffect\",\"args\":.0,3,")
    set(holding 1)
  elseif(line MATCHES "BattleJudge::LogEvent")
    set(decided 1)
  elseif(line MATCHES "${c}0,[0-9]+,0,")
    set(walk_frame ${frame})
  elseif(line MATCHES "ClearFighterEffects\",\"args\":.0." AND frame EQUAL walk_frame)
    if(decided)
      math(EXPR released_after "${released_after} + 1")
    else()
      math(EXPR released_before "${released_before} + 1")
    endif()
  endif()
endforeach()
if(NOT holding OR NOT released_before EQUAL 0 OR NOT released_after EQUAL 1)
  message(FATAL_ERROR "the trickster's walk released its effects ${released_before} time(s) while the fight ran "
                      "and ${released_after} time(s) once it was decided (effect held: ${holding})")
endif()

# Seed 3 (under seed 37 the blow-away's strike is now charged past half): a
# vanish strike let go before half its charge (no charge effect) blows the
# brawler away all the same; the finishing view is the spotlight (the screen
# ripple at the blow), not the vanish camera.
move_run(trickster_quick ${SRC}/intro_skip.pad 5500 SEED 3 CALLS ScreenRipple::Start
         --disc-file config/start_info.xml=${DISC}/config/start_info_trickster.xml)
file(STRINGS ${OUT}/trickster_quick.jsonl events
     REGEX "\"op\":\"(FighterAction::Change|BattleCameraManager::Start|BattleEffectManager::AttachFighterEffect|ScreenRipple::Start)\"")
set(charged 0)
set(blown -1)
set(view "")
foreach(line ${events})
  string(REGEX MATCH "\"frame\":([0-9]+)" m "${line}")
  set(frame ${CMAKE_MATCH_1})
  if(blown EQUAL -1)
    if(line MATCHES "${c}0,[0-9]+,16,")
      set(charged 0)
    elseif(line MATCHES "AttachFighterEffect\",\"args\":.0,3,")
      set(charged 1)
    elseif(line MATCHES "${c}1,[0-9]+,32,")
      set(blown ${frame})
      set(blown_charged ${charged})
    endif()
  elseif(frame EQUAL blown)
    if(line MATCHES "ScreenRipple::Start\",\"args\":.3,")
      set(view "${view}spotlight;")
    elseif(line MATCHES "BattleCameraManager::Start\",\"args\":.0,3,")
      set(view "${view}vanish camera;")
    endif()
  endif()
endforeach()
if(blown EQUAL -1 OR blown_charged OR NOT view STREQUAL "spotlight;")
  message(FATAL_ERROR "the quick vanish strike's blow-away (frame ${blown}, charged past half: ${blown_charged}) "
                      "was followed by: ${view}")
endif()
