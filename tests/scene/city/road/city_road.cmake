# The sample disc's town road, checked by where it leads and what it wrote.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPAD=<file> -P city_road.cmake
#
# The town is opened with its main opening script (SEQ_MAIN "main_opening"
# at label "start", compiled by seqc) on the prepared evening in town, where
# a talk is under way (the city record's talk byte is 1): the player speaks
# up, the script's music plays in stream slot 3, the talk ends with result 2
# (which clears the talk byte), a street enemy
# picks a fight (the battle request) and the way back is queued with the
# monologue "csv_monologue" (SEQ_COMMON) to run. The town passes to mode 5,
# its enemy information panel hands over to the battle, the battle is fought
# to its time limit (a draw, written to the city record) and the town is
# entered again, where the monologue starts from its data section's label
# and the pad's one press skips it (cue 13); the town then runs free roam
# (mode 0). Two runs write the same trace.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
foreach(v HOSTCORE DISC OUT PAD)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "city_road.cmake: -D${v}= is required")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})

# main_opening = 0x33952E87, start = 0x652B04DF; csv_monologue = 0xE530CB69
# (-449787031 as the runner prints the request), its label thought = 0x0A7F32F2.
function(run_road trace records)
  execute_process(COMMAND ${HOSTCORE} --disc ${DISC} --scene 1 0x33952E87 0x652B04DF --frames 1300
                          --load ${DISC}/prepared/evening_in_town.sav --pad ${PAD} --trace ${trace}
                          --records-out ${records}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE console)
  set(rc ${rc} PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
  set(console "${console}" PARENT_SCOPE)
endfunction()

# The same road twice writes the same trace, byte for byte.
run_road(${OUT}/city_road_again.jsonl ${OUT}/city_road_again.json)
run_road(${OUT}/city_road.jsonl ${OUT}/city_road.json)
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
if(NOT out MATCHES "scene 1 \\(city\\) args 865414791 1697318111 0\nscene 2 \\(battle\\) args 100 0 0\nscene 1 \\(city\\) args -449787031 0 0\nend: 1300 frames, 3 scenes")
  message(FATAL_ERROR "the road did not lead from the town to the battle and back:\n${out}")
endif()

# The town's modes, the scripts' starts and ends, the listeners' effects,
# the ambience, the requests and the hand-over, in the order they came.
file(STRINGS ${OUT}/city_road.jsonl events REGEX
  "\"op\":\"(CityState::(Enter|Leave|Mode|RequestMode)|CitySequenceManager::[A-Za-z]+|CCitySequenceTalk::SceneRequest|StreamPlayer::PlaySlot|SequenceEngine::Skip|SePlayer::PlayCue|BattleRequest::Setup|SceneManager::(AppendScene|EndScene|PushScene|ClearScenes)|DossierPanel::StartEncounter|BattleFlow::Result)\"")
set(expected
  "\"frame\":0,\"op\":\"CityState::Enter\",\"args\":\\[0\\]"
  # the street's night ambience from entering (slot 0)
  "\"op\":\"StreamPlayer::PlaySlot\",\"args\":\\[0,120,0,0\\]"
  "\"frame\":0,\"op\":\"CitySequenceManager::Start\",\"args\":\\[865414791,1697318111\\]"
  # the next update tells the start listeners (the town's script mode) before the script runs
  "\"frame\":0,\"op\":\"CitySequenceManager::NotifyStart\",\"args\":\\[865414791\\]"
  "\"op\":\"CityState::RequestMode\",\"args\":\\[2\\]"
  # the script's BGM command: a new bank goes to slot 3 and plays
  "\"frame\":0,\"op\":\"StreamPlayer::PlaySlot\",\"args\":\\[3,120,0,0\\]"
  "\"op\":\"CityState::Mode\",\"args\":\\[2\\]"
  "\"frame\":30,\"op\":\"BattleRequest::Setup\",\"args\":\\[100,0,2001,0\\]"
  "\"frame\":30,\"op\":\"SceneManager::AppendScene\",\"args\":\\[2,100,0,0\\]"
  "\"frame\":30,\"op\":\"SceneManager::AppendScene\",\"args\":\\[1,-449787031,0,0\\]"
  # the engine ended in frame 30 (state 3); the talk task sorts the request
  # and the end listeners run in the next frame, told a scene change is pending
  "\"frame\":31,\"op\":\"CCitySequenceTalk::SceneRequest\",\"args\":\\[2,1,1,0\\]"
  "\"frame\":31,\"op\":\"CitySequenceManager::End\",\"args\":\\[865414791,1\\]"
  "\"frame\":31,\"op\":\"CityState::RequestMode\",\"args\":\\[5\\]"
  "\"op\":\"DossierPanel::StartEncounter\",\"args\":\\[null,0\\]"
  "\"op\":\"CityState::Mode\",\"args\":\\[5\\]"
  "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]"
  "\"op\":\"CityState::Leave\",\"args\":\\[0\\]"
  "\"op\":\"BattleFlow::Result\",\"args\":\\[\"draw\",\"time up\"\\]"
  "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]"
  "\"frame\":1073,\"op\":\"CityState::Enter\",\"args\":\\[0\\]"
  # the monologue starts at the label its data section names
  "\"frame\":1073,\"op\":\"CitySequenceManager::Start\",\"args\":\\[3845180265,176108274\\]"
  "\"frame\":1074,\"op\":\"CitySequenceManager::NotifyStart\",\"args\":\\[3845180265\\]"
  "\"op\":\"CityState::Mode\",\"args\":\\[2\\]"
  # the pad's press skips it, with cue 13 of the common sounds, once
  "\"frame\":1200,\"op\":\"SequenceEngine::Skip\",\"args\":\\[3845180265\\]"
  "\"frame\":1200,\"op\":\"SePlayer::PlayCue\",\"args\":\\[2932427639,13,0\\]"
  "\"frame\":1201,\"op\":\"CitySequenceManager::End\",\"args\":\\[3845180265,0\\]"
  "\"frame\":1201,\"op\":\"CityState::RequestMode\",\"args\":\\[0\\]"
  "\"op\":\"CityState::Mode\",\"args\":\\[0\\]")
road_expect_in_order(events "the town's" ${expected})

# Each visit starts its script once; the skip cue plays once; the monologue
# ("csv_monologue") starts without a change of the ambience: no stream slot
# is played between its start and its end.
set(starts 0)
set(cues 0)
set(modes "")
set(in_monologue OFF)
foreach(line ${events})
  if(line MATCHES "CitySequenceManager::Start")
    math(EXPR starts "${starts} + 1")
  endif()
  if(line MATCHES "SePlayer::PlayCue\",\"args\":\\[2932427639,13,")
    math(EXPR cues "${cues} + 1")
  endif()
  if(line MATCHES "CitySequenceManager::Start\",\"args\":\\[3845180265")
    set(in_monologue ON)
  elseif(line MATCHES "CitySequenceManager::End")
    set(in_monologue OFF)
  elseif(in_monologue AND line MATCHES "StreamPlayer::PlaySlot")
    message(FATAL_ERROR "the monologue changed the ambience: ${line}")
  endif()
  if(line MATCHES "\"op\":\"CityState::Mode\",\"args\":\\[([0-9]+)\\]")
    list(APPEND modes ${CMAKE_MATCH_1})
  endif()
endforeach()
if(NOT starts EQUAL 2 OR NOT cues EQUAL 1)
  message(FATAL_ERROR "${starts} script starts (not 2) and ${cues} skip cues (not 1)")
endif()
if(NOT modes STREQUAL "0;2;5;0;2;0")
  message(FATAL_ERROR "the town passed the modes ${modes}, not 0, 2, 5 and (after the battle) 0, 2, 0")
endif()

# What the road wrote back: the opening's talk result with the talk byte
# it cleared, and the battle's result for the town (0x20001: the fight was
# not won, a draw at the time limit).
file(READ ${OUT}/city_road.json records)
string(JSON talk_result GET "${records}" CityState talk_result)
string(JSON talk_byte GET "${records}" CityState talk_byte)
string(JSON battle_word GET "${records}" CityState words 20376)
if(NOT talk_result EQUAL 2 OR NOT talk_byte EQUAL 0 OR NOT battle_word EQUAL 131073)
  message(FATAL_ERROR "the city record reads talk result ${talk_result} (not 2), talk byte ${talk_byte} (not 0) "
                      "and battle result ${battle_word} (not 131073): ${OUT}/city_road.json")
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
