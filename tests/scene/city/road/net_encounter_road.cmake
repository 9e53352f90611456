# Two town runners linked by the ad hoc transport meet a street encounter in
# the network street, fight it together and come back to the network town.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPAD=<file> [-DLATE=<id> -DSKEW=<frames>]
#         -P net_encounter_road.cmake
#
# Both open the network street (scene 1) on the prepared network encounter
# (story chapter 1, the network mission's encounters on with the patrolling
# enemy 805) over the link (ids 0 and 1). The mission lets its enemy out in
# the session host's town (runner 0) as the street is entered, at the
# street's encounter point; it walks up to runner 0's player and touches it:
# the network request for the street fight 4001, and the fight goes to the
# session. Runner 0's session takes it, tells runner 1's, and both set the
# same ad hoc fight up: the two players side by side against the enemy met
# in the town, with its own health. Both exchange every frame's input, knock
# it out on the same exchanged
# frame, and the fight's end hands back to the network mode: both enter the
# network town again. Both runners' exchanged input and shared records agree.
# With SKEW, runner LATE (1 when not given) taps through the result screen
# SKEW frames after the other, which waits for it in its town. Back in the
# street, the mission lets its enemy out again; when it touches runner 0's
# player before a late runner 1 is back (SKEW 300), runner 0's session holds
# that fight until runner 1's town is there to be told of it, and both go
# into it together.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
road_require(net_encounter_road.cmake HOSTCORE DISC OUT PAD)
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

set(pad0 ${PAD})
set(pad1 ${PAD})
set(frames 2000)
# Late from the first tap on the result screen on.
road_late_runner(pad0 pad1 FROM 1636)
if(SKEW)
  math(EXPR frames "${frames} + ${SKEW}")
endif()
set(common --disc ${DISC} --scene 1 --frames ${frames} --seed 7 --load ${DISC}/prepared/network_encounter.sav)
road_run_linked(encounter RECORDS
  CALLS NetMission::ChooseEncounter,EnemyTable::Find,BattleRequest::Setup,SceneManager::BeginLoading,NetCityLink::StartBattleWith,NetBattleControl::PrepareTownFight
  RUNNER0 ${common} --pad ${pad0} RUNNER1 ${common} --pad ${pad1})
foreach(runner 0 1)
  if(NOT out${runner} MATCHES "^scene 1 \\(city\\) args 0 0 0\nscene 2 \\(battle\\) args 0 0 0\nscene 1 \\(city\\) args 0 0 0\n(scene 2 \\(battle\\) args 0 0 0\n)?end: ${frames} frames, [34] scenes")
    message(FATAL_ERROR "runner ${runner} did not go from the town to the fight and back:\n${out${runner}}")
  endif()
  string(REGEX MATCHALL "scene [0-9]+ [^\n]*" went${runner} "${out${runner}}")
endforeach()
if(NOT went0 STREQUAL went1)
  message(FATAL_ERROR "the runners went different ways:\n${out0}\n${out1}")
endif()
# The second meeting, on time or held for the late runner: both fight it.
list(LENGTH went0 scene_count)
if(scene_count EQUAL 4)
  file(STRINGS ${OUT}/encounter_0.jsonl second REGEX "\"op\":\"(CityState::Enter|NetSession::(FightHeld|TakeTownFight))\"")
  list(SUBLIST second 2 -1 second)
  set(took "\"op\":\"NetSession::TakeTownFight\",\"args\":\\[805,4001\\]")
  if(SKEW GREATER_EQUAL 300)
    road_expect_in_order(second "runner 0's second meeting" "\"op\":\"NetSession::FightHeld\",\"args\":\\[1,805,4001\\]" "${took}")
  else()
    road_expect_in_order(second "runner 0's second meeting" "${took}")
  endif()
endif()

# Runner 0 meets the mission's enemy and hands its fight to the session;
# runner 1 meets none and takes the fight runner 0's session told it of.
# Both win by knockout and enter the network town (kind 1) again.
set(watched "CityState::Enter|NetMission::ChooseEncounter|EnemyTable::Find|EnemyAiBase::StartBattle|BattleRequest::Setup|SceneManager::BeginLoading|NetCityLink::StartBattleWith|NetSession::(TakeTownFight|FightFrom)|NetBattleControl::PrepareTownFight|BattleFlow::Result")
file(STRINGS ${OUT}/encounter_0.jsonl events REGEX "\"op\":\"(${watched})\"")
road_expect_in_order(events "runner 0's"
  "\"frame\":0,\"op\":\"CityState::Enter\",\"args\":\\[1\\]"
  "\"op\":\"NetMission::ChooseEncounter\",\"args\":\\[\"#[0-9]+\",13,1\\]"
  "\"op\":\"EnemyTable::Find\",\"args\":\\[805\\]"
  "\"op\":\"EnemyAiBase::StartBattle\",\"args\":\\[0,-?[0-9]+,4001,805,160\\]"
  "\"op\":\"BattleRequest::Setup\",\"args\":\\[4001,[-0-9.,]+,0,0\\]"
  "\"op\":\"SceneManager::BeginLoading\""
  "\"op\":\"NetCityLink::StartBattleWith\",\"args\":\\[\"#[0-9]+\",805\\]"
  "\"op\":\"NetSession::TakeTownFight\",\"args\":\\[805,4001\\]"
  "\"op\":\"NetBattleControl::PrepareTownFight\",\"args\":\\[4001,805\\]"
  "\"op\":\"BattleFlow::Result\",\"args\":\\[\"won\",\"knockout\"\\]"
  "\"op\":\"CityState::Enter\",\"args\":\\[1\\]")
file(STRINGS ${OUT}/encounter_1.jsonl events REGEX "\"op\":\"(${watched})\"")
road_expect_in_order(events "runner 1's"
  "\"frame\":0,\"op\":\"CityState::Enter\",\"args\":\\[1\\]"
  "\"op\":\"NetSession::FightFrom\",\"args\":\\[0,805,4001\\]"
  "\"op\":\"NetSession::TakeTownFight\",\"args\":\\[805,4001\\]"
  "\"op\":\"NetBattleControl::PrepareTownFight\",\"args\":\\[4001,805\\]"
  "\"op\":\"BattleFlow::Result\",\"args\":\\[\"won\",\"knockout\"\\]"
  "\"op\":\"CityState::Enter\",\"args\":\\[1\\]")
foreach(e ${events})
  if(e MATCHES "EnemyAiBase::StartBattle|NetCityLink::StartBattleWith")
    message(FATAL_ERROR "runner 1 met an enemy of its own: ${e}")
  endif()
endforeach()

# On both, the opponent (slot 2) enters the fight with the enemy's 600
# health and is knocked out at 0.
foreach(runner 0 1)
  road_expect_opponent_down(${OUT}/encounter_${runner}.jsonl ${runner})
endforeach()

# The fight ran in lockstep: the input both exchanged, frame by frame, up to
# its end (each machine's result screen then shows its own player's bonuses
# for as long as they take).
road_expect_fight_lockstep(${OUT}/encounter_0.jsonl ${OUT}/encounter_1.jsonl ${OUT}/fight)

# What both wrote back: the same fight (4001 against 805 of group 160), won
# (the network result 1) by the two players; each its own player number.
# The fighters that fought: the two players (101, 102) and the enemy met in
# the town (805) with a street enemy's 600 health.
foreach(runner 0 1)
  file(READ ${OUT}/encounter_${runner}.json records${runner})
  string(JSON own GET "${records${runner}}" NetState own_player)
  if(NOT own EQUAL runner)
    message(FATAL_ERROR "runner ${runner} wrote back player ${own}")
  endif()
  set(shared_${runner} "")
  foreach(path "BattleSetup;battle_id" "BattleSetup;enemy_group" "BattleSetup;enemy_ids;0" "BattleSetup;approach"
               "NetState;challenge_result" "NetState;player_count" "BattleSetup;fighter_count"
               "BattleSetup;fighter_ids;0" "BattleSetup;fighter_ids;1" "BattleSetup;fighter_ids;2"
               "BattleSetup;fighter_health;2")
    string(JSON value ERROR_VARIABLE none GET "${records${runner}}" ${path})
    list(APPEND shared_${runner} "${value}")
  endforeach()
endforeach()
if(NOT shared_0 STREQUAL "4001;160;805;0;1;2;3;101;102;805;600" OR NOT shared_1 STREQUAL shared_0)
  message(FATAL_ERROR "the runners' records differ or are not the fight won: ${shared_0} / ${shared_1}")
endif()
