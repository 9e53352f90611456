# The parlour from its front menu, checked by the written-back records.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DVISIT=free|league -P parlour_road.cmake
#
# A first visit (prepared parlour_visit: money, no points): the front menu
# (scene 132) buys "10万" points, takes "フリー", the rule scene chooses
# "半荘ノーマル" on the 中 page (pattern 4) and pays its fee and stake; a
# whole half game is played with the table's scripted pad against three
# computer seats; the table returns to the rule scene, which is cancelled
# to the parlour counter (136). Checked: the money paid for the points, the
# final scores sum to 0, the points are 100,000 - 400 - 3,000 plus the
# final score x 0.1, the statistics count one game, pattern 4 is the saved
# rule set. The league visit (prepared league_match) takes "ランキングバトル",
# plays the match from the league screen and comes back to it; the four
# players' league places are exchanged among them.
#
# The pad is frame-timed under the runner's fixed clock and seed: the
# table's pattern runs until the frame on which the game hands back
# (GAME_END below), and the cancel comes once the next scene waits for
# input. A change in the table's play moves that frame: the checks then
# fail on the scene order, and the frame is found again by running with
# the pattern left on (the first frame with the second request shown).
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/TableRoad.cmake)
foreach(v HOSTCORE DISC OUT VISIT)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "parlour_road.cmake: -D${v}= is required")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})

# The menus' presses (FRAME HELD pairs), the table's pattern (CIRCLE,
# CIRCLE, CROSS every ten frames) from `first` to `last`, then CROSS at
# `cancel`.
function(write_parlour_pad path menus first last cancel)
  set(pad "0 0\n")
  foreach(p ${menus})
    string(REPLACE ":" " " p "${p}")
    string(APPEND pad "${p}\n")
  endforeach()
  math(EXPR from "${first} / 10")
  math(EXPR to "${last} / 10 - 1")
  foreach(t RANGE ${from} ${to})
    string(APPEND pad "${t}0 0x2000\n${t}1 0\n${t}2 0x2000\n${t}3 0\n${t}4 0x4000\n${t}5 0\n")
  endforeach()
  string(APPEND pad "${last} 0\n${cancel} 0x4000\n")
  math(EXPR after "${cancel} + 1")
  string(APPEND pad "${after} 0\n")
  file(WRITE ${path} "${pad}")
endfunction()

function(play name save pad scenes)
  road_run(${HOSTCORE} --disc ${DISC} --scene 132 --frames 40000 --seed 1 --pad ${pad} --stop-at 136
                       --load ${DISC}/prepared/${save} --trace-events ${OUT}/${name}.jsonl --records-out ${OUT}/${name}.json)
  set(want "")
  foreach(s ${scenes})
    string(APPEND want "scene ${s} \\(tilehall\\) args [0-9] 0 0\n")
  endforeach()
  if(NOT out MATCHES "${want}scene 136 args 0 0 0: the run stops here\nend: [0-9]+ frames, [0-9]+ scenes, stopped at the request for scene 136")
    message(FATAL_ERROR "${name}: the parlour did not lead ${scenes} and then to the counter:\n${out}")
  endif()
  table_road_events(${OUT}/${name}.jsonl "\"op\":\"(GameMain::GameEnd|GameMain::Points)\"" events)
  file(REMOVE ${OUT}/${name}.jsonl)
  road_expect_in_order(events "${name}'s" "\"op\":\"GameMain::GameEnd\"" "\"op\":\"GameMain::Points\"")
  table_road_check_settlement(${name} "${events}")
  file(READ ${OUT}/${name}.json records)
  set(records "${records}" PARENT_SCOPE)
endfunction()

if(VISIT STREQUAL "free")
# 132: DOWN x3 to "点棒購入", CIRCLE; DOWN to "10万", CIRCLE, "はい";
# CROSS closes the rows, UP x3 to "フリー", CIRCLE. 131: DOWN to
# "半荘ノーマル", CIRCLE, "はい" to the fee.
set(GAME_END 18240)
write_parlour_pad(${OUT}/free.pad
  "60:0x40;61:0;64:0x40;65:0;68:0x40;69:0;80:0x2000;81:0;120:0x40;121:0;130:0x2000;131:0;150:0x2000;151:0;200:0x4000;201:0;220:0x10;221:0;224:0x10;225:0;228:0x10;229:0;240:0x2000;241:0;320:0x40;321:0;340:0x2000;341:0;420:0x2000;421:0"
  500 ${GAME_END} 18500)
play(free parlour_visit.sav ${OUT}/free.pad "132;131;130;131")
if(NOT records MATCHES "\"money\": 150000")
  message(FATAL_ERROR "free: 100,000 money did not go on the points (250,000 before)")
endif()
table_road_word("${records}" 244 games)        # statistics word 59
table_road_word("${records}" 296 score)        # word 72: the final score
table_road_word("${records}" 1588 pattern)     # the saved rule set's pattern
table_road_word("${records}" mahjong_points tip)
if(NOT games EQUAL 1)
  message(FATAL_ERROR "free: the statistics count ${games} games, not 1")
endif()
if(NOT pattern EQUAL 4)
  message(FATAL_ERROR "free: the saved rule set is pattern ${pattern}, not 4")
endif()
math(EXPR want "100000 - 400 - 3000 + ${score} / 10")
if(NOT tip EQUAL want)
  message(FATAL_ERROR "free: parlour points ${tip}, want ${want} (final score ${score})")
endif()
return()
endif()

# 132: DOWN to "ランキングバトル", CIRCLE; 134: CIRCLE plays the match,
# "はい" to its fee.
# The match is long by the rules: the fresh league seats the player against
# ids 1 to 3, practice players (class 1) who never declare a win, and the
# pad never wins either; a practice dealer in riichi stays tenpai to the
# wall's end and keeps the deal, so the east round runs through 18
# exhaustive draws until the player's points go below 0.
set(LEAGUE_END 33200)
write_parlour_pad(${OUT}/league.pad "60:0x40;61:0;80:0x2000;81:0;250:0x2000;251:0;300:0x2000;301:0"
  400 ${LEAGUE_END} 33480)
play(league league_match.sav ${OUT}/league.pad "132;134;130;134")
table_road_word("${records}" 608 games)  # word 150: league games
if(NOT games EQUAL 1)
  message(FATAL_ERROR "league: the statistics count ${games} league games, not 1")
endif()
# The prepared places cover four players only: the league screen finds
# them no valid league and starts a fresh one (id n in place 100 - n), so
# the match is the player (100) against ids 1 to 3 (99, 98, 97), as the
# league record names them. Their places are exchanged among them.
set(places)
set(order)
foreach(slot 0 1 2 3)
  if(slot EQUAL 0)
    set(id 0)
  else()
    math(EXPR at "1348 + 4 * (${slot} - 1)")
    table_road_word("${records}" ${at} id)
  endif()
  math(EXPR at "8 + 4 * (155 + ${id})")
  table_road_word("${records}" ${at} p)
  list(APPEND places ${p})
  list(APPEND order ${id})
endforeach()
if(NOT order STREQUAL "0;1;2;3")
  message(FATAL_ERROR "league: the match was against ids ${order}, not 1 to 3 of a fresh league")
endif()
set(moved ${places})
list(SORT places COMPARE NATURAL)
if(NOT places STREQUAL "97;98;99;100" OR moved STREQUAL "100;99;98;97")
  message(FATAL_ERROR "league: the places after the match are ${moved}, not 97 to 100 exchanged")
endif()
