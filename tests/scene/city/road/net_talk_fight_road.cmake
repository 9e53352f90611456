# Two town runners linked by the ad hoc transport fight the street fight a
# talk in the network street started, side by side, and come back to the
# network town.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DSAVE=<prepared save> -DARG=<battle argument>
#         -DPAD=<file> -DPAD1=<file> [-DLOSE=1] [-DLATE=<id> -DSKEW=<frames>] -P net_talk_fight_road.cmake
#
# The runners play the linked town's roads (net_town_road.cmake on
# network_street.sav, net_rendezvous_road.cmake on network_rendezvous.sav)
# past their request for the battle: runner 0 talks to the west vendor's
# place, runner 1 joins the talk, the script queues the battle (ARG: 4001
# for the vendor's talk, 0 for the rendezvous' network battle command) and
# the way back, each readies its player on the enemy-information page and
# decides the fight with the other player. Each session takes the decided
# fight and sets it up for both machines: the two players (101, 102) against
# the vendor's crowd (803, 600 health). Both exchange every frame's input,
# knock it out on the same exchanged frame, are paid and enter the network
# town again. With LOSE, neither player strikes a blow: the crowd knocks
# both out, nobody is paid, and the ladder's word is a loss (2) on both.
# With SKEW, runner LATE (1 when not given) taps through the result screen
# SKEW frames after the other.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
road_require(net_talk_fight_road.cmake HOSTCORE DISC OUT SAVE ARG PAD PAD1)
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
set(frames 1600)
set(outcome "won")
set(result 1)
if(LOSE)
  # The pads' fight lines hold nothing down instead of SQUARE.
  foreach(id "" 1)
    file(READ ${PAD${id}} pad)
    string(REPLACE " 0x8000" " 0x0000" pad "${pad}")
    file(WRITE ${OUT}/still${id}.pad "${pad}")
    set(PAD${id} ${OUT}/still${id}.pad)
  endforeach()
  set(frames 3400)
  set(outcome "lost")
  set(result 2)
endif()
road_late_runner(PAD PAD1 AFTER "BattleFlow::Result")
if(SKEW)
  math(EXPR frames "${frames} + ${SKEW}")
endif()

set(common --disc ${DISC} --scene 1 --frames ${frames} --seed 7 --load ${DISC}/prepared/${SAVE})
road_run_linked(fight RECORDS TIMEOUT 150
  CALLS NetSession::SendRequest,NetBattleControl::PrepareTownFight
  RUNNER0 ${common} --pad ${PAD} RUNNER1 ${common} --pad ${PAD1})
foreach(runner 0 1)
  if(NOT out${runner} MATCHES "^scene 1 \\(city\\) args 0 0 0\nscene 2 \\(battle\\) args ${ARG} 0 0\nscene 1 \\(city\\) args 0 0 0\nend: ${frames} frames, 3 scenes")
    message(FATAL_ERROR "runner ${runner} did not go from the town to the fight and back:\n${out${runner}}\n${console}")
  endif()
endforeach()

# On each side: the fight decided with the other player (players 1 and 4),
# taken by the session and set up for both machines, won (lost) by
# knockout, and the network town (kind 1) entered again.
foreach(runner 0 1)
  file(STRINGS ${OUT}/fight_${runner}.jsonl events REGEX
    "\"op\":\"(CityState::Enter|NetSession::(SendRequest|TakeDecidedFight|TakeTownFight)|NetBattleControl::PrepareTownFight|BattleFlow::Result)\"")
  road_expect_in_order(events "runner ${runner}'s"
    "\"frame\":0,\"op\":\"CityState::Enter\",\"args\":\\[1\\]"
    "\"op\":\"NetSession::SendRequest\",\"args\":\\[2,9\\]"
    "\"op\":\"NetSession::TakeDecidedFight\",\"args\":\\[803,4001\\]"
    "\"op\":\"NetBattleControl::PrepareTownFight\",\"args\":\\[4001,803\\]"
    "\"op\":\"BattleFlow::Result\",\"args\":\\[\"${outcome}\",\"knockout\"\\]"
    "\"op\":\"CityState::Enter\",\"args\":\\[1\\]")
  road_expect_count(events "NetSession::(TakeDecidedFight|TakeTownFight)" 1 "fights taken by runner ${runner}'s session")
endforeach()

# On both, the opponent (slot 2) enters the fight with the crowd's 600
# health and is knocked out at 0.
# Lost: both players (slots 0 and 1) are knocked out at 0 on both.
foreach(runner 0 1)
  if(NOT LOSE)
    break()
  endif()
  foreach(slot 0 1)
    file(STRINGS ${OUT}/fight_${runner}.jsonl down LIMIT_COUNT 1
         REGEX "\"op\":\"BattleFighterManager::FighterState\",\"args\":\\[${slot},[0-9]+,0,")
    if(NOT down)
      message(FATAL_ERROR "runner ${runner}'s player in slot ${slot} was not knocked out")
    endif()
  endforeach()
endforeach()
if(NOT LOSE)
  foreach(runner 0 1)
    road_expect_opponent_down(${OUT}/fight_${runner}.jsonl ${runner})
  endforeach()
endif()

# The fight ran in lockstep: the input both exchanged, frame by frame, up to
# its end.
road_expect_fight_lockstep(${OUT}/fight_0.jsonl ${OUT}/fight_1.jsonl ${OUT}/exchanged)

# What both wrote back: the same fight (4001 against 803), won (the network
# result 1; lost: 2) by the two players (101, 102) against the crowd's 803
# with 600 health; each its own player number, each paid for a won fight.
foreach(runner 0 1)
  file(READ ${OUT}/fight_${runner}.json records${runner})
  string(JSON own GET "${records${runner}}" NetState own_player)
  string(JSON money GET "${records${runner}}" PlayerData money)
  if(NOT own EQUAL runner OR (LOSE AND NOT money EQUAL 250000) OR (NOT LOSE AND NOT money GREATER 250000))
    message(FATAL_ERROR "runner ${runner} wrote back player ${own} with money ${money} (250000 before the fight)")
  endif()
  set(shared_${runner} "")
  foreach(path "BattleSetup;battle_id" "BattleSetup;enemy_ids;0" "NetState;challenge_result" "NetState;player_count"
               "BattleSetup;fighter_count" "BattleSetup;fighter_ids;0" "BattleSetup;fighter_ids;1"
               "BattleSetup;fighter_ids;2" "BattleSetup;fighter_health;2")
    string(JSON value ERROR_VARIABLE none GET "${records${runner}}" ${path})
    list(APPEND shared_${runner} "${value}")
  endforeach()
endforeach()
if(NOT shared_0 STREQUAL "4001;803;${result};2;3;101;102;803;600" OR NOT shared_1 STREQUAL shared_0)
  message(FATAL_ERROR "the runners' records differ or are not the fight ${outcome}: ${shared_0} / ${shared_1}")
endif()
