# The machine playing by itself: the game hands reelsim a visit with Flags
# bit 1 (SRC/auto_visit.txt: 20000 money, 50 medals) and the simulator's pad
# presses nothing until it leaves through the exit window (SRC/auto.pad).
# Automatic play starts on the first frame: the machine bets, pulls its lever
# and stops its reels itself, aiming them with the perfect player's tables:
# outside a bonus the left reel is aimed at 19 or 20, where the stop control
# slides it at most four steps on (so it rests at 19, 20 or 0 to 3). On
# seeds 4242 and 7 it plays 11 games in the 3000 frames; the visit's counts
# come back in block B (the medals with the bet already taken for the next
# game). The same visit without Flags bit 1 plays no game.
#
#   cmake -DHOSTCORE=<exe> -DSAVEGAME=<exe> -DDISC=<dir> -DSRC=<dir> -DOUT=<dir> -P slot_auto_road.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
road_require(slot_auto_road.cmake HOSTCORE SAVEGAME DISC SRC OUT)
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/tmp)
file(READ ${SRC}/auto_visit.txt game)
file(WRITE ${OUT}/auto.txt "${game}")
string(REPLACE "ExecLink@304:u32 = 2" "ExecLink@304:u32 = 0" game "${game}")
file(WRITE ${OUT}/manual.txt "${game}")
foreach(g auto manual)
  execute_process(COMMAND ${SAVEGAME} ${OUT}/${g}.txt ${OUT}/${g}.sav RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "savegame could not make ${OUT}/${g}.sav")
  endif()
endforeach()

function(auto_visit name save seed)
  road_run(${CMAKE_COMMAND} -E env TMPDIR=${OUT}/tmp HS_REELSIM_PAD=${SRC}/auto.pad
           ${HOSTCORE} --disc ${DISC} --load ${OUT}/${save}.sav --seed ${seed} --scene 150 --then 1 0 0 0 --frames 6
           --records-out ${OUT}/${name}.json)
  if(NOT out MATCHES "return boot: the game resumes at scene 1")
    message(FATAL_ERROR "${name}: the visit did not hand the game back:\n${out}")
  endif()
  slot_handover_clean("${out}" ${OUT}/tmp)
  slot_visit_end("${out}")
  foreach(v games medals)
    set(${v} ${${v}} PARENT_SCOPE)
  endforeach()
  if(out MATCHES "stopped at ([0-9]+) ([0-9]+) ([0-9]+);")
    set(left ${CMAKE_MATCH_1} PARENT_SCOPE)
  else()
    set(left -1 PARENT_SCOPE)
  endif()
  file(READ ${OUT}/${name}.json.received link)
  string(REGEX MATCH "\"ExecLink\": {\"words\": {[^}]*}" link "${link}")
  set(link "${link}" PARENT_SCOPE)
endfunction()

foreach(seed 4242 7)
  auto_visit(auto${seed} auto ${seed})
  if(NOT games EQUAL 1245 OR medals EQUAL 50 OR NOT left MATCHES "^(19|20|0|1|2|3)$")
    message(FATAL_ERROR "seed ${seed}: the machine on its own played ${games} games (want 1245: 11 from 1234), "
                        "left ${medals} medals (from 50), its left reel last stopped at ${left}")
  endif()
  # Medal2: the medals held, and the bet the machine had already taken for
  # its next game (at most 3), which no game committed.
  string(REGEX MATCH "\"320\": ([0-9]+)" _ "${link}")
  set(back ${CMAKE_MATCH_1})
  math(EXPR most "${medals} + 3")
  if(NOT link MATCHES "\"328\": 1245[,}]" OR back LESS medals OR back GREATER most)
    message(FATAL_ERROR "seed ${seed}: block B does not hold the 1245 games and ${medals} to ${most} medals: ${link}")
  endif()
  message(STATUS "seed ${seed}: 11 games on automatic play, ${medals} medals left, left reel at ${left}")
endforeach()

auto_visit(manual manual 4242)
if(NOT games EQUAL 1234 OR NOT medals EQUAL 50)
  message(FATAL_ERROR "without Flags bit 1 the machine played ${games} games (want 1234) and left ${medals} medals")
endif()
