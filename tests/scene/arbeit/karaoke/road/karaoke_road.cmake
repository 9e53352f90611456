# A karaoke song sung on the sample disc, through the result and the ranking.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPAD=<file> -DCHART=<file> -P karaoke_road.cmake
#
# hostcore --scene 104 from the disc's prepared game after_work (health 120
# of 300, 1,000 experience, stored ranking 850 with song 2 and 700 with song
# 1) with --seed 7 and the pad script jobchart writes for song 1 of the
# chart (every note on its time). The score must be the song's maximum (its
# chords are worth double), the rank row the chart's top one; the records
# read back hold the health raised by its share (not past the maximum), the
# experience granted, the song's new best and the result entered into the
# stored ranking after the 850; the ranking highlights the merged row of the
# result. A second run repeats byte for byte.
include(${CMAKE_CURRENT_LIST_DIR}/../../job_road.cmake)
if(NOT DEFINED CHART)
  message(FATAL_ERROR "karaoke road: -DCHART= is required")
endif()

job_road_shift(first 104 1500)
set(trace ${OUT}/shift_first.jsonl)

# The chart: song 1's maximum and note count, and the rank row of the
# maximum (grade, experience, health share).
file(STRINGS ${CHART} song REGEX "^song 1 ")
string(REGEX MATCH "full ([01])" _ "${song}")
if(CMAKE_MATCH_1)
  set(maximum 1000)
else()
  set(maximum 800)
endif()
string(REGEX MATCH "block ([01])" _ "${song}")
file(STRINGS ${CHART} notes REGEX "^note ${CMAKE_MATCH_1} ")
list(LENGTH notes note_count)
file(STRINGS ${CHART} ranks REGEX "^rank ")
set(grade -1)
foreach(row ${ranks})
  string(REGEX MATCH "^rank ([0-9]+) (-?[0-9]+) (-?[0-9]+) ([0-9]+) ([0-9]+)" _ "${row}")
  if((CMAKE_MATCH_2 EQUAL -1 OR NOT maximum LESS CMAKE_MATCH_2) AND (CMAKE_MATCH_3 EQUAL -1 OR NOT maximum GREATER CMAKE_MATCH_3)
     AND grade EQUAL -1)
    set(grade ${CMAKE_MATCH_1})
    set(exp ${CMAKE_MATCH_4})
    set(share ${CMAKE_MATCH_5})
  endif()
endforeach()
math(EXPR health "120 + ${share} * 300 / 100")
if(health GREATER 300)
  set(health 300)
endif()
math(EXPR experience "1000 + ${exp}")

# Every note judged grade 3 (a long note twice: its start and a press while held).
file(STRINGS ${trace} judged REGEX "\"op\":\"Karaoke::Judge\"")
file(STRINGS ${trace} best REGEX "\"op\":\"Karaoke::Judge\",\"args\":\\[3,")
list(LENGTH judged judged_count)
list(LENGTH best best_count)
if(NOT judged_count EQUAL best_count OR judged_count LESS note_count)
  message(FATAL_ERROR "${best_count} of ${judged_count} judgements were grade 3 (${note_count} notes): ${trace}")
endif()

# The merged ranking: built-in 980, 960, ..., the stored 850 after 860, the
# result before the built-in score it equals (or its place among them).
math(EXPR row "(980 - ${maximum}) / 20 + 1")
if(maximum GREATER 850)
  math(EXPR row "${row} - 1")
endif()

file(STRINGS ${trace} events
     REGEX "\"op\":\"(PlayRecords_AddCount|Arbeit::State|Karaoke::(Song|Start|End|Result|Exp|Ranking)|JobRecords::(SubmitKaraokeScore|AddKaraokeRanking)|ExpSystem::AddExp|SceneManager::EndScene)\"")
road_expect_in_order(events "the karaoke song's"
  "\"op\":\"PlayRecords_AddCount\",\"args\":\\[13,1\\]"
  "\"op\":\"Arbeit::State\",\"args\":\\[0\\]"
  "\"op\":\"Karaoke::Song\",\"args\":\\[1\\]"
  "\"op\":\"Arbeit::State\",\"args\":\\[1\\]"
  "\"op\":\"Karaoke::Start\",\"args\":\\[1,${note_count}\\]"
  "\"op\":\"Karaoke::End\",\"args\":\\[${maximum}\\]"
  "\"op\":\"Arbeit::State\",\"args\":\\[2\\]"
  "\"op\":\"JobRecords::SubmitKaraokeScore\",\"args\":\\[1,${maximum}\\]"
  "\"op\":\"Karaoke::Result\",\"args\":\\[${maximum},${grade},${health}\\]"
  "\"op\":\"Karaoke::Exp\",\"args\":\\[${exp}\\]"
  "\"op\":\"ExpSystem::AddExp\",\"args\":\\[${exp}\\]"
  "\"op\":\"Arbeit::State\",\"args\":\\[3\\]"
  "\"op\":\"JobRecords::AddKaraokeRanking\",\"args\":\\[${maximum},1\\]"
  "\"op\":\"Karaoke::Ranking\",\"args\":\\[${row},20\\]"
  "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]")
message(STATUS "karaoke song: ${judged_count} judgements of grade 3, score ${maximum}, ranking row ${row}")

road_expect_records(${OUT}/shift_first.json "\"health\": ${health}," "\"experience\": ${experience},"
  "\"karaoke_flags\": 1,"
  "\"karaoke_ranking\": {\"0\": 850, \"1\": 2, \"2\": ${maximum}, \"3\": 1, \"4\": 700, \"5\": 1}"
  "\"karaoke_song_best\": {\"1\": ${maximum}, \"2\": 850}" "\"counters\": {\"13\": 1}")
if(grade GREATER_EQUAL 5)
  road_expect_records(${OUT}/shift_first.json "\"totals\": {\"13\": 1}")
endif()

job_road_repeats(104 1500)
