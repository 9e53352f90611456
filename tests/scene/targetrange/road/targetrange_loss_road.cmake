# The sample disc's shooting-gallery road to a loss.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -P targetrange_loss_road.cmake
#
# The same start as the winning road; the sight goes up to the first wave's
# enemy who stands at the upper right, kills it and then goes to the
# top-left corner, away from every target, while the two who strike take
# the four lives. Game over, results with no lives, both rankings, the
# scene's end.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/targetrange_pad.cmake)
foreach(v HOSTCORE DISC OUT)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "targetrange_loss_road.cmake: -D${v}= is required")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})

targetrange_pad(${OUT}/pad.txt 4000 "0-4000" "22-49:127:-127;116-180:-128:-128")
road_run(${HOSTCORE} --disc ${DISC} --scene 140 --seed 5 --pad ${OUT}/pad.txt --frames 4000
                     --trace-events ${OUT}/targetrange_loss.jsonl --trace-calls SceneManager::EndScene,SePlayer::PlayByName
                     --records-out ${OUT}/records.json)
if(NOT out MATCHES "end: [0-9]+ frames, 1 scenes, no scene left")
  message(FATAL_ERROR "the gallery did not end itself:\n${out}")
endif()

targetrange_events(${OUT}/targetrange_loss.jsonl)
road_expect_in_order(events "the gallery's"
  "\"op\":\"Targetrange::State\",\"args\":\\[3\\]"
  "\"op\":\"Targetrange::State\",\"args\":\\[4\\]"
  "\"op\":\"Targetrange::State\",\"args\":\\[6\\]"
  "\"op\":\"Targetrange::Results\""
  "\"op\":\"Targetrange::State\",\"args\":\\[8\\]"
  "\"op\":\"Targetrange::State\",\"args\":\\[9\\]"
  "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]")
foreach(e ${events})
  if(e MATCHES "Targetrange::State\",\"args\":\\[[57]\\]")
    message(FATAL_ERROR "a lost game reached the ending or the name entry: ${e}")
  endif()
endforeach()

targetrange_results()
if(NOT lives EQUAL 0 OR NOT cleared EQUAL 0 OR NOT time_rank EQUAL 10 OR NOT total EQUAL score)
  message(FATAL_ERROR "results: total ${total}, score ${score}, lives ${lives}, cleared ${cleared}, time rank ${time_rank}")
endif()
if(NOT kills EQUAL 1)
  message(FATAL_ERROR "the run killed ${kills}, not the one standing enemy")
endif()

# The time table is the new save's (8:00 .. 16:00, best 59:59) and the kill
# count holds the run's kill.
file(READ ${OUT}/records.json records)
foreach(i RANGE 0 8)
  targetrange_record(m records shooting_time_minutes ${i})
  targetrange_record(s records shooting_time_seconds ${i})
  math(EXPR want "8 + ${i}")
  if(NOT m EQUAL want OR NOT s EQUAL 0)
    message(FATAL_ERROR "time table entry ${i} is ${m}:${s}, not ${want}:00")
  endif()
endforeach()
targetrange_record(best_m records shooting_best_minutes)
targetrange_record(best_s records shooting_best_seconds)
targetrange_record(killed records shooting_kills)
if(NOT best_m EQUAL 59 OR NOT best_s EQUAL 59 OR NOT killed EQUAL kills)
  message(FATAL_ERROR "best time ${best_m}:${best_s}, kill count ${killed} (want 59:59 and ${kills})")
endif()
