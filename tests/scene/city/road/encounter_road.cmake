# The sample disc's street-encounter road, checked by where it leads and what
# it wrote.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPAD=<file> -P encounter_road.cmake
#
# The town is opened on the prepared street encounter (story chapter 1, where
# the street's encounter interval is 1): the pad runs the player from the
# west area into the east one, whose encounter point lets the patrolling
# enemy 805 out with its patrol lamp. The enemy notices the player, chases
# and touches it; its contact writes the battle request (battle 4001, group
# 160, enemy 805) and starts the street's encounter script at the
# hand-over's label, which queues the battle and the way back. In the fight
# the enemy lands a blow, the player's kicks knock it out (seed 7) and
# the town is entered again in free roam (the run stops soon after: back in
# the encounter's area, the next roll lets another enemy out). Two runs
# write the same trace.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/TownRoad.cmake)
foreach(v HOSTCORE DISC OUT PAD)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "encounter_road.cmake: -D${v}= is required")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})

town_road_twice(encounter_road CALLS BattleRequest::SetEnemyIds,CityState::SetCameraArea,EnemyTable::Find,Figure::SetPosition,ObjectManager::CreateObject,QwLod::Draw,SceneManager::AppendScene,ScreenEffect::SetHitEffect,SePlayer::PlayByKey,SequenceEngine::Start
                --disc ${DISC} --scene 1 --frames 1640 --seed 7
                --load ${DISC}/prepared/street_encounter.sav --pad ${PAD})
if(NOT out MATCHES "scene 1 \\(city\\) args 0 0 0\nscene 2 \\(battle\\) args 4001 0 0\nscene 1 \\(city\\) args 0 0 0\nend: 1640 frames, 3 scenes")
  message(FATAL_ERROR "the road did not lead from the town to the battle and back:\n${out}")
endif()

# 0x4924D2EF (1227150063) is the patrol lamp's model; the encounter script is
# "street_encounter" (0xD2A81AD8, 3534232280), the hand-over's label
# 0x0E5768AF (240609455).
road_trace_lines(events ${OUT}/encounter_road.jsonl
  "\"op\":\"(CityState::(Enter|Leave|Mode|SetCameraArea)|EnemyTable::Find|ObjectManager::CreateObject|QwLod::Draw|SePlayer::PlayByKey|EnemyAiBase::StartBattle|BattleRequest::SetEnemyIds|CCitySequenceCharManager::Regist|SequenceEngine::Start|CitySequenceManager::(Start|End)|SceneManager::AppendScene|ScreenEffect::SetHitEffect|ActionAttack::StrikeHit|BattleFlow::Result)\"")
road_expect_in_order(events "the encounter road's"
  "\"frame\":0,\"op\":\"CityState::Enter\",\"args\":\\[0\\]"
  "\"frame\":0,\"op\":\"CityState::SetCameraArea\",\"args\":\\[12\\]"
  "\"op\":\"EnemyTable::Find\",\"args\":\\[805\\]"
  "\"op\":\"ObjectManager::CreateObject\",\"args\":.805,"
  "\"op\":\"CityState::SetCameraArea\",\"args\":\\[13\\]"
  "\"op\":\"QwLod::Draw\",\"args\":.\"#[0-9]+\",1227150063,"
  "\"op\":\"SePlayer::PlayByKey\""
  "\"op\":\"EnemyAiBase::StartBattle\",\"args\":\\[0,-760735016,4001,805,160\\]"
  "\"op\":\"BattleRequest::SetEnemyIds\",\"args\":\\[805,0\\]"
  "\"op\":\"CCitySequenceCharManager::Regist\",\"args\":\\[805\\]"
  "\"op\":\"SequenceEngine::Start\",\"args\":\\[3534232280,240609455\\]"
  "\"op\":\"CitySequenceManager::Start\",\"args\":.3534232280,"
  "\"op\":\"SceneManager::AppendScene\",\"args\":\\[2,4001,0,0\\]"
  "\"op\":\"SceneManager::AppendScene\",\"args\":\\[1,0,0,0\\]"
  "\"op\":\"CitySequenceManager::End\",\"args\":\\[3534232280,1\\]"
  "\"op\":\"CityState::Mode\",\"args\":\\[5\\]"
  "\"op\":\"CityState::Leave\",\"args\":\\[0\\]"
  "\"op\":\"ScreenEffect::SetHitEffect\",\"args\":\\[1\\]"
  "\"op\":\"ActionAttack::StrikeHit\",\"args\":.1,0,"
  "\"op\":\"ActionAttack::StrikeHit\",\"args\":.0,1,"
  "\"op\":\"BattleFlow::Result\",\"args\":\\[\"won\",\"knockout\"\\]"
  "\"op\":\"CityState::Enter\",\"args\":\\[0\\]"
  "\"op\":\"CityState::Mode\",\"args\":\\[0\\]")

# The enemy came out in the frame the player entered the east area (a place
# change, not the town's entry), wore its lamp from that frame until the
# hand-over, and walked towards the player before the contact.
set(spawn_frame "")
set(area_frame "")
set(contact_frame "")
set(figure "")
set(lamp_frames "")
foreach(line ${events})
  if(spawn_frame STREQUAL "" AND line MATCHES "\"frame\":([0-9]+),\"op\":\"ObjectManager::CreateObject\",\"args\":\\[805,\"(#[0-9]+)\"")
    set(spawn_frame ${CMAKE_MATCH_1})
    set(figure ${CMAKE_MATCH_2})
  endif()
  if(area_frame STREQUAL "" AND line MATCHES "\"frame\":([0-9]+),\"op\":\"CityState::SetCameraArea\",\"args\":\\[13\\]")
    set(area_frame ${CMAKE_MATCH_1})
  endif()
  if(contact_frame STREQUAL "" AND line MATCHES "\"frame\":([0-9]+),\"op\":\"EnemyAiBase::StartBattle\"")
    set(contact_frame ${CMAKE_MATCH_1})
  endif()
  if(contact_frame STREQUAL "" AND line MATCHES "\"frame\":([0-9]+),\"op\":\"QwLod::Draw\",\"args\":\\[\"#[0-9]+\",1227150063,")
    list(APPEND lamp_frames ${CMAKE_MATCH_1})
  endif()
endforeach()
if(spawn_frame STREQUAL "" OR spawn_frame EQUAL 0 OR NOT spawn_frame EQUAL area_frame)
  message(FATAL_ERROR "the enemy came out in frame ${spawn_frame}, not when the player entered area 13 (${area_frame})")
endif()
list(REMOVE_DUPLICATES lamp_frames)
list(LENGTH lamp_frames lamp_count)
list(GET lamp_frames 0 first_lamp)
math(EXPR wanted "${contact_frame} - ${spawn_frame}")
if(NOT first_lamp EQUAL spawn_frame OR lamp_count LESS wanted)
  message(FATAL_ERROR "the lamp was drawn in ${lamp_count} frames from ${first_lamp}, not in each of the ${wanted} "
                      "frames from the spawn (${spawn_frame}) up to the contact (${contact_frame})")
endif()
road_trace_lines(moves ${OUT}/encounter_road.jsonl "\"op\":\"Figure::SetPosition\",\"args\":\\[\"${figure}\",")
list(GET moves 0 first_move)
list(GET moves -1 last_move)
foreach(which first last)
  if(NOT ${which}_move MATCHES ",([-0-9.]+),[-0-9.]+,([-0-9.]+)\\]")
    message(FATAL_ERROR "no position of the enemy's figure ${figure}")
  endif()
  set(${which}_x ${CMAKE_MATCH_1})
endforeach()
if(NOT first_x GREATER 70 OR NOT last_x LESS 60)
  message(FATAL_ERROR "the enemy did not chase the player west: from x ${first_x} to ${last_x}")
endif()

town_road_modes(events "0;2;5;0")
town_road_won_by_blows(encounter_road)

# What the road wrote back: the request of the encounter (battle 4001, group
# 160, enemy 805), the battle the script queued being that same one, and one
# street fight.
file(READ ${OUT}/encounter_road.json records)
string(JSON battle_id GET "${records}" BattleSetup battle_id)
string(JSON current GET "${records}" BattleSetup current_battle)
if(NOT current EQUAL battle_id)
  message(FATAL_ERROR "the script queued battle ${current}, the enemy requested ${battle_id}")
endif()
string(JSON group GET "${records}" BattleSetup enemy_group)
string(JSON enemy GET "${records}" BattleSetup enemy_ids 0)
string(JSON fights GET "${records}" PlayRecords counters 0)
if(NOT battle_id EQUAL 4001 OR NOT group EQUAL 160 OR NOT enemy EQUAL 805 OR NOT fights EQUAL 1)
  message(FATAL_ERROR "the records read battle ${battle_id} (not 4001), group ${group} (not 160), enemy ${enemy} "
                      "(not 805), street fights ${fights} (not 1): ${OUT}/encounter_road.json")
endif()
