# The sample disc's shooting-gallery road to a win, checked by where it leads.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -P targetrange_road.cmake
#
# hostcore --scene 140 from a new game (seed 5, the stand-in's fixed calendar
# time): the pad takes the title's first item (course 0), leaves the manual
# the new game shows and pulls the trigger with the sight at the centre,
# where the sample stages put their targets, through the three stages. The
# score enters the table: the name entry's sight stays on "G" for three
# shots and then moves to the end key; both ranking views close on CIRCLE.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/targetrange_pad.cmake)
foreach(v HOSTCORE DISC OUT)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "targetrange_road.cmake: -D${v}= is required")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})

# The name entry starts at frame 1845: "G" at 1858, 1874 and 1922; the stick
# takes the sight from (240, 136) to the end key in 24 frames; CIRCLE there.
set(TARGETRANGE_PRESSES "1952:8192;1953:0")
targetrange_pad(${OUT}/pad.txt 4000 "0-1925;1960-4000" "1926-1950:127:127")

road_run(${HOSTCORE} --disc ${DISC} --scene 140 --seed 5 --pad ${OUT}/pad.txt --frames 4000
                     --trace ${OUT}/targetrange_road.jsonl --records-out ${OUT}/records.json)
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
if(NOT cleared EQUAL 1 OR lives LESS 1 OR score LESS 1 OR kills LESS 10)
  message(FATAL_ERROR "results: score ${score}, lives ${lives}, cleared ${cleared}, ${kills} kills")
endif()
math(EXPR want_total "${score} + 10000 + 5000 * ${lives}")
if(NOT total EQUAL want_total OR score_rank GREATER 9 OR time_rank GREATER 9)
  message(FATAL_ERROR "results: total ${total} (want ${want_total}), ranks ${score_rank} ${time_rank}")
endif()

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
