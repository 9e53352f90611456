# The sample disc's shooting-gallery road, checked by where it leads.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -P targetrange_road.cmake
#
# hostcore --scene 140 from a new game: the pad takes the title's first item
# (course 0), leaves the manual the new game shows, then shoots and reloads
# (CIRCLE, CROSS, TRIANGLE) while the view moves through the three stages'
# areas to the ending; the results count the course's clear bonus and four
# lives over a score of 0, the rankings pass and the scene ends itself.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
foreach(v HOSTCORE DISC OUT)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "targetrange_road.cmake: -D${v}= is required")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})

# Every twenty frames: CIRCLE, CROSS ten frames later, TRIANGLE five after
# that, each released the next frame.
set(pad "0 0\n")
foreach(t RANGE 1 150)
  math(EXPR b "${t} * 20")
  math(EXPR b1 "${b} + 1")
  math(EXPR c "${b} + 10")
  math(EXPR c1 "${b} + 11")
  math(EXPR r "${b} + 15")
  math(EXPR r1 "${b} + 16")
  string(APPEND pad "${b} 0x2000\n${b1} 0\n${c} 0x4000\n${c1} 0\n${r} 0x1000\n${r1} 0\n")
endforeach()
file(WRITE ${OUT}/pad.txt "${pad}")

road_run(${HOSTCORE} --disc ${DISC} --scene 140 --seed 5 --pad ${OUT}/pad.txt --frames 3000
                     --trace ${OUT}/targetrange_road.jsonl --records-out ${OUT}/records.json)
if(NOT out MATCHES "scene 140 \\(targetrange\\) args 0 0 0\nend: [0-9]+ frames, 1 scenes, no scene left")
  message(FATAL_ERROR "the gallery did not end itself:\n${out}")
endif()

file(STRINGS ${OUT}/targetrange_road.jsonl events
     REGEX "\"op\":\"(Targetrange::[A-Za-z]+|SePlayer::PlayByName|SceneManager::EndScene)\"")
road_expect_in_order(events "the gallery's"
  "\"op\":\"Targetrange::State\",\"args\":\\[1\\]"
  "\"op\":\"Targetrange::State\",\"args\":\\[2\\]"
  "\"op\":\"Targetrange::State\",\"args\":\\[3\\]"
  "\"op\":\"Targetrange::StageScript\",\"args\":\\[1,[0-9]+\\]"
  "\"op\":\"SePlayer::PlayByName\",\"args\":\\[\"gs_handgun\"\\]"
  "\"op\":\"Targetrange::StageScript\",\"args\":\\[2,[0-9]+\\]"
  "\"op\":\"Targetrange::StageScript\",\"args\":\\[3,[0-9]+\\]"
  "\"op\":\"SePlayer::PlayByName\",\"args\":\\[\"gs_fusuma_open\"\\]"
  "\"op\":\"Targetrange::State\",\"args\":\\[5\\]"
  "\"op\":\"Targetrange::State\",\"args\":\\[6\\]"
  "\"op\":\"Targetrange::Results\""
  "\"op\":\"Targetrange::State\",\"args\":\\[9\\]"
  "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]")
foreach(e ${events})
  if(e MATCHES "Targetrange::State\",\"args\":\\[4\\]")
    message(FATAL_ERROR "the game ended in game over: ${e}")
  endif()
endforeach()

# The results: total = score 0 + the clear bonus of course 0 (10000) + four
# lives (20000); the time is the play timer as the third stage ended.
set(results "")
set(stageEnd "")
foreach(e ${events})
  if(e MATCHES "Targetrange::Results\",\"args\":\\[([0-9]+),([0-9]+),([0-9]+),([0-9]+),([0-9]+),([0-9]+)\\]")
    set(results "${CMAKE_MATCH_1};${CMAKE_MATCH_2};${CMAKE_MATCH_3};${CMAKE_MATCH_4};${CMAKE_MATCH_5};${CMAKE_MATCH_6}")
  elseif(e MATCHES "Targetrange::StageEnd\",\"args\":\\[3,([0-9]+),([0-9]+)\\]")
    set(stageEnd "${CMAKE_MATCH_1};${CMAKE_MATCH_2}")
  endif()
endforeach()
if(NOT results)
  message(FATAL_ERROR "no results were built")
endif()
list(GET results 0 total)
list(GET results 1 score)
list(GET results 2 minutes)
list(GET results 3 seconds)
list(GET results 4 lives)
list(GET results 5 cleared)
if(NOT score EQUAL 0 OR NOT total EQUAL 30000 OR NOT lives EQUAL 4 OR NOT cleared EQUAL 1)
  message(FATAL_ERROR "results: total ${total}, score ${score}, lives ${lives}, cleared ${cleared} (want 30000, 0, 4, 1)")
endif()
if(NOT stageEnd STREQUAL "${minutes};${seconds}" OR (minutes EQUAL 0 AND seconds EQUAL 0))
  message(FATAL_ERROR "the results' time ${minutes}:${seconds} is not the play timer's at the third stage's end (${stageEnd})")
endif()

# The manual was shown once: the new game's flag is cleared in the records.
file(READ ${OUT}/records.json records)
if(NOT records MATCHES "\"MiniGameRecords\": {[^}]*\"show_manual\": 0,")
  message(FATAL_ERROR "the show-manual flag was not cleared:\n${records}")
endif()
