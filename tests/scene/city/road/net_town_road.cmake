# Two town runners linked by the ad hoc transport meet in the network street
# and take on one street fight together.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPAD=<file> -DPAD1=<file>
#         [-DLATE=<id> -DSKEW=<frames>] -P net_town_road.cmake
#
# Both open the network street (scene 1) on the prepared network evening
# over the link (ids 0 and 1). Each town makes the other's character on its
# first state record (companion slot 0, id 1000 + the peer's member number)
# and replays it. Runner 1 runs north-west into the street's west area and
# stands; runner 0 walks to the west vendor there and talks to it: on this
# evening its talk picks the street fight 4001. Runner 1 sees runner 0's
# published script trigger and joins it (the same event, so the same fight). Both scripts end with the battle queued; each
# town opens its enemy-information page with both players taking part
# (mask 3), the players ready themselves with circle, each page waits for the
# other's published state, closes, and each player decides the fight with
# the other: each session takes the decided fight and sets the set-up's
# battle up for both machines before the screen is handed over to the
# battle. The runs stop at the request for scene 2 and write back what they
# agreed (net_talk_fight_road.cmake plays the fight on).
# With SKEW, runner LATE (1 when not given) readies its player on the
# enemy-information page SKEW frames later: the other's page waits for it.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
road_require(net_town_road.cmake HOSTCORE DISC OUT PAD PAD1)
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
set(frames 900)
road_late_runner(PAD PAD1 FROM 240)
if(SKEW)
  math(EXPR frames "${SKEW} + 900")
endif()

set(common --disc ${DISC} --scene 1 --frames ${frames} --seed 7 --stop-at 2 --load ${DISC}/prepared/network_street.sav)
road_run_linked(town RECORDS TIMEOUT 120
  CALLS NetSession::PublishMask,NetSession::SendRequest,NetBattleControl::PrepareTownFight,Screen::PostValue,SceneManager::EndScene,Figure::SetPosition
  RUNNER0 ${common} --pad ${PAD} RUNNER1 ${common} --pad ${PAD1})
foreach(out "${out0}" "${out1}")
  if(NOT out MATCHES "scene 2 args 4001 0 0: the run stops here" OR
     NOT out MATCHES "stopped at the request for scene 2 \\(--stop-at\\)\npending: 1 \\(0 0 0\\)" OR out MATCHES "error:")
    message(FATAL_ERROR "a runner did not hand the town over to the street fight 4001:\n${out}\n${console}")
  endif()
endforeach()

# Each made the other's character once, in slot 0, in frame 1: the link
# steps the runners, so each frame sees the other's record of the frame
# before, however the machine's load paces the two.
foreach(pair "0;1001" "1;1000")
  list(GET pair 0 runner)
  list(GET pair 1 id)
  file(STRINGS ${OUT}/town_${runner}.jsonl made REGEX "\"op\":\"CompanionManager::AddNetworkPeer\"")
  if(NOT made MATCHES "^[^;]*\"frame\":1,[^;]*\"args\":\\[0,${id}\\][^;]*$")
    message(FATAL_ERROR "runner ${runner} did not make its peer ${id} once, in frame 1:\n${made}")
  endif()
endforeach()

# Runner 1 joined runner 0's talk once (the vendor's event west_vendor,
# 1822101793), and runner 0's session heard of it (request 4 from member 1).
file(STRINGS ${OUT}/town_1.jsonl joined REGEX "\"op\":\"PlayerCtrlPc::JoinTrigger\"")
if(NOT joined MATCHES "^[^;]*\"args\":\\[0,1822101793\\][^;]*$")
  message(FATAL_ERROR "runner 1 did not join runner 0's talk once:\n${joined}")
endif()
file(STRINGS ${OUT}/town_0.jsonl told REGEX "\"op\":\"NetSession::RequestFrom\",\"args\":\\[1,4\\]")
if(NOT told)
  message(FATAL_ERROR "runner 0's session was not told that runner 1 joined")
endif()

# On each side: the page took both players (mask 3) as the encounter mode
# opened it, prepared, waited for the other's readiness, closed, decided the
# fight with the other player (players 1 and 4), whose session took it, and
# handed the screen over.
foreach(runner 0 1)
  file(STRINGS ${OUT}/town_${runner}.jsonl events REGEX
    "\"op\":\"(CityState::Mode|CDossierNet::State|NetSession::(PublishMask|SendRequest|TakeDecidedFight)|NetBattleControl::PrepareTownFight|Screen::PostValue|SceneManager::EndScene)\"")
  road_expect_in_order(events "runner ${runner}'s"
    "\"op\":\"NetSession::PublishMask\",\"args\":\\[3\\]"
    "\"op\":\"CityState::Mode\",\"args\":\\[5\\]"
    "\"op\":\"CDossierNet::State\",\"args\":\\[5\\]"
    "\"op\":\"CDossierNet::State\",\"args\":\\[6\\]"
    "\"op\":\"CDossierNet::State\",\"args\":\\[7\\]"
    "\"op\":\"NetSession::SendRequest\",\"args\":\\[2,9\\]"
    "\"op\":\"NetSession::TakeDecidedFight\",\"args\":\\[803,4001\\]"
    "\"op\":\"NetBattleControl::PrepareTownFight\",\"args\":\\[4001,803\\]"
    "\"op\":\"Screen::PostValue\",\"args\":\\[1\\]"
    "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]")
endforeach()

# What each wrote back: its own player number, the agreed fight 4001 as a
# network request of its own number, for both machines (not offline); the
# enemies are the vendor's (record id 803) on both.
file(READ ${OUT}/town_0.json records0)
file(READ ${OUT}/town_1.json records1)
foreach(runner 0 1)
  string(JSON own GET "${records${runner}}" NetState own_player)
  string(JSON battle GET "${records${runner}}" BattleSetup battle_id)
  string(JSON network GET "${records${runner}}" BattleSetup network_id)
  string(JSON offline GET "${records${runner}}" BattleSetup offline)
  if(NOT own EQUAL runner OR NOT battle EQUAL 4001 OR NOT network EQUAL runner OR NOT offline EQUAL 0)
    message(FATAL_ERROR "runner ${runner} wrote back player ${own}, battle ${battle}, network id ${network}, "
                        "offline ${offline}: not its own fight 4001 over the network")
  endif()
endforeach()
foreach(runner 0 1)
  string(JSON enemy ERROR_VARIABLE none GET "${records${runner}}" BattleSetup enemy_ids 0)
  if(NOT enemy EQUAL 803)
    message(FATAL_ERROR "runner ${runner}'s fight is not against the vendor's crowd (803): ${enemy}")
  endif()
endforeach()

# Where they stood: runner 0 at the vendor, runner 1 in the west area, clear
# of runner 0's way.
string(JSON x0 GET "${records0}" PlayerData town_position 0)
string(JSON z0 GET "${records0}" PlayerData town_position 2)
string(JSON x1 GET "${records1}" PlayerData town_position 0)
string(JSON z1 GET "${records1}" PlayerData town_position 2)
if(NOT x0 LESS -80 OR NOT x1 LESS 0 OR NOT x1 GREATER -60)
  message(FATAL_ERROR "runner 0 should stand at the vendor and runner 1 in the west area: ${x0}, ${x1}")
endif()

# The whole units of a coordinate ("-114.70" -> "-114").
function(whole value out)
  string(REGEX REPLACE "\\..*" "" w "${value}")
  set(${out} "${w}" PARENT_SCOPE)
endfunction()
# Once its page is waiting for the other (state 6), each runner shows a
# character where the other's player stood as that one wrote it back (the
# replay, at the record's 0.1 units). Both still run then: the one that
# reaches the battle first leaves the session, and the other stops showing it.
foreach(pair "1;${x0};${z0}" "0;${x1};${z1}")
  list(GET pair 0 runner)
  list(GET pair 1 x)
  list(GET pair 2 z)
  whole(${x} wx)
  whole(${z} wz)
  file(STRINGS ${OUT}/town_${runner}.jsonl waiting REGEX "\"op\":\"CDossierNet::State\",\"args\":\\[6\\]")
  string(REGEX MATCH "\"frame\":[0-9]+" at "${waiting}")
  file(STRINGS ${OUT}/town_${runner}.jsonl shown REGEX "${at},\"op\":\"Figure::SetPosition\"")
  if(NOT shown MATCHES "\"args\":\\[\"#[0-9]+\",${wx}(\\.[0-9]+)?,[0-9.]+,${wz}(\\.[0-9]+)?\\]")
    message(FATAL_ERROR "runner ${runner} does not show its peer at (${x}, ${z}):\n${shown}")
  endif()
endforeach()
