# A massage on the sample disc: level 1 with hostess A, played well through
# the bonus stage, the outcome scene and the result; then left idle and
# mashed.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPAD=<file> -P massage_road.cmake
#
# hostcore --scene 105 (args 0 0 0) from the prepared game after_work
# (health 120 of 300, 1,000 experience, nine massage visits, best total 300)
# with --seed 7. Level 1 (data/arbeit/pack/arbeit.manifest, entry 215): 15 s
# whose drift turns from side to side, zone 0 ticks 10 points every 0.25 s,
# target 300; bonus presses 10 less one per 100 points above the target, 2
# points per percent; grade thresholds 150, 300, 500, 700 with health
# ratios 0.1, 0.2, 0.3, 0.5, 1.0 and experience 10, 20, 30, 40, 50. The pad
# (PAD) pushes against the drift with L or R, chosen frame by frame to keep
# the needle in the centre zone, and taps CIRCLE every six frames (through
# the bonus stage, the outcome scene and the result).
#
# The good play must end at time-out above the target, the bonus stage be
# cleared with every press it asked for, and the records read back must hold
# the play score in the karaoke's score entry, the new best total (more than
# the stored 300), the health raised by the grade's share (not past the
# maximum), the experience granted, the tenth visit counted (and "love_vip"
# set) and the play counter. A second run repeats byte for byte.
#
# The idle player (CIRCLE every six frames only) lets the drift take the
# needle off the track; the masher (L and R in turn every two frames, and
# the same CIRCLE) pushes no way for long and loses the needle sooner. Both
# end at game over, skip the bonus stage and are paid grade 0, what the
# result grants for showing up.
include(${CMAKE_CURRENT_LIST_DIR}/../../job_road.cmake)
# The host calls the shifts' traces keep beside the events.
set(JOB_CALLS ExpSystem::AddExp,GameFlagSet,JobRecords::SetMassageBest,JobRecords::SubmitKaraokeScore,PlayRecords_AddCount,SceneManager::EndScene)

set(frames 1500)
set(exps 10 20 30 40 50)
set(ratios_x10 1 2 3 5 10)
# massage_grade(<total>): grade, experience and health after the result.
function(massage_grade total)
  set(grade 0)
  foreach(threshold 150 300 500 700)
    if(NOT total LESS threshold)
      math(EXPR grade "${grade} + 1")
    endif()
  endforeach()
  list(GET exps ${grade} exp)
  list(GET ratios_x10 ${grade} ratio)
  math(EXPR health "120 + ${ratio} * 300 / 10")
  if(health GREATER 300)
    set(health 300)
  endif()
  foreach(v grade exp health)
    set(${v} ${${v}} PARENT_SCOPE)
  endforeach()
endfunction()

job_road_shift(first 105 ${frames})
set(trace ${OUT}/shift_first.jsonl)

file(STRINGS ${trace} ends REGEX "\"op\":\"Massage::End\"")
list(LENGTH ends end_count)
if(NOT end_count EQUAL 1 OR NOT ends MATCHES "\"args\":\\[([0-9]+),1,0\\]")
  message(FATAL_ERROR "the play did not end once at time-out without failing: ${ends}")
endif()
set(score ${CMAKE_MATCH_1})
if(score LESS 300)
  message(FATAL_ERROR "the play score ${score} is below level 1's target")
endif()
math(EXPR needed "10 - (${score} - 300 + 99) / 100")
math(EXPR total "${score} + 200")
massage_grade(${total})
if(NOT grade EQUAL 4)
  message(FATAL_ERROR "the good play's total ${total} earned grade ${grade}, not the top grade")
endif()
math(EXPR experience "1000 + ${exp}")

file(STRINGS ${trace} events
     REGEX "\"op\":\"(PlayRecords_AddCount|GameFlagSet|Arbeit::State|Massage::(Start|End|Bonus|BonusEnd|Outcome|Result|Exp)|JobRecords::(SubmitKaraokeScore|SetMassageBest)|ExpSystem::AddExp|SceneManager::EndScene)\"")
road_expect_in_order(events "the massage's"
  "\"op\":\"PlayRecords_AddCount\",\"args\":\\[14,1\\]"
  "\"op\":\"GameFlagSet\""
  "\"op\":\"Massage::Start\",\"args\":\\[1,1\\]"
  "\"op\":\"Arbeit::State\",\"args\":\\[1\\]"
  "\"op\":\"Massage::End\",\"args\":\\[${score},1,0\\]"
  "\"op\":\"Arbeit::State\",\"args\":\\[2\\]"
  "\"op\":\"Massage::Bonus\",\"args\":\\[${needed}\\]"
  "\"op\":\"Massage::BonusEnd\",\"args\":\\[${needed},200,2\\]"
  "\"op\":\"Arbeit::State\",\"args\":\\[3\\]"
  "\"op\":\"Massage::Outcome\",\"args\":\\[2\\]"
  "\"op\":\"Arbeit::State\",\"args\":\\[4\\]"
  "\"op\":\"JobRecords::SubmitKaraokeScore\",\"args\":\\[${score}\\]"
  "\"op\":\"JobRecords::SetMassageBest\",\"args\":\\[${total}\\]"
  "\"op\":\"Massage::Result\",\"args\":\\[${total},${grade},${health},1\\]"
  "\"op\":\"Massage::Exp\",\"args\":\\[${exp}\\]"
  "\"op\":\"ExpSystem::AddExp\",\"args\":\\[${exp}\\]"
  "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]")
file(STRINGS ${trace} flags REGEX "\"op\":\"GameFlagSet\"")
list(LENGTH flags flag_count)
if(NOT flag_count EQUAL 1)
  message(FATAL_ERROR "\"love_vip\" was set ${flag_count} times, not once on the tenth visit")
endif()
message(STATUS "massage: play score ${score}, ${needed} bonus presses, total ${total}, grade ${grade}")

road_expect_records(${OUT}/shift_first.json "\"health\": ${health}," "\"experience\": ${experience},"
  "\"karaoke_last_score\": ${score}," "\"massage_flags\": 21," "\"massage_best\": ${total},"
  "\"counters\": {\"14\": 1}" "\"totals\": {\"12\": 1}")

# The idle and the mashing pads.
job_pad_circle(idle 0 ${frames} 6)
file(WRITE ${OUT}/idle.pad "${idle}")
set(mash "")
foreach(f RANGE 0 ${frames})
  math(EXPR held "(${f} / 2 % 2) * 0x100 + (1 - ${f} / 2 % 2) * 0x200 + (1 - (${f} % 6 + 5) / 6) * 0x2000"
       OUTPUT_FORMAT HEXADECIMAL)
  string(APPEND mash "${f} ${held}\n")
endforeach()
file(WRITE ${OUT}/mash.pad "${mash}")

# player: play score, grade; both at game over before the time is up.
set(good_pad_file ${PAD})
foreach(row "idle:0:0" "mash:0:0")
  string(REPLACE ":" ";" row "${row}")
  list(GET row 0 player)
  list(GET row 1 want_score)
  list(GET row 2 want_grade)
  set(PAD ${OUT}/${player}.pad)
  job_road_shift(${player} 105 ${frames})
  set(t ${OUT}/shift_${player}.jsonl)
  massage_grade(${want_score})
  if(NOT grade EQUAL want_grade)
    message(FATAL_ERROR "the table's ${player} row wants grade ${want_grade} of a total ${want_score}, the tuning gives ${grade}")
  endif()
  math(EXPR experience "1000 + ${exp}")
  file(STRINGS ${t} ev REGEX "\"op\":\"(Massage::(End|Bonus|Outcome|Result|Exp))\"")
  road_expect_in_order(ev "the ${player} massage's"
    "\"op\":\"Massage::End\",\"args\":\\[${want_score},0,1\\]"
    "\"op\":\"Massage::Outcome\",\"args\":\\[0\\]"
    "\"op\":\"Massage::Result\",\"args\":\\[${want_score},${grade},${health},0\\]"
    "\"op\":\"Massage::Exp\",\"args\":\\[${exp}\\]")
  if(ev MATCHES "Massage::Bonus")
    message(FATAL_ERROR "the ${player} massage reached the bonus stage: ${t}")
  endif()
  road_expect_records(${OUT}/shift_${player}.json "\"health\": ${health}," "\"experience\": ${experience},"
    "\"massage_best\": 300,")
  message(STATUS "massage ${player}: play score ${want_score}, grade ${grade}, health ${health}, +${exp} experience")
endforeach()
set(PAD ${good_pad_file})

job_road_repeats(105 ${frames})
