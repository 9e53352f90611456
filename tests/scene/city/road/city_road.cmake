# The sample disc's town road, checked by where it leads and what it wrote.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPAD=<file> -P city_road.cmake
#
# The town is opened on the prepared evening in town with no script (district
# 0, the street): the pad takes the player round the companion its entry
# placed beside it and runs it east into the walker of record id
# 855 that walks the street's route, which staggers, turns avenger, chases
# and touches the player. Its contact writes the battle request (enemy group
# 160, battle 4000, enemy 855), registers player and avenger with the
# scripts and starts its encounter script at the hand-over's label; the
# script queues the battle and the way back, the town passes to mode 5 and
# hands over, the player's blows (PAD: the town's street-fight pad,
# tests/scene/battle/road/StreetFightPad.cmake) knock the avenger out
# (seed 7) and the town is entered again. No script command writes the request. Two runs
# write the same trace.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/TownRoad.cmake)
foreach(v HOSTCORE DISC OUT PAD)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "city_road.cmake: -D${v}= is required")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})

town_road_twice(city_road CALLS BattleRequest::BlocksPause,BattleRequest::GetEncounterType,BattleRequest::GetGroupOf,BattleRequest::IsPending,BattleRequest::SetApproach,BattleRequest::SetBattle,BattleRequest::SetEnemyGroup,BattleRequest::SetEnemyIds,BattleRequest::SetExtra,BattleRequest::SetOffline,BattleRequest::SetPromoted,BattleRequest::Setup,BattleRequest::SetupDeathMatch,BattleRequest::SetupShort,BattleRequest::Test,DossierPanel::StartEncounter,Figure::SetPosition,GameFlagSet,GameFlagClear,PlayRecords_AddCount,SceneManager::AppendScene,SceneManager::EndScene,SePlayer::PlayByKey,SequenceEngine::Start
                --disc ${DISC} --scene 1 --frames 1700 --seed 7
                --load ${DISC}/prepared/evening_in_town.sav --pad ${PAD})
if(NOT out MATCHES "scene 1 \\(city\\) args 0 0 0\nscene 2 \\(battle\\) args 4000 0 0\nscene 1 \\(city\\) args 0 0 0\nend: 1700 frames, 3 scenes")
  message(FATAL_ERROR "the road did not lead from the town to the battle and back:\n${out}")
endif()

# The walk, the bump, the avenger and the hand-over, in the order they came.
# 0x3F2B8226 (1059815974) is the bumped walker's cry, play counter 2 its
# witness count; 0x18AFF8D2 (414185682) the avenger's notice; the avenger's
# script is 0xC078B527 (3229136167), the hand-over's label 0x0E5768AF
# (240609455), flag 0xF31B7E74 (4078665332).
road_trace_lines(events ${OUT}/city_road.jsonl
  "\"op\":\"(CityState::(Enter|Leave|Mode)|SePlayer::PlayByKey|PlayRecords_AddCount|EnemyAiBase::StartBattle|BattleRequest::[A-Za-z]+|GameFlag(Set|Clear)|CCitySequenceCharManager::Regist|SequenceEngine::Start|CitySequenceManager::(Start|End)|SceneManager::(AppendScene|EndScene)|DossierPanel::StartEncounter|BattleFlow::Result)\"")
set(expected
  "\"frame\":0,\"op\":\"CityState::Enter\",\"args\":\\[0\\]"
  "\"op\":\"PlayRecords_AddCount\",\"args\":\\[2,1\\]"
  "\"op\":\"SePlayer::PlayByKey\",\"args\":\\[414185682\\]"
  "\"op\":\"EnemyAiBase::StartBattle\",\"args\":\\[0,-1065831129,4000,855,160\\]"
  "\"op\":\"BattleRequest::SetApproach\",\"args\":\\[[12]\\]"
  "\"op\":\"BattleRequest::SetEnemyGroup\",\"args\":\\[160\\]"
  "\"op\":\"BattleRequest::SetupShort\",\"args\":\\[4000,1,-1,-1\\]"
  "\"op\":\"BattleRequest::SetOffline\",\"args\":\\[0\\]"
  "\"op\":\"BattleRequest::SetEnemyIds\",\"args\":\\[855,0\\]"
  "\"op\":\"PlayRecords_AddCount\",\"args\":\\[0,1\\]"
  "\"op\":\"GameFlagClear\",\"args\":\\[4078665332\\]"
  "\"op\":\"CCitySequenceCharManager::Regist\",\"args\":\\[1\\]"
  "\"op\":\"CCitySequenceCharManager::Regist\",\"args\":\\[855\\]"
  "\"op\":\"SequenceEngine::Start\",\"args\":\\[3229136167,240609455\\]"
  "\"op\":\"CitySequenceManager::Start\",\"args\":\\[3229136167,[0-9]+\\]"
  "\"op\":\"SceneManager::AppendScene\",\"args\":\\[2,4000,0,0\\]"
  "\"op\":\"SceneManager::AppendScene\",\"args\":\\[1,0,0,0\\]"
  "\"op\":\"CitySequenceManager::End\",\"args\":\\[3229136167,1\\]"
  "\"op\":\"DossierPanel::StartEncounter\""
  "\"op\":\"CityState::Mode\",\"args\":\\[5\\]"
  "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]"
  "\"op\":\"CityState::Leave\",\"args\":\\[0\\]"
  "\"op\":\"BattleFlow::Result\",\"args\":\\[\"won\",\"knockout\"\\]"
  "\"op\":\"CityState::Enter\",\"args\":\\[0\\]")
road_expect_in_order(events "the town's" ${expected})

# The minimap fades in on each entry, in half a second: every step rewrites
# the alpha of its palette copy (the disc's first entry, 0xF000, drawn as
# 0x1000 after the first step and 0xF000 at full alpha).
road_trace_lines(fades ${OUT}/city_road.jsonl "\"op\":\"(CityState::Enter|CCityMap::FadePalette)\"")
road_expect_in_order(fades "the minimap's"
  "\"frame\":0,\"op\":\"CCityMap::FadePalette\",\"args\":\\[17,4096\\]"
  "\"op\":\"CCityMap::FadePalette\",\"args\":\\[255,61440\\]"
  "\"op\":\"CityState::Enter\""
  "\"op\":\"CCityMap::FadePalette\",\"args\":\\[17,4096\\]"
  "\"op\":\"CCityMap::FadePalette\",\"args\":\\[255,61440\\]")

# The walker cried out in the frame it was bumped, before the avenger
# noticed the player; the request was written once, by the avenger's contact
# (no script command writes it), in the frame of its StartBattle.
set(bump_frame "")
set(contact_frame "")
set(request_frames "")
foreach(line ${events})
  if(line MATCHES "\"frame\":([0-9]+),\"op\":\"SePlayer::PlayByKey\",\"args\":\\[1059815974\\]" AND bump_frame STREQUAL "")
    set(bump_frame ${CMAKE_MATCH_1})
  endif()
  if(line MATCHES "\"frame\":([0-9]+),\"op\":\"EnemyAiBase::StartBattle\"")
    set(contact_frame ${CMAKE_MATCH_1})
  endif()
  if(line MATCHES "\"frame\":([0-9]+),\"op\":\"BattleRequest::(Setup|SetupShort)\"")
    list(APPEND request_frames ${CMAKE_MATCH_1})
  endif()
endforeach()
if(bump_frame STREQUAL "" OR contact_frame STREQUAL "" OR NOT bump_frame LESS contact_frame)
  message(FATAL_ERROR "no bump (${bump_frame}) before the avenger's contact (${contact_frame})")
endif()
list(REMOVE_DUPLICATES request_frames)
if(NOT request_frames STREQUAL "${contact_frame}")
  message(FATAL_ERROR "the battle request was written in frames ${request_frames}, not only at the contact (${contact_frame})")
endif()

# The player ran: its figure went from (40, 30) round the companion and
# east along z = 30 (within a unit) past the walker's way (x = 100) before
# the bump, on the street's ground (height 2).
road_trace_lines(moves ${OUT}/city_road.jsonl "\"op\":\"Figure::SetPosition\",\"args\":\\[\"#[0-9]+\",[0-9.]+,2,[0-9.]+\\]")
set(east 0)
foreach(line ${moves})
  if(line MATCHES "\"frame\":([0-9]+),.*,([0-9]+)[.0-9]*,2,(29|30)(\\.[0-9]*)?\\]" AND CMAKE_MATCH_1 LESS bump_frame
     AND CMAKE_MATCH_2 GREATER 90)
    set(east 1)
  endif()
endforeach()
if(NOT east)
  message(FATAL_ERROR "the player did not run east to the walker's way before the bump")
endif()

# The modes: free roam, the script, the encounter; free roam after the
# battle. The fight was decided by the player's blows.
town_road_modes(events "0;2;5;0")
town_road_won_by_blows(city_road)

# What the road wrote back: the request (battle 4000, group 160, enemy 855),
# street fights (counter 0) and witnessed bumps (counter 2) once each, the
# won fight for the town (0x20000), and the standing citizen's move script
# (key 501) saved when the town was left for the battle.
file(READ ${OUT}/city_road.json records)
string(JSON battle_id GET "${records}" BattleSetup battle_id)
string(JSON group GET "${records}" BattleSetup enemy_group)
string(JSON enemy GET "${records}" BattleSetup enemy_ids 0)
string(JSON fights GET "${records}" PlayRecords counters 0)
string(JSON witnessed GET "${records}" PlayRecords counters 2)
string(JSON battle_word GET "${records}" CityState words 20376)
string(JSON saved_count GET "${records}" CityState words 24576)
string(JSON saved_id GET "${records}" CityState words 24580)
if(NOT battle_id EQUAL 4000 OR NOT group EQUAL 160 OR NOT enemy EQUAL 855 OR NOT fights EQUAL 1 OR
   NOT witnessed EQUAL 1 OR NOT battle_word EQUAL 131072 OR NOT saved_count EQUAL 1 OR NOT saved_id EQUAL 501)
  message(FATAL_ERROR "the records read battle ${battle_id} (not 4000), group ${group} (not 160), enemy ${enemy} "
                      "(not 855), street fights ${fights} and witnessed bumps ${witnessed} (not 1), battle result "
                      "${battle_word} (not 131072), saved scripts ${saved_count} of id ${saved_id} (not 1 of 501): "
                      "${OUT}/city_road.json")
endif()
