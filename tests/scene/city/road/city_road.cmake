# The sample disc's town road, checked by where it leads.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -P city_road.cmake
#
# The town is opened with its main opening script (SEQ_MAIN "main_opening"
# at label "start"); the script meets a street enemy (the battle request),
# queues the battle and the way back and ends: the town passes to mode 5,
# its enemy information panel hands over to the battle, the battle is fought
# to its time limit and the town is entered again, where it runs free roam
# (mode 0) without the opening script. Two runs write the same trace.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
foreach(v HOSTCORE DISC OUT)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "city_road.cmake: -D${v}= is required")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})

# main_opening = 0x33952E87, start = 0x652B04DF
function(run_road trace)
  execute_process(COMMAND ${HOSTCORE} --disc ${DISC} --scene 1 0x33952E87 0x652B04DF --frames 1300
                          --trace ${trace}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE console)
  set(rc ${rc} PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
  set(console "${console}" PARENT_SCOPE)
endfunction()

# The same road twice writes the same trace, byte for byte.
run_road(${OUT}/city_road_again.jsonl)
run_road(${OUT}/city_road.jsonl)
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/city_road.jsonl ${OUT}/city_road_again.jsonl
  RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "two runs of the town road wrote different traces: ${OUT}/city_road.jsonl, "
                      "${OUT}/city_road_again.jsonl")
endif()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "hostcore exited with ${rc}:\n${out}\n${console}")
endif()
if(out MATCHES "error:" OR console MATCHES "err!!|error:")
  message(FATAL_ERROR "the run reported a fault:\n${out}\n${console}")
endif()
if(NOT out MATCHES "scene 1 \\(city\\) args 865414791 1697318111 0\nscene 2 \\(battle\\) args 100 0 0\nscene 1 \\(city\\) args 0 0 0\nend: 1300 frames, 3 scenes")
  message(FATAL_ERROR "the road did not lead from the town to the battle and back:\n${out}")
endif()

# The town's modes, the requests made and the hand-over, in the order they came.
file(STRINGS ${OUT}/city_road.jsonl events REGEX
  "\"op\":\"(CityState::(Enter|Leave|Mode|RequestMode)|CitySequenceManager::[A-Za-z]+|BattleRequest::Setup|SceneManager::(AppendScene|EndScene|PushScene|ClearScenes)|DossierPanel::StartEncounter|BattleFlow::Result)\"")
set(expected
  "\"op\":\"CityState::Enter\",\"args\":\\[0\\]"
  "\"op\":\"CitySequenceManager::Start\",\"args\":\\[865414791,1697318111\\]"
  "\"op\":\"CityState::Mode\",\"args\":\\[0\\]"
  "\"op\":\"BattleRequest::Setup\",\"args\":\\[100,0,2001,0\\]"
  "\"op\":\"SceneManager::AppendScene\",\"args\":\\[2,100,0,0\\]"
  "\"op\":\"SceneManager::AppendScene\",\"args\":\\[1,0,0,0\\]"
  "\"op\":\"CitySequenceManager::End\",\"args\":\\[865414791\\]"
  "\"op\":\"CityState::RequestMode\",\"args\":\\[5\\]"
  "\"op\":\"DossierPanel::StartEncounter\",\"args\":\\[null,0\\]"
  "\"op\":\"CityState::Mode\",\"args\":\\[5\\]"
  "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]"
  "\"op\":\"CityState::Leave\",\"args\":\\[0\\]"
  "\"op\":\"BattleFlow::Result\""
  "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]"
  "\"op\":\"CityState::Enter\",\"args\":\\[0\\]"
  "\"op\":\"CityState::Mode\",\"args\":\\[0\\]")
road_expect_in_order(events "the town's" ${expected})

# The opening script runs once: the second visit starts no script and the
# town requests nothing but free roam.
set(starts 0)
set(modes "")
foreach(line ${events})
  if(line MATCHES "CitySequenceManager::Start")
    math(EXPR starts "${starts} + 1")
  endif()
  if(line MATCHES "\"op\":\"CityState::Mode\",\"args\":\\[([0-9]+)\\]")
    list(APPEND modes ${CMAKE_MATCH_1})
  endif()
endforeach()
if(NOT starts EQUAL 1)
  message(FATAL_ERROR "the opening script was started ${starts} times")
endif()
if(NOT modes STREQUAL "0;5;0")
  message(FATAL_ERROR "the town passed the modes ${modes}, not 0, 5 and (after the battle) 0")
endif()

# The town's world on the first visit: entering applies the street's place
# ("Place_vesmor_000.plce": the player at its last start record, (40, 20,
# 30)), the player's camera area (map angle 13, a fixed camera) goes into the
# city record, its map pack is queued from the district's archive and
# installed a frame later, the camera's eye is the area's, and the collision
# of the pack puts the player on the ground at height 2.
file(STRINGS ${OUT}/city_road.jsonl world REGEX
  "\"op\":\"(CityState::(Enter|Leave)|CityState::SetCameraArea|ResourceManager::(SetArchive|QueueFile)|Stage::(Load|Update)|Figure::SetPosition|BgCollision::Query)\"")
set(first_visit "")
foreach(line ${world})
  if(line MATCHES "CityState::Leave")
    break()
  endif()
  list(APPEND first_visit "${line}")
endforeach()
road_expect_in_order(first_visit "the town world's"
  "\"op\":\"CityState::Enter\""
  "\"op\":\"CityState::SetCameraArea\",\"args\":\\[13\\]"
  "\"op\":\"Figure::SetPosition\",\"args\":\\[\"#[0-9]+\",40,20,30\\]"
  "\"op\":\"ResourceManager::SetArchive\",\"args\":\\[\"vesmor_prerender_pack.cpk\"\\]"
  "\"op\":\"ResourceManager::QueueFile\",\"args\":\\[\"map_vesmor_013_01.pack\"\\]"
  "\"op\":\"Stage::Load\",\"args\":\\[\"#[0-9]+\",0,1,13,.*\\]"
  "\"op\":\"Stage::Update\",\"args\":\\[\"#[0-9]+\",100,150,-300,.*\\]"
  "\"op\":\"BgCollision::Query\",\"args\":\\[\"#[0-9]+\",40,30,7,0,2\\]"
  "\"op\":\"Figure::SetPosition\",\"args\":\\[\"#[0-9]+\",40,2,30\\]")
# The area is entered once: the pack is not queued again while the player
# stays in it.
set(queued 0)
foreach(line ${first_visit})
  if(line MATCHES "map_vesmor_013_01.pack")
    math(EXPR queued "${queued} + 1")
  endif()
endforeach()
if(NOT queued EQUAL 1)
  message(FATAL_ERROR "the map pack of angle 13 was queued ${queued} times on the first visit")
endif()
