# The sample disc's witness road: a bumped special citizen calls a passer-by,
# who turns avenger of the second kind and picks the street fight of that
# kind; the fight is won and the town entered again.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPAD=<file> -P witness_road.cmake
#
# The town is opened on the prepared "witnesses_on_the_street": two walkers,
# a special citizen (model 801) and a passer-by (model 803), come up the
# street together. The player runs into them: the special citizen's
# reaction, with a passer-by near, is the special one (its sound and count),
# and once it has played out it alerts the passer-by, who turns to the
# player and becomes an avenger of kind 2: his contact starts his script
# 0xC078B524 at the hand-over's label, which queues battle 5000.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/TownRoad.cmake)
foreach(v HOSTCORE DISC OUT PAD)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "witness_road.cmake: -D${v}= is required")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})

town_road_twice(witness_road CALLS PlayRecords_AddCount,PlayRecords_CountBump,CityState::CountBump,SceneManager::AppendScene,SePlayer::PlayByKey
                --disc ${DISC} --scene 1 --frames 1500 --seed 7
                --load ${DISC}/prepared/witnesses_on_the_street.sav --pad ${PAD})
if(NOT out MATCHES "scene 1 \\(city\\) args 0 0 0\nscene 2 \\(battle\\) args 5000 0 0\nscene 1 \\(city\\) args 0 0 0\nend: 1500 frames, 3 scenes")
  message(FATAL_ERROR "the road did not lead from the town to battle 5000 and back:\n${out}")
endif()

# The bump counted (play records and the town's record), then 3348678020
# (0xC798C584) the special reaction's sound, counted as record 1;
# the avenger (-1065831132 = 0xC078B524, battle 5000, enemy 803, group 160)
# and his script (3229136164) with the battle and the way back.
file(STRINGS ${OUT}/witness_road.jsonl events REGEX
  "\"op\":\"(CityState::(Enter|Leave|CountBump)|SePlayer::PlayByKey|PlayRecords_(AddCount|CountBump)|EnemyAiBase::StartBattle|CitySequenceManager::Start|SceneManager::AppendScene|BattleFlow::Result)\"")
road_expect_in_order(events "the witness road's"
  "\"frame\":0,\"op\":\"CityState::Enter\",\"args\":\\[0\\]"
  "\"op\":\"PlayRecords_CountBump\""
  "\"op\":\"CityState::CountBump\""
  "\"op\":\"PlayRecords_AddCount\",\"args\":\\[1,1\\]"
  "\"op\":\"SePlayer::PlayByKey\",\"args\":\\[3348678020\\]"
  "\"op\":\"EnemyAiBase::StartBattle\",\"args\":\\[0,-1065831132,5000,803,160\\]"
  "\"op\":\"CitySequenceManager::Start\",\"args\":\\[3229136164,[0-9]+\\]"
  "\"op\":\"SceneManager::AppendScene\",\"args\":\\[2,5000,0,0\\]"
  "\"op\":\"SceneManager::AppendScene\",\"args\":\\[1,0,0,0\\]"
  "\"op\":\"CityState::Leave\",\"args\":\\[0\\]"
  "\"op\":\"BattleFlow::Result\",\"args\":\\[\"won\",\"knockout\"\\]"
  "\"op\":\"CityState::Enter\",\"args\":\\[0\\]")
# Neither walker turned avenger of the first kind (its cry, 0x3F2B8226).
if(events MATCHES "\"SePlayer::PlayByKey\",\"args\":\\[1059815974\\]")
  message(FATAL_ERROR "a walker turned avenger of the first kind:\n${events}")
endif()
town_road_won_by_blows(witness_road)

# The records: the request (battle 5000, group 160, enemy 803), one street
# fight (counter 0) and one special reaction (counter 1).
town_road_record(battle_id witness_road BattleSetup battle_id)
town_road_record(group witness_road BattleSetup enemy_group)
town_road_record(enemy witness_road BattleSetup enemy_ids 0)
town_road_record(fights witness_road PlayRecords counters 0)
town_road_record(special witness_road PlayRecords counters 1)
# Two bumps (the special citizen and the passer-by), counted in both records.
town_road_record(bumps witness_road PlayRecords counters 3)
town_road_record(town_bumps witness_road CityState bump_count)
if(NOT bumps EQUAL 2 OR NOT town_bumps EQUAL 2)
  message(FATAL_ERROR "the bumps were counted ${bumps} times in the play records and ${town_bumps} in the town's "
                      "(not 2 and 2): ${OUT}/witness_road.json")
endif()
if(NOT battle_id EQUAL 5000 OR NOT group EQUAL 160 OR NOT enemy EQUAL 803 OR NOT fights EQUAL 1 OR NOT special EQUAL 1)
  message(FATAL_ERROR "the records read battle ${battle_id} (not 5000), group ${group} (not 160), enemy ${enemy} "
                      "(not 803), street fights ${fights} and special reactions ${special} (not 1): "
                      "${OUT}/witness_road.json")
endif()
