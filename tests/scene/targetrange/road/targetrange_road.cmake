# The sample disc's shooting-gallery road to a win, checked by where it
# leads; then the same game left idle and mashed.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPAD=<file> -P targetrange_road.cmake
#
# hostcore --scene 140 from a new game (seed 5): the pad (PAD) takes the
# title's first item (course 0), leaves the manual the new game shows and
# takes the sight to each target's head in turn through the three stages
# (the sample stages put the standard enemies to both sides of the screen,
# the bosses at its centre). The score enters the table: the name entry's
# sight stays on "G" for three shots and then moves to the end key; both
# ranking views close on CIRCLE.
#
# The idle player (the title's and the manual's presses, then nothing until
# the game is over, then CIRCLE every 16 frames through the windows) and the
# masher (the trigger's pattern throughout with the sight left at the
# centre) kill nothing while the strikers take the four lives: game over,
# score 0, no name entry.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/targetrange_pad.cmake)
foreach(v HOSTCORE DISC OUT PAD)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "targetrange_road.cmake: -D${v}= is required")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})

road_run(${HOSTCORE} --disc ${DISC} --scene 140 --seed 5 --pad ${PAD} --frames 4000
                     --trace-events ${OUT}/targetrange_road.jsonl --trace-calls SceneManager::EndScene,SePlayer::PlayByName
                     --records-out ${OUT}/records.json)
if(NOT out MATCHES "scene 140 \\(targetrange\\) args 0 0 0\nend: [0-9]+ frames, 1 scenes, no scene left")
  message(FATAL_ERROR "the gallery did not end itself:\n${out}")
endif()

targetrange_events(${OUT}/targetrange_road.jsonl)
road_expect_in_order(events "the gallery's"
  "\"op\":\"Targetrange::State\",\"args\":\\[1\\]"
  "\"op\":\"Targetrange::State\",\"args\":\\[2\\]"
  "\"op\":\"Targetrange::State\",\"args\":\\[3\\]"
  "\"op\":\"Targetrange::StageScript\",\"args\":\\[1,[0-9]+\\]"
  "\"op\":\"Targetrange::StageScript\",\"args\":\\[2,[0-9]+\\]"
  "\"op\":\"Targetrange::StageScript\",\"args\":\\[3,[0-9]+\\]"
  "\"op\":\"Targetrange::State\",\"args\":\\[5\\]"
  "\"op\":\"Targetrange::State\",\"args\":\\[6\\]"
  "\"op\":\"Targetrange::Results\""
  "\"op\":\"Targetrange::State\",\"args\":\\[7\\]"
  "\"op\":\"Targetrange::Name\",\"args\":\\[\"GGG\"\\]"
  "\"op\":\"Targetrange::State\",\"args\":\\[8\\]"
  "\"op\":\"Targetrange::RankingClosed\",\"args\":\\[0,[01]\\]"
  "\"op\":\"Targetrange::State\",\"args\":\\[9\\]"
  "\"op\":\"Targetrange::RankingClosed\",\"args\":\\[1,[01]\\]"
  "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]")
foreach(e ${events})
  if(e MATCHES "Targetrange::State\",\"args\":\\[4\\]")
    message(FATAL_ERROR "the game ended in game over: ${e}")
  endif()
endforeach()

targetrange_results()
if(NOT cleared EQUAL 1 OR lives LESS 1 OR score LESS 1 OR kills LESS 18)
  message(FATAL_ERROR "results: score ${score}, lives ${lives}, cleared ${cleared}, ${kills} kills")
endif()
math(EXPR want_total "${score} + 10000 + 5000 * ${lives}")
if(NOT total EQUAL want_total OR score_rank GREATER 9 OR time_rank GREATER 9)
  message(FATAL_ERROR "results: total ${total} (want ${want_total}), ranks ${score_rank} ${time_rank}")
endif()
message(STATUS "gallery: ${kills} kills, score ${score}, ${lives} lives, ${minutes}:${seconds}")

# The records: the best score and time are the results', the entered name
# stands at the score's rank, the kill count is the kills of the run, and
# the manual was shown once.
file(READ ${OUT}/records.json records)
targetrange_record(best records shooting_best_score)
targetrange_record(best_m records shooting_best_minutes)
targetrange_record(best_s records shooting_best_seconds)
targetrange_record(killed records shooting_kills)
targetrange_record(manual records show_manual)
math(EXPR at "${score_rank} - 1")
targetrange_record(ranked records shooting_scores ${at})
set(name "")
foreach(k 0 1 2 3)
  math(EXPR byte "4 * ${at} + ${k}")
  targetrange_record(c records shooting_score_names ${byte})
  list(APPEND name ${c})
endforeach()
if(NOT best EQUAL total OR NOT ranked EQUAL total)
  message(FATAL_ERROR "best score ${best}, table entry ${ranked} at rank ${score_rank}: want the total ${total}")
endif()
if(NOT best_m EQUAL minutes OR NOT best_s EQUAL seconds)
  message(FATAL_ERROR "best time ${best_m}:${best_s}, results ${minutes}:${seconds}")
endif()
if(NOT name STREQUAL "71;71;71;0")
  message(FATAL_ERROR "the name at rank ${score_rank} is bytes ${name}, not GGG")
endif()
if(NOT killed EQUAL kills)
  message(FATAL_ERROR "the kill count is ${killed}, the run killed ${kills}")
endif()
if(NOT manual EQUAL 0)
  message(FATAL_ERROR "the show-manual flag was not cleared")
endif()

# player: kills, score; both at game over with no lives, uncleared.
targetrange_pad(${OUT}/mash.pad 4000 "0-4000" "")
file(WRITE ${OUT}/idle_alone.pad "0 0\n2 8192\n3 0\n10 16384\n11 0\n")
road_run(${HOSTCORE} --disc ${DISC} --scene 140 --seed 5 --pad ${OUT}/idle_alone.pad --frames 4000
                     --trace-events ${OUT}/idle_alone.jsonl)
file(STRINGS ${OUT}/idle_alone.jsonl over REGEX "\"op\":\"Targetrange::State\",\"args\":\\[4\\]")
if(NOT over MATCHES "^{\"frame\":([0-9]+),")
  message(FATAL_ERROR "the idle game did not end at game over: ${OUT}/idle_alone.jsonl")
endif()
set(idle "0 0\n2 8192\n3 0\n10 16384\n11 0\n")
math(EXPR from "${CMAKE_MATCH_1} + 10")
foreach(f RANGE ${from} 3990 16)
  math(EXPR up "${f} + 1")
  string(APPEND idle "${f} 8192\n${up} 0\n")
endforeach()
file(WRITE ${OUT}/idle.pad "${idle}")
foreach(row "idle:0:0" "mash:0:0")
  string(REPLACE ":" ";" row "${row}")
  list(GET row 0 player)
  list(GET row 1 want_kills)
  list(GET row 2 want_score)
  road_run(${HOSTCORE} --disc ${DISC} --scene 140 --seed 5 --pad ${OUT}/${player}.pad --frames 4000
                       --trace-events ${OUT}/${player}.jsonl --trace-calls SceneManager::EndScene,SePlayer::PlayByName)
  if(NOT out MATCHES "end: [0-9]+ frames, 1 scenes, no scene left")
    message(FATAL_ERROR "the ${player} gallery did not end itself:\n${out}")
  endif()
  targetrange_events(${OUT}/${player}.jsonl)
  road_expect_in_order(events "the ${player} gallery's"
    "\"op\":\"Targetrange::State\",\"args\":\\[3\\]"
    "\"op\":\"Targetrange::State\",\"args\":\\[4\\]"
    "\"op\":\"Targetrange::Results\""
    "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]")
  if(events MATCHES "Targetrange::State\",\"args\":\\[[57]\\]")
    message(FATAL_ERROR "the ${player} game reached the ending or the name entry")
  endif()
  targetrange_results()
  if(NOT kills EQUAL want_kills OR NOT score EQUAL want_score OR NOT lives EQUAL 0 OR NOT cleared EQUAL 0)
    message(FATAL_ERROR "the ${player} game: ${kills} kills, score ${score}, lives ${lives}, cleared ${cleared} "
                        "(want ${want_kills} kills, score ${want_score}, no lives, not cleared)")
  endif()
  message(STATUS "gallery ${player}: ${kills} kills, score ${score}, game over")
endforeach()
