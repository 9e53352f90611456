# The in-game menu, the manual and retiring at the mahjong table.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DSRC=<dir> -P tilehall_retire.cmake
#
# A free table from the prepared evening (30000 parlour points) with
# SRC/table_menu.pad, on seeds 7 and 202 (the player sits at another seat):
# SELECT during the first hand opens the manual on page 0, RIGHT and LEFT
# turn it (1, 2, 1, 0 and round to 10), SELECT closes it; START opens the
# menu, the first answer to the confirm box is its default "no" (back to the
# menu), the second "yes": the player's seat retires and the game ends at
# once. The settlement: the retired seat's points are -20,000 and its final
# score the lowest, the other seats keep their starting 25,000, the final
# scores sum to 0, the parlour points fall, and the statistics count the
# game without adding the retired player's score.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/TableRoad.cmake)
road_require(tilehall_retire.cmake HOSTCORE DISC OUT SRC)
file(MAKE_DIRECTORY ${OUT})

foreach(seed 7 202)
  set(name retire${seed})
  road_run(${HOSTCORE} --disc ${DISC} --scene 130 0 0 0 --frames 6000 --pad ${SRC}/table_menu.pad --seed ${seed}
           --stop-at 131 --load ${DISC}/prepared/evening_in_town.sav --trace-events ${OUT}/${name}.jsonl
           --records-out ${OUT}/${name}.json)
  if(NOT out MATCHES "stopped at the request for scene 131")
    message(FATAL_ERROR "seed ${seed}: the retired game did not end with the parlour menu's request:\n${out}")
  endif()
  table_road_events(${OUT}/${name}.jsonl "\"op\":\"GameMain::(Manual|Menu|Retire|GameEnd|Points)\"" events)
  road_expect_in_order(events "seed ${seed}'s menus"
    "\"op\":\"GameMain::Manual\",\"args\":\\[0\\]"
    "\"op\":\"GameMain::Manual\",\"args\":\\[1\\]"
    "\"op\":\"GameMain::Manual\",\"args\":\\[2\\]"
    "\"op\":\"GameMain::Manual\",\"args\":\\[1\\]"
    "\"op\":\"GameMain::Manual\",\"args\":\\[0\\]"
    "\"op\":\"GameMain::Manual\",\"args\":\\[10\\]"
    "\"op\":\"GameMain::Manual\",\"args\":\\[-1\\]"
    "\"op\":\"GameMain::Menu\",\"args\":\\[1\\]"
    "\"op\":\"GameMain::Menu\",\"args\":\\[2\\]"
    "\"op\":\"GameMain::Menu\",\"args\":\\[3\\]"
    "\"op\":\"GameMain::Menu\",\"args\":\\[2\\]"
    "\"op\":\"GameMain::Menu\",\"args\":\\[0\\]"
    "\"op\":\"GameMain::Retire\""
    "\"op\":\"GameMain::GameEnd\""
    "\"op\":\"GameMain::Points\"")
  road_pick(retired events "\"op\":\"GameMain::Retire\"")
  string(REGEX MATCH "\\[([0-3])\\]" _ "${retired}")
  set(own ${CMAKE_MATCH_1})
  road_pick(end events "\"op\":\"GameMain::GameEnd\"")
  road_pick(points events "\"op\":\"GameMain::Points\"")
  string(REGEX MATCH "\\[(-?[0-9]+),(-?[0-9]+),(-?[0-9]+),(-?[0-9]+)\\]" _ "${end}")
  set(scores ${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${CMAKE_MATCH_4})
  string(REGEX MATCH "\\[(-?[0-9]+),(-?[0-9]+),(-?[0-9]+),(-?[0-9]+)," _ "${points}")
  set(tensu ${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${CMAKE_MATCH_4})
  list(GET scores ${own} own_score)
  set(sum 0)
  foreach(s RANGE 3)
    list(GET scores ${s} score)
    list(GET tensu ${s} t)
    math(EXPR sum "${sum} + ${score}")
    if(s EQUAL own)
      set(want -20000)
    else()
      set(want 25000)
      if(NOT own_score LESS score)
        message(FATAL_ERROR "seed ${seed}: the retired seat ${own} scored ${own_score}, not below seat ${s}'s ${score}")
      endif()
    endif()
    if(NOT t EQUAL want)
      message(FATAL_ERROR "seed ${seed}: seat ${s} ends on ${t} points, not ${want} (seat ${own} retired)")
    endif()
  endforeach()
  if(NOT sum EQUAL 0)
    message(FATAL_ERROR "seed ${seed}: the final scores ${scores} do not sum to 0")
  endif()
  file(READ ${OUT}/${name}.json records)
  table_road_word("${records}" mahjong_points tip)
  # Statistics words 59 (free games) and 72 (the sum of the player's scores).
  table_road_word("${records}" 244 games)
  table_road_word("${records}" 296 score_sum)
  if(NOT tip LESS 30000 OR tip LESS 0 OR NOT games EQUAL 1 OR NOT score_sum EQUAL 0)
    message(FATAL_ERROR "seed ${seed}: parlour points ${tip} (want below 30000), free games ${games} (want 1), "
                        "score sum ${score_sum} (want 0): ${OUT}/${name}.json")
  endif()
  message(STATUS "seed ${seed}: seat ${own} retired, final scores ${scores}, parlour points ${tip}")
endforeach()
