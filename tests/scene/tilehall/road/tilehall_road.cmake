# The sample disc's mahjong table road, checked by where it leads.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -P tilehall_road.cmake
#
# hostcore --scene 130 (a free table) loads the mahjong overlay with its
# pack: the scene hands the engine the two win tables (248,000 and 10,000
# bytes), settles three frames, and the game main task seats the player and
# three opponents of the free table's first tier (roster ids 10 to 24, the
# runner's clock choosing them) before it reaches the play task. The
# run stops at its frame limit long before the game's end, with the scene
# still at the table and nothing requested (tilehall_game.cmake plays whole
# games).
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
foreach(v HOSTCORE DISC OUT)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "tilehall_road.cmake: -D${v}= is required")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})
road_run(${HOSTCORE} --disc ${DISC} --scene 130 0 0 0 --frames 30
                        --trace ${OUT}/tilehall_road.jsonl)
if(NOT out MATCHES "scene 130 \\(tilehall\\) args 0 0 0\nend: 30 frames, 1 scenes, stopped at the frame limit")
  message(FATAL_ERROR "the table did not stay at its scene:\n${out}")
endif()

file(STRINGS ${OUT}/tilehall_road.jsonl events
     REGEX "\"op\":\"(SceneTilehall::WinTables|GameMain::Seat|GameMain::Task|SceneManager::PushScene|SceneManager::EndScene)\"")
road_expect_in_order(events "the mahjong table's"
  "\"op\":\"SceneTilehall::WinTables\",\"args\":\\[248000,10000\\]"
  "\"op\":\"GameMain::Task\",\"args\":\\[1\\]"
  "\"op\":\"GameMain::Task\",\"args\":\\[2\\]")
# Four seats: the player (roster id 0, kind 0) and three different
# computer players (kind 1) of ids 10 to 24.
set(ids)
set(player 0)
foreach(e ${events})
  if(e MATCHES "\"op\":\"GameMain::Seat\",\"args\":\\[([0-9]+),([0-9]+),([0-9]+),([0-9]+)\\]")
    if(CMAKE_MATCH_3 EQUAL 0 AND CMAKE_MATCH_2 EQUAL 0)
      math(EXPR player "${player} + 1")
    elseif(CMAKE_MATCH_3 EQUAL 1 AND CMAKE_MATCH_2 GREATER_EQUAL 10 AND CMAKE_MATCH_2 LESS_EQUAL 24)
      list(APPEND ids ${CMAKE_MATCH_2})
    else()
      message(FATAL_ERROR "a seat outside the free table's first tier: ${e}")
    endif()
  endif()
endforeach()
list(REMOVE_DUPLICATES ids)
list(LENGTH ids n)
if(NOT player EQUAL 1 OR NOT n EQUAL 3)
  message(FATAL_ERROR "expected the player and three different tier-0 opponents, got player ${player}, ids ${ids}")
endif()
foreach(e ${events})
  if(e MATCHES "SceneManager::(PushScene|EndScene)")
    message(FATAL_ERROR "the table asked for a scene: ${e}")
  endif()
endforeach()

# The seed chooses the game: the table seeds its deal from the runner's
# calendar, which --seed moves. One seed plays the same table twice, the
# next seed another (the seats and the tiles drawn).
foreach(run 101 102 101b)
  string(REGEX REPLACE "b$" "" seed ${run})
  road_run(${HOSTCORE} --disc ${DISC} --scene 130 0 0 0 --frames 30 --seed ${seed}
           --trace-events ${OUT}/seed_${run}.jsonl --trace-digest ${OUT}/seed_${run}.digest)
endforeach()
road_same_digest("the table at seed 101" ${OUT}/seed_101.digest ${OUT}/seed_101b.digest)
file(READ ${OUT}/seed_101.digest first)
file(READ ${OUT}/seed_102.digest second)
if(first STREQUAL second)
  message(FATAL_ERROR "seeds 101 and 102 played the same table (${first})")
endif()
