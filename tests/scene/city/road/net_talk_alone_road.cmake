# Two town runners linked by the ad hoc transport; only one of them takes
# part in the street fight a talk in the network street started.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DTALKER=<0|1> -DTALKER_PAD=<file> -DSTANDER_PAD=<file>
#         -P net_talk_alone_road.cmake
#
# On network_street.sav runner TALKER (0 the host, 1 the guest) talks to the
# west vendor, whose crowd picks a fight, while the other runner stands in
# the east area and never joins the talk. The talker alone readies on the
# enemy-information page (a guest's page lists the host, who is not coming
# and is not waited for) and decides the fight with nobody else (its
# players: itself, 8): the session leaves it to the town, whose request is a
# fight for this machine alone. The talker fights it alone, without a word
# to the partner or any input exchanged, knocks the crowd (803, 600 health)
# out, is paid and enters the network town again, where it meets the
# partner. The partner plays on in its town the whole time: no fight,
# nothing paid, its battle set-up untouched. Both exit 0.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
road_require(net_talk_alone_road.cmake HOSTCORE DISC OUT TALKER TALKER_PAD STANDER_PAD)
if(NOT TALKER MATCHES "^[01]$")
  message(FATAL_ERROR "net_talk_alone_road.cmake: TALKER is runner 0 or 1, not ${TALKER}")
endif()
math(EXPR partner "1 - ${TALKER}")
set(t ${TALKER})
set(p ${partner})
set(pad${t} ${TALKER_PAD})
set(pad${p} ${STANDER_PAD})
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
set(frames 2000)

set(common --disc ${DISC} --scene 1 --frames ${frames} --seed 7 --load ${DISC}/prepared/network_street.sav)
road_run_linked(alone RECORDS TIMEOUT 150
  CALLS NetSession::SendRequest,NetBattleControl::PrepareTownFight,AdhocSendMessage,AdhocSession::StartExchange
  RUNNER0 ${common} --pad ${pad0} RUNNER1 ${common} --pad ${pad1})
if(NOT out${t} MATCHES "^scene 1 \\(city\\) args 0 0 0\nscene 2 \\(battle\\) args 4001 0 0\nscene 1 \\(city\\) args 0 0 0\nend: ${frames} frames, 3 scenes")
  message(FATAL_ERROR "runner ${t} did not go from the town to the fight and back:\n${out${t}}\n${console}")
endif()
if(NOT out${p} MATCHES "^scene 1 \\(city\\) args 0 0 0\nend: ${frames} frames, 1 scenes")
  message(FATAL_ERROR "runner ${p} did not stay in its town:\n${out${p}}\n${console}")
endif()
if(console MATCHES "left the link|was lost")
  message(FATAL_ERROR "a runner lost its partner:\n${console}")
endif()

set(shared "AdhocSendMessage|AdhocSession::StartExchange|BattlePadInput::Exchanged|NetSession::(TakeDecidedFight|TakeTownFight|FightHeld|FightFrom)|NetBattleControl::PrepareTownFight")
# The talker: the fight decided by itself alone (players 8), left to the
# town, won by knockout alone and the network town entered again, where the
# partner is met (its companion added) anew.
file(STRINGS ${OUT}/alone_${t}.jsonl events REGEX
  "\"op\":\"(CityState::Enter|CompanionManager::AddNetworkPeer|NetSession::SendRequest|BattleFlow::Result|${shared})\"")
road_expect_in_order(events "runner ${t}'s"
  "\"frame\":0,\"op\":\"CityState::Enter\",\"args\":\\[1\\]"
  "\"op\":\"NetSession::SendRequest\",\"args\":\\[2,8\\]"
  "\"op\":\"BattleFlow::Result\",\"args\":\\[\"won\",\"knockout\"\\]"
  "\"op\":\"CityState::Enter\",\"args\":\\[1\\]"
  "\"op\":\"CompanionManager::AddNetworkPeer\"")
road_expect_count(events "\"op\":\"(${shared})\"" 0 "shared-fight events of runner ${t}")
# Its opponent, alone in slot 1, knocked out.
file(STRINGS ${OUT}/alone_${t}.jsonl down LIMIT_COUNT 1
     REGEX "\"op\":\"BattleFighterManager::FighterState\",\"args\":\\[1,[0-9]+,0,")
file(STRINGS ${OUT}/alone_${t}.jsonl third LIMIT_COUNT 1
     REGEX "\"op\":\"BattleFighterManager::FighterState\",\"args\":\\[[23],")
if(NOT down OR third)
  message(FATAL_ERROR "runner ${t}'s fight was not its player against one opponent, knocked out: ${down} / ${third}")
endif()

# The partner: its town the whole run, asked nothing, no fight.
file(STRINGS ${OUT}/alone_${p}.jsonl events REGEX
  "\"op\":\"(NetSession::(SendRequest|RequestFrom)|OverlayLoader::ConstructScene|${shared})\"")
road_expect_count(events "." 1 "scenes, requests and fight events of runner ${p}")
road_expect_in_order(events "runner ${p}'s"
  "\"frame\":0,\"op\":\"OverlayLoader::ConstructScene\",\"args\":\\[\"SceneCity\"\\]")

# What each wrote back. The talker: the vendor's fight (4001, the crowd 803
# with 600 health) set up for this machine alone (the town's request,
# offline), paid for the win; the network's challenge result untouched.
# The partner: no fight set up or fought, nothing paid.
foreach(runner 0 1)
  file(READ ${OUT}/alone_${runner}.json records${runner})
  set(values_${runner} "")
  foreach(path "NetState;own_player" "PlayerData;money" "NetState;challenge_result" "BattleSetup;current_battle"
               "BattleSetup;offline" "BattleSetup;fighter_count" "BattleSetup;fighter_ids;0"
               "BattleSetup;fighter_health;0" "PlayerData;track_exp")
    string(JSON value ERROR_VARIABLE none GET "${records${runner}}" ${path})
    list(APPEND values_${runner} "${value}")
  endforeach()
endforeach()
list(GET values_${t} 1 money)
if(NOT values_${t} MATCHES "^${t};[0-9]+;0;4001;1;2;803;600;[1-9][0-9]*$" OR NOT money GREATER 250000)
  message(FATAL_ERROR "runner ${t} did not write back its won fight alone: ${values_${t}}")
endif()
if(NOT values_${p} MATCHES "^${p};250000;0;0;0;0;[^;]*;[^;]*;0$")
  message(FATAL_ERROR "runner ${p} did not keep its own state: ${values_${p}}")
endif()
