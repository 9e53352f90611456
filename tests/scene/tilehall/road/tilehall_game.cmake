# Whole games at the mahjong table, checked by their written-back results.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -P tilehall_game.cmake
#
# The player sits at scene 130 with a scripted pad (CIRCLE, CIRCLE, CROSS
# every ten frames: discards, calls taken, other calls passed, screens
# confirmed) against three computer seats, under the runner's fixed clock.
# A free table from the prepared evening (pattern 0: an east round at rate
# 0.1, 30000 parlour points) plays to its settlement and asks for the
# parlour menu {131, 0, 0, 0}; a ranking match from the prepared league
# match leaves to the league {134, 0, 0, 0} and exchanges the four players'
# league places. Checked: the final scores sum to 0, the points and the
# sticks left add up to four times the starting points, the statistics
# record counts the game and each of its hands once, and the parlour points
# moved by the settlement (final score x rate), never below 0.
#
# The computer seats think at the game's own pace (every decision within
# the seat's thinking frames): the free table's east round is held to
# 8,000 frames.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/TableRoad.cmake)
foreach(v HOSTCORE DISC OUT)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "tilehall_game.cmake: -D${v}= is required")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})

table_road_write_pad(${OUT}/table.pad)

# A word of the statistics record (byte 8 + 4 x word of the mini-game
# records) as read back; 0 when the records leave it out.
function(stats_word records word var)
  math(EXPR at "8 + 4 * ${word}")
  # Word 273, the parlour points, is a named field of the records.
  if(word EQUAL 273)
    set(at mahjong_points)
  endif()
  table_road_word("${records}" ${at} v)
  set(${var} ${v} PARENT_SCOPE)
endfunction()

# One game: scene args, prepared game, the scene it asks for.
function(play_game name args save next)
  road_run(${HOSTCORE} --disc ${DISC} --scene 130 ${args} --frames 30000 --pad ${OUT}/table.pad --stop-at ${next}
                       --load ${DISC}/prepared/${save} --trace ${OUT}/${name}.jsonl --records-out ${OUT}/${name}.json)
  if(NOT out MATCHES "scene ${next} args 0 0 0: the run stops here\nend: ([0-9]+) frames, 1 scenes, stopped at the request for scene ${next}")
    message(FATAL_ERROR "${name}: the game did not end with the request for scene ${next}:\n${out}")
  endif()
  set(frames ${CMAKE_MATCH_1} PARENT_SCOPE)
  table_road_events(${OUT}/${name}.jsonl
                    "\"op\":\"(GameMain::HandEnd|GameMain::GameEnd|GameMain::Points|SceneManager::PushScene)\"" events)
  # The trace has served; it is large (every sprite drawn).
  file(REMOVE ${OUT}/${name}.jsonl)
  road_expect_in_order(events "${name}'s"
    "\"op\":\"GameMain::HandEnd\""
    "\"op\":\"GameMain::GameEnd\""
    "\"op\":\"GameMain::Points\""
    "\"op\":\"SceneManager::PushScene\",\"args\":\\[${next},0,0,0\\]")
  table_road_check_settlement(${name} "${events}")
  set(hands 0)
  foreach(e ${events})
    if(e MATCHES "GameMain::HandEnd")
      math(EXPR hands "${hands} + 1")
    endif()
  endforeach()
  file(READ ${OUT}/${name}.json records)
  # Every hand ends in exactly one of: a drawn hand, the player's ron or
  # self-draw, the player's deal-in, another's ron, another's self-draw.
  set(counted 0)
  foreach(word 80 76 77 78 263 79)
    stats_word("${records}" ${word} n)
    math(EXPR counted "${counted} + ${n}")
  endforeach()
  if(NOT counted EQUAL hands)
    message(FATAL_ERROR "${name}: ${hands} hands played, the statistics count ${counted}")
  endif()
  set(hands ${hands} PARENT_SCOPE)
  set(records "${records}" PARENT_SCOPE)
endfunction()

# The free game's statistics and parlour points, from its records.
function(check_free records)
  stats_word("${records}" 59 games)
  stats_word("${records}" 72 score)
  stats_word("${records}" 273 tip)
  if(NOT games EQUAL 1)
    message(FATAL_ERROR "free: the statistics count ${games} free games, not 1")
  endif()
  # The parlour points: 30000 + the final score x 0.1 (truncated), at least 0.
  math(EXPR want "30000 + ${score} / 10")
  if(want LESS 0)
    set(want 0)
  endif()
  if(NOT tip EQUAL want OR tip EQUAL 30000)
    message(FATAL_ERROR "free: parlour points ${tip}, want ${want} (final score ${score})")
  endif()
endfunction()

play_game(free "0;0;0" evening_in_town.sav 131)
if(frames GREATER 8000)
  message(FATAL_ERROR "free: the east round took ${frames} frames, more than 8,000")
endif()
check_free("${records}")

play_game(league "3;0;0" league_match.sav 134)
stats_word("${records}" 150 games)
if(NOT games EQUAL 1)
  message(FATAL_ERROR "league: the statistics count ${games} league games, not 1")
endif()
# The four players' places 87 to 90 are exchanged among them by the result.
set(places)
foreach(id 0 31 47 62)
  math(EXPR word "155 + ${id}")
  stats_word("${records}" ${word} p)
  list(APPEND places ${p})
endforeach()
list(SORT places)
if(NOT places STREQUAL "87;88;89;90")
  message(FATAL_ERROR "league: the match's places are ${places}, not 87 to 90 exchanged")
endif()
