# The sample disc's script road: the town opened with its compiled opening
# script, checked by where it leads and what it wrote.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPAD=<file> -P script_road.cmake
#
# The prepared evening in town (a talk under way: the talk byte is 1) opens
# the town with the request {1, main_opening, 0}: SEQ_MAIN's "main_opening",
# compiled by seqc, starts as a monologue at the label its data section
# names. The player speaks up, the script's music goes into stream slot 3
# and plays, the talk ends with result 2 (the talk byte cleared), a street
# fight and the way back are queued, and the pad's press skips the thoughts
# left on screen (cue 13). The talk task sorts the battle request, the town
# passes to mode 5 and hands over to the battle, the player's kicks win it
# (seed 7) and the town is entered again in mode 0 with no script. The
# battle's fighters come from the start file (the script's request names
# none): the road hands it the dash-down road's
# (config/start_info_dash_down.xml: the trained player against the street
# enemy), as the sample start file's grappler outfights the evening's
# player. Two runs write the same trace.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/TownRoad.cmake)
foreach(v HOSTCORE DISC OUT PAD)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "script_road.cmake: -D${v}= is required")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})

# main_opening = 0x33952E87 (865414791), its label start = 0x652B04DF
# (1697318111); the common sounds' bank key 2932427639.
town_road_twice(script_road CALLS CityState::SetTalkResult,CompanionData::GetCurrent,DossierPanel::StartEncounter,SceneManager::AppendScene,SceneManager::EndScene,SePlayer::PlayCue,SequenceEngine::Start,StreamPlayer::LoadSlot,StreamPlayer::PlaySlot
                --disc ${DISC} --scene 1 0x33952E87 0 --frames 2300 --seed 7
                --load ${DISC}/prepared/evening_in_town.sav --pad ${PAD}
                --disc-file config/start_info.xml=${DISC}/config/start_info_dash_down.xml)
if(NOT out MATCHES "scene 1 \\(city\\) args 865414791 0 0\nscene 2 \\(battle\\) args 4000 0 0\nscene 1 \\(city\\) args 0 0 0\nend: 2300 frames, 3 scenes")
  message(FATAL_ERROR "the road did not lead from the town to the battle and back:\n${out}")
endif()

file(STRINGS ${OUT}/script_road.jsonl events REGEX
  "\"op\":\"(CityState::(Enter|Leave|Mode|RequestMode|SetTalkResult)|CitySequenceManager::[A-Za-z]+|CCitySequenceTalk::SceneRequest|SequenceEngine::(Start|Skip|Command)|StreamPlayer::(LoadSlot|PlaySlot)|SePlayer::PlayCue|CompanionData::GetCurrent|SceneManager::(AppendScene|EndScene)|DossierPanel::StartEncounter|BattleFlow::Result)\"")
set(expected
  "\"frame\":0,\"op\":\"CityState::Enter\",\"args\":\\[0\\]"
  # entering plays the street's night ambience (slot 0)
  "\"frame\":0,\"op\":\"StreamPlayer::PlaySlot\",\"args\":\\[0,120,0,0\\]"
  # the monologue's data section runs from its top and names "start"
  "\"frame\":0,\"op\":\"SequenceEngine::Start\",\"args\":\\[865414791,0\\]"
  "\"frame\":0,\"op\":\"SequenceEngine::Start\",\"args\":\\[865414791,1697318111\\]"
  "\"frame\":0,\"op\":\"CitySequenceManager::State\",\"args\":\\[1\\]"
  "\"frame\":0,\"op\":\"CitySequenceManager::Start\",\"args\":\\[865414791,1697318111\\]"
  # the next update tells the start listeners in the order they were added
  # (the companions' before the town's script mode), then steps the engine
  "\"frame\":0,\"op\":\"CitySequenceManager::NotifyStart\",\"args\":\\[865414791\\]"
  "\"frame\":0,\"op\":\"CompanionData::GetCurrent\""
  "\"frame\":0,\"op\":\"CityState::RequestMode\",\"args\":\\[2\\]"
  "\"frame\":0,\"op\":\"SequenceEngine::Command\",\"args\":\\[865414791,4067348552\\]"
  # the BGM command: a new bank goes to slot 3 (slot 0 plays) and plays
  "\"frame\":0,\"op\":\"StreamPlayer::LoadSlot\",\"args\":\\[3,\"sound/amb_opening_street.sgd\",0\\]"
  "\"frame\":0,\"op\":\"StreamPlayer::PlaySlot\",\"args\":\\[3,120,0,0\\]"
  "\"frame\":0,\"op\":\"CityState::SetTalkResult\",\"args\":\\[2\\]"
  "\"frame\":0,\"op\":\"CitySequenceManager::State\",\"args\":\\[2\\]"
  # the requested mode takes effect at the start of the next frame's update
  "\"frame\":1,\"op\":\"CityState::Mode\",\"args\":\\[2\\]"
  "\"frame\":30,\"op\":\"SceneManager::AppendScene\",\"args\":\\[2,4000,0,0\\]"
  "\"frame\":30,\"op\":\"SceneManager::AppendScene\",\"args\":\\[1,0,0,0\\]"
  # the press skips the monologue once, with cue 13 of the common sounds; the
  # update that finds the engine finished only moves to state 3
  "\"frame\":60,\"op\":\"SequenceEngine::Skip\",\"args\":\\[865414791\\]"
  "\"frame\":60,\"op\":\"SePlayer::PlayCue\",\"args\":\\[2932427639,13,0\\]"
  "\"frame\":60,\"op\":\"CitySequenceManager::State\",\"args\":\\[3\\]"
  # the next one sorts the request (a battle: pending 1, battle 1, leave 0)
  # and tells the end listeners that a scene change is pending
  "\"frame\":61,\"op\":\"CCitySequenceTalk::SceneRequest\",\"args\":\\[2,1,1,0\\]"
  "\"frame\":61,\"op\":\"CitySequenceManager::State\",\"args\":\\[0\\]"
  "\"frame\":61,\"op\":\"CitySequenceManager::End\",\"args\":\\[865414791,1\\]"
  "\"frame\":61,\"op\":\"CityState::RequestMode\",\"args\":\\[5\\]"
  # with the current camera's data (an object of the run, not null)
  "\"op\":\"DossierPanel::StartEncounter\",\"args\":\\[\"#[0-9]+\",0\\]"
  "\"op\":\"CityState::Mode\",\"args\":\\[5\\]"
  "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]"
  "\"op\":\"CityState::Leave\",\"args\":\\[0\\]"
  "\"op\":\"BattleFlow::Result\",\"args\":\\[\"won\",\"knockout\"\\]"
  "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]"
  "\"op\":\"CityState::Enter\",\"args\":\\[0\\]"
  "\"op\":\"CityState::Mode\",\"args\":\\[0\\]")
road_expect_in_order(events "the road's" ${expected})

# One script start (the return runs none), one skip cue, the states in their
# order, the modes of both visits, slot 3 playing when the town was left for
# the battle, and the fight decided by the player's blows.
set(starts 0)
set(cues 0)
set(states "")
set(playing "")
set(left_playing "")
foreach(line ${events})
  if(line MATCHES "CitySequenceManager::Start\"")
    math(EXPR starts "${starts} + 1")
  endif()
  if(line MATCHES "SePlayer::PlayCue\",\"args\":\\[2932427639,13,")
    math(EXPR cues "${cues} + 1")
  endif()
  if(line MATCHES "CitySequenceManager::State\",\"args\":\\[([0-9]+)\\]")
    list(APPEND states ${CMAKE_MATCH_1})
  endif()
  if(line MATCHES "StreamPlayer::PlaySlot\",\"args\":\\[([0-9]+),")
    set(playing ${CMAKE_MATCH_1})
  endif()
  if(line MATCHES "CityState::Leave" AND left_playing STREQUAL "")
    set(left_playing ${playing})
  endif()
endforeach()
if(NOT starts EQUAL 1 OR NOT cues EQUAL 1)
  message(FATAL_ERROR "${starts} script starts (not 1) and ${cues} skip cues (not 1)")
endif()
if(NOT states STREQUAL "1;2;3;0")
  message(FATAL_ERROR "the manager passed the states ${states}, not 1, 2, 3 and 0")
endif()
if(NOT left_playing EQUAL 3)
  message(FATAL_ERROR "stream slot ${left_playing} (not 3, the script's music) played when the town was left")
endif()
town_road_modes(events "0;2;5;0")
town_road_won_by_blows(script_road)

# What the road wrote back: the opening's talk result 2 and its cleared talk
# byte (1 in the prepared game), the battle's id, and the judge's result for
# the town (0x20000: won).
file(READ ${OUT}/script_road.json records)
string(JSON talk_result GET "${records}" CityState talk_result)
string(JSON talk_byte GET "${records}" CityState talk_byte)
string(JSON battle_word GET "${records}" CityState words 20376)
if(NOT talk_result EQUAL 2 OR NOT talk_byte EQUAL 0 OR NOT battle_word EQUAL 131072)
  message(FATAL_ERROR "the city record reads talk result ${talk_result} (not 2), talk byte ${talk_byte} (not 0) "
                      "and battle result ${battle_word} (not 131072): ${OUT}/script_road.json")
endif()
