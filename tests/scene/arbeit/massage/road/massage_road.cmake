# A massage on the sample disc: level 1 with hostess A, through the bonus
# stage, the outcome scene and the result.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -P massage_road.cmake
#
# hostcore --scene 105 (args 0 0 0) from the prepared game after_work
# (health 120 of 300, 1,000 experience, nine massage visits, best total 300)
# with --seed 7. The pad holds L from the start, which cancels level 1's
# steady drift once the push has built up, so the needle stays in the
# centre zone, and taps CIRCLE every six frames: the taps do nothing while
# the needle is played and press through the bonus stage, the outcome scene
# and the result. Level 1 (data/arbeit/pack/arbeit.manifest, entry 215):
# 6 s, zone 0 ticks 10 points every 0.25 s, target 100; bonus presses 10
# less one per 100 points above the target, 2 points per percent; grade
# thresholds 100, 200, 300, 400 with health ratios 0.1, 0.2, 0.3, 0.5, 1.0
# and experience 10, 20, 30, 40, 50.
#
# The play must end at time-out above the target, the bonus stage be
# cleared with every press it asked for, and the records read back must hold
# the play score in the karaoke's score entry, the new best total (more than
# the stored 300), the health raised by the grade's share (not past the
# maximum), the experience granted, the tenth visit counted (and "love_vip"
# set) and the play counter. A second run repeats byte for byte.
file(MAKE_DIRECTORY ${OUT})
set(PAD ${OUT}/massage.pad)
set(pad "# L held throughout, CIRCLE tapped every 6 frames.\n")
foreach(frame RANGE 0 1500 6)
  math(EXPR up "${frame} + 1")
  string(APPEND pad "${frame} 0x2100\n${up} 0x0100\n")
endforeach()
file(WRITE ${PAD} "${pad}")
include(${CMAKE_CURRENT_LIST_DIR}/../../job_road.cmake)

job_road_shift(first 105 1500)
set(trace ${OUT}/shift_first.jsonl)

file(STRINGS ${trace} ends REGEX "\"op\":\"Massage::End\"")
list(LENGTH ends end_count)
if(NOT end_count EQUAL 1 OR NOT ends MATCHES "\"args\":\\[([0-9]+),1,0\\]")
  message(FATAL_ERROR "the play did not end once at time-out without failing: ${ends}")
endif()
set(score ${CMAKE_MATCH_1})
if(score LESS 100)
  message(FATAL_ERROR "the play score ${score} is below level 1's target")
endif()
math(EXPR needed "10 - (${score} - 100 + 99) / 100")
math(EXPR total "${score} + 200")
set(grade 0)
foreach(threshold 100 200 300 400)
  if(NOT total LESS threshold)
    math(EXPR grade "${grade} + 1")
  endif()
endforeach()
set(exps 10 20 30 40 50)
set(ratios_x10 1 2 3 5 10)
list(GET exps ${grade} exp)
list(GET ratios_x10 ${grade} ratio)
math(EXPR health "120 + ${ratio} * 300 / 10")
if(health GREATER 300)
  set(health 300)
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
  "\"op\":\"JobRecords::SubmitKaraokeScore\",\"args\":\\[-1,${score}\\]"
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
  "\"counters\": {\"14\": 1}")
if(grade EQUAL 4)
  road_expect_records(${OUT}/shift_first.json "\"totals\": {\"12\": 1}")
endif()

job_road_repeats(105 1500)
