# The network street with three scripted peers (members 1 to 3, records
# written by town_peers from net_challenge_road.peers with the town's own
# recording): member 1 walks west along z = 70, member 2 stands 10 units
# north of the player and challenges it, member 3 stands aside.
#
#   cmake -DHOSTCORE=<exe> -DPEERS=<town_peers> -DDISC=<dir> -DOUT=<dir> -DSRC=<road dir> -P net_challenge_road.cmake
#
# Run 1: the player answers member 2's challenge with circle on the action
# prompt; member 1 is shown where it walked. Run 2 (the same peers): the
# player talks to the west vendor, whose crowd picks the street fight 4001;
# the enemy-information page counts down, the player readies itself, and the
# town requests the fight and hands the screen over.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
foreach(v HOSTCORE PEERS DISC OUT SRC)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "net_challenge_road.cmake: -D${v}= is required")
  endif()
endforeach()
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

execute_process(COMMAND ${PEERS} ${SRC}/net_challenge_road.peers ${OUT}/peers.txt 450 RESULT_VARIABLE code
                ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "town_peers failed: ${err}")
endif()
set(common --disc ${DISC} --scene 1 --seed 7 --load ${DISC}/prepared/network_street.sav --town-peers ${OUT}/peers.txt)

# --- run 1: the walk and the challenge ---
road_run(${HOSTCORE} ${common} --frames 160 --pad ${SRC}/net_challenge_road.pad --trace-events ${OUT}/challenge.jsonl
         --trace-calls NetSession::PublishPageState,NetSession::SendRequest,BattleRequest::SetBattle,BattleRequest::SetupShort,Screen::PostValue,SceneManager::EndScene,Figure::SetPosition)

# The three peers' characters were made once each, in slots 0 to 2.
file(STRINGS ${OUT}/challenge.jsonl made REGEX "\"op\":\"CompanionManager::AddNetworkPeer\"")
string(REGEX MATCHALL "\"args\":\\[[0-9]+,[0-9]+\\]" made "${made}")
if(NOT made STREQUAL "\"args\":[0,1001];\"args\":[1,1002];\"args\":[2,1003]")
  message(FATAL_ERROR "the three peers were not made once each: ${made}")
endif()

# The answer: circle on member 2's prompt sends request 3 to its slot (1)
# in the frame of the press, and only then.
file(STRINGS ${OUT}/challenge.jsonl answered REGEX "\"op\":\"NetSession::SendRequest\"")
if(NOT answered MATCHES "^{\"frame\":60,[^;]*\"args\":\\[3,1\\]}$")
  message(FATAL_ERROR "the player did not answer member 2's challenge once at frame 60:\n${answered}")
endif()

# Member 1's walk replayed: its character (the only one on z = 70) is shown
# from (30, 70) to (-10, 70), going west frame by frame, and halfway through
# the walk (frame 80, the script at x = 10) it is shown within the record's
# few frames of lag behind that.
file(STRINGS ${OUT}/challenge.jsonl shown REGEX "\"op\":\"Figure::SetPosition\",\"args\":\\[\"#[0-9]+\",[-0-9.]+,[0-9.]+,70\\]")
set(last 1000)
set(first "")
set(moves 0)
foreach(line ${shown})
  string(REGEX MATCH "\"frame\":([0-9]+)" _ "${line}")
  set(frame ${CMAKE_MATCH_1})
  string(REGEX MATCH ",(-?[0-9.]+),[0-9.]+,70\\]" _ "${line}")
  set(x ${CMAKE_MATCH_1})
  if(first STREQUAL "")
    set(first ${x})
  endif()
  if(x GREATER last)
    message(FATAL_ERROR "member 1 was shown going back east at frame ${frame}: ${last} -> ${x}")
  endif()
  if(x LESS last)
    math(EXPR moves "${moves} + 1")
  endif()
  if(frame EQUAL 80 AND (x GREATER 14 OR x LESS 10))
    message(FATAL_ERROR "member 1 was shown at x ${x} at frame 80, not just behind its walk's 10")
  endif()
  set(last ${x})
endforeach()
if(NOT first GREATER 29.5 OR NOT last LESS -9.5 OR moves LESS 100)
  message(FATAL_ERROR "member 1 was not shown walking from 30 to -10 (from ${first} to ${last}, ${moves} steps)")
endif()

# --- run 2: the street fight ---
road_run(${HOSTCORE} ${common} --frames 450 --stop-at 2 --pad ${SRC}/net_challenge_road_vendor.pad
         --trace-events ${OUT}/fight.jsonl --records-out ${OUT}/fight.json --trace-calls NetSession::PublishPageState,NetSession::SendRequest,BattleRequest::SetBattle,BattleRequest::SetupShort,Screen::PostValue,SceneManager::EndScene,Figure::SetPosition)
if(NOT out MATCHES "scene 2 args 4001 0 0: the run stops here")
  message(FATAL_ERROR "the town did not hand over to the street fight 4001:\n${out}")
endif()
file(STRINGS ${OUT}/fight.jsonl events REGEX
  "\"op\":\"(CityState::Mode|NetSession::(PublishPageState|SendRequest)|BattleRequest::(SetBattle|SetupShort)|Screen::PostValue|SceneManager::EndScene)\"")
road_expect_in_order(events "the town's"
  "\"op\":\"CityState::Mode\",\"args\":\\[5\\]"
  "\"op\":\"NetSession::PublishPageState\",\"args\":\\[3,60\\]"
  "\"op\":\"NetSession::PublishPageState\",\"args\":\\[3,59\\]"
  "\"op\":\"NetSession::PublishPageState\",\"args\":\\[3,58\\]"
  "\"op\":\"NetSession::PublishPageState\",\"args\":\\[5,60\\]"
  "\"op\":\"NetSession::PublishPageState\",\"args\":\\[5,59\\]"
  "\"op\":\"NetSession::PublishPageState\",\"args\":\\[6,[0-9]+\\]"
  "\"op\":\"NetSession::PublishPageState\",\"args\":\\[7,[0-9]+\\]"
  "\"op\":\"NetSession::SendRequest\",\"args\":\\[2,[0-9]+\\]"
  "\"op\":\"BattleRequest::SetBattle\",\"args\":\\[4001\\]"
  "\"op\":\"BattleRequest::SetupShort\",\"args\":\\[4001,[0-9,]+\\]"
  "\"op\":\"Screen::PostValue\",\"args\":\\[1\\]"
  "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]")
# The countdown only goes down within a state.
set(prev "")
foreach(line ${events})
  if(line MATCHES "PublishPageState\",\"args\":\\[([0-9]+),([0-9]+)\\]")
    set(now "${CMAKE_MATCH_1};${CMAKE_MATCH_2}")
    if(prev AND CMAKE_MATCH_1 EQUAL prevState AND CMAKE_MATCH_2 GREATER prevSeconds)
      message(FATAL_ERROR "the page's countdown went up in state ${CMAKE_MATCH_1}: ${prevSeconds} -> ${CMAKE_MATCH_2}")
    endif()
    set(prevState ${CMAKE_MATCH_1})
    set(prevSeconds ${CMAKE_MATCH_2})
    set(prev 1)
  endif()
endforeach()

# What the run wrote back: player 0's own network fight 4001, offline, the
# player at the vendor.
file(READ ${OUT}/fight.json records)
string(JSON own GET "${records}" NetState own_player)
string(JSON battle GET "${records}" BattleSetup battle_id)
string(JSON network GET "${records}" BattleSetup network_id)
string(JSON offline GET "${records}" BattleSetup offline)
string(JSON x GET "${records}" PlayerData town_position 0)
if(NOT own EQUAL 0 OR NOT battle EQUAL 4001 OR NOT network EQUAL 0 OR NOT offline EQUAL 1 OR NOT x LESS -80)
  message(FATAL_ERROR "run 2 wrote back player ${own}, battle ${battle}, network id ${network}, offline ${offline}, "
                      "x ${x}: not player 0's network street fight 4001 at the vendor")
endif()
