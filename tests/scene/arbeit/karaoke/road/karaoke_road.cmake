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
# result. The same song left idle and hammered (a face button every other
# frame, the four in turn, from the song's start to its end; the pad's menu
# and result presses kept) scores 0: a press long before a note's time
# judges it a miss. Those two get only the bottom rank row's experience and
# health share. A second run repeats byte for byte.
include(${CMAKE_CURRENT_LIST_DIR}/../../job_road.cmake)
# The host calls the shifts' traces keep beside the events.
set(JOB_CALLS ExpSystem::AddExp,JobRecords::AddKaraokeRanking,JobRecords::SubmitKaraokeScore,PlayRecords_AddCount,SceneManager::EndScene)
if(NOT DEFINED CHART)
  message(FATAL_ERROR "karaoke road: -DCHART= is required")
endif()

job_road_shift(first 104 2600)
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
  "\"op\":\"JobRecords::SubmitKaraokeScore\",\"args\":\\[${maximum}\\]"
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

# The chart's rank row of a score: grade, experience, health after the share.
function(karaoke_rank score)
  set(grade -1)
  foreach(row ${ranks})
    string(REGEX MATCH "^rank ([0-9]+) (-?[0-9]+) (-?[0-9]+) ([0-9]+) ([0-9]+)" _ "${row}")
    if((CMAKE_MATCH_2 EQUAL -1 OR NOT score LESS CMAKE_MATCH_2) AND (CMAKE_MATCH_3 EQUAL -1 OR NOT score GREATER CMAKE_MATCH_3)
       AND grade EQUAL -1)
      set(grade ${CMAKE_MATCH_1})
      set(exp ${CMAKE_MATCH_4})
      math(EXPR health "120 + ${CMAKE_MATCH_5} * 300 / 100")
    endif()
  endforeach()
  if(health GREATER 300)
    set(health 300)
  endif()
  set(grade ${grade} PARENT_SCOPE)
  set(exp ${exp} PARENT_SCOPE)
  set(health ${health} PARENT_SCOPE)
endfunction()

# The idle and the hammering pads: the song's frames (from the chart's start
# frame to its end time at 30 frames a second) emptied, then filled for the
# hammering one.
file(STRINGS ${CHART} start_line REGEX "^start [0-9]+")
string(REGEX MATCH "[0-9]+" song_from "${start_line}")
string(REGEX MATCH "end ([0-9]+)" _ "${song}")
math(EXPR song_to "${song_from} + ${CMAKE_MATCH_1} * 30")
file(STRINGS ${PAD} good_pad REGEX "^[0-9]+ ")
set(before "")
set(after "")
foreach(line ${good_pad})
  string(REGEX MATCH "^[0-9]+" f "${line}")
  if(f LESS song_from)
    string(APPEND before "${line}\n")
  elseif(f GREATER song_to)
    string(APPEND after "${line}\n")
  endif()
endforeach()
set(hammer "")
set(buttons 0x2000 0x4000 0x8000 0x1000)
foreach(f RANGE ${song_from} ${song_to} 2)
  math(EXPR b "(${f} / 2) % 4")
  list(GET buttons ${b} mask)
  math(EXPR up "${f} + 1")
  string(APPEND hammer "${f} ${mask}\n${up} 0x0000\n")
endforeach()
set(idle_pad "${before}${after}")
set(mash_pad "${before}${hammer}${after}")
file(WRITE ${OUT}/idle.pad "${idle_pad}")
file(WRITE ${OUT}/mash.pad "${mash_pad}")

# good, idle, hammering: the score each must end with.
set(good_pad_file ${PAD})
set(outcomes "first:${maximum}" "idle:0" "mash:0")
foreach(row ${outcomes})
  string(REPLACE ":" ";" row "${row}")
  list(GET row 0 player)
  list(GET row 1 score)
  if(NOT player STREQUAL "first")
    set(PAD ${OUT}/${player}.pad)
    job_road_shift(${player} 104 2600)
  endif()
  karaoke_rank(${score})
  file(STRINGS ${OUT}/shift_${player}.jsonl events REGEX "\"op\":\"Karaoke::(Start|End|Result|Exp)\"")
  road_expect_in_order(events "the ${player} song's"
    "\"op\":\"Karaoke::Start\",\"args\":\\[1,${note_count}\\]"
    "\"op\":\"Karaoke::End\",\"args\":\\[${score}\\]"
    "\"op\":\"Karaoke::Result\",\"args\":\\[${score},${grade},${health}\\]"
    "\"op\":\"Karaoke::Exp\",\"args\":\\[${exp}\\]")
  math(EXPR experience "1000 + ${exp}")
  road_expect_records(${OUT}/shift_${player}.json "\"health\": ${health}," "\"experience\": ${experience},")
  message(STATUS "karaoke ${player}: score ${score}, grade ${grade}, experience ${exp}, health ${health}")
endforeach()

set(PAD ${good_pad_file})
job_road_repeats(104 2600)
