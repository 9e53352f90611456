# The slot road with a whole visit: the game hands a visit with 5000 money and
# no medals to reelsim, which plays module 1 from its pad script (visit.pad: a
# rental, three games of bet, lever and stops, START, the exit window and
# "simEnd") and boots the game again; the game resumes at the town. Block B
# as it came back is checked against the counts the simulator printed at the
# end of the visit; every other record is as it went out. A second run with
# the same seed gives the same block B; a third, with --no-trace (no record of
# the host's calls nor of the console's graphics calls and draws), gives the
# same visit and the same records.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DPAD=<visit.pad> -DOUT=<dir> -P slot_visit_road.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
foreach(v HOSTCORE DISC PAD OUT)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "slot_visit_road.cmake: -D${v}= is required")
  endif()
endforeach()
file(REMOVE_RECURSE ${OUT})

function(visit run)
  file(MAKE_DIRECTORY ${OUT}/${run}/tmp)
  set(records ${OUT}/${run}/records.json)
  road_run(${CMAKE_COMMAND} -E env TMPDIR=${OUT}/${run}/tmp HS_REELSIM_PAD=${PAD}
           ${HOSTCORE} --disc ${DISC} --load ${DISC}/prepared/slot_rental_visit.sav --seed 4242 --scene 150
           --then 1 0 0 0 --frames 6 --records-out ${records} --verbose ${ARGN})  # --verbose: the dump
  string(REPLACE "\n" ";" lines "${out}")
  road_expect_in_order(lines "the visit's"
    "^scene 150 \\(slot\\) args 0 0 0"
    "^hand-over: the game starts the slot simulator"
    "^Money1: 5000$"
    "^Medal1: 0$"
    "^slot simulator: visit of [0-9]+ frames: "
    "^-------- TO --------"
    "^return boot: the game resumes at scene 1$"
    "^scene 1 \\(city\\) args 0 0 0")
  slot_handover_clean("${out}" ${OUT}/${run}/tmp)
  slot_visit_end("${out}")
  set(flags 0)
  if(end_flag EQUAL 1)
    set(flags 65536)
  endif()
  set(visit_frames_credit "${credit}")
  string(REGEX MATCH "slot simulator: visit of ([0-9]+) frames" m "${out}")
  set(visit_frames ${CMAKE_MATCH_1})
  # The cabinet as last drawn: the reels the model turned to where the machine
  # stopped them, the LEDs entered exactly where the lamp port is lit, the
  # credit's two digits.
  if(NOT out MATCHES "slot simulator: cabinet drawn in ([0-9]+) frames: reels at ([0-9]+) ([0-9]+) ([0-9]+), stopped at ([0-9]+) ([0-9]+) ([0-9]+);")
    message(FATAL_ERROR "the cabinet was not drawn:\n${out}")
  endif()
  if(NOT CMAKE_MATCH_1 EQUAL visit_frames)
    message(FATAL_ERROR "the cabinet was drawn in ${CMAKE_MATCH_1} of ${visit_frames} frames")
  endif()
  # The window's middle symbol is the one before the stop position (the
  # control program counts its stop at the window's last row).
  foreach(r 0 1 2)
    math(EXPR d "${r} + 2")
    math(EXPR s "${r} + 5")
    math(EXPR want "(${CMAKE_MATCH_${s}} + 20) % 21")
    if(NOT CMAKE_MATCH_${d} EQUAL want)
      message(FATAL_ERROR "reel ${r} drawn at symbol ${CMAKE_MATCH_${d}}, stopped at ${CMAKE_MATCH_${s}}")
    endif()
  endforeach()
  if(NOT out MATCHES "slot simulator: cabinet drawn [^\n]*; LEDs ([01]+), lamp port ([01]+); credit digits ([0-9])([0-9])")
    message(FATAL_ERROR "the cabinet's lamps were not drawn:\n${out}")
  endif()
  set(leds ${CMAKE_MATCH_1})
  set(port ${CMAKE_MATCH_2})
  math(EXPR shown "${CMAKE_MATCH_3} * 10 + ${CMAKE_MATCH_4}")
  if(NOT leds STREQUAL port OR NOT leds MATCHES "1")
    message(FATAL_ERROR "LEDs drawn ${leds}, lamp port ${port}")
  endif()
  if(NOT shown EQUAL visit_frames_credit)
    message(FATAL_ERROR "credit drawn ${shown}, the machine's ${visit_frames_credit}")
  endif()
  # One rental (5000 - 1000) and three games played (1234 before).
  if(NOT money EQUAL 4000 OR NOT games EQUAL 1237)
    message(FATAL_ERROR "the visit was not a rental and three games: money ${money}, games ${games}\n${out}")
  endif()

  # The purse (120000, apart from the 5000 brought in) paid the rental;
  # every other record but the exec-link one as it was at the hand-over.
  file(READ ${records}.received json)
  string(JSON purse GET "${json}" PlayerData money)
  math(EXPR spent "5000 - ${money}")
  math(EXPR want "120000 - ${spent}")
  if(NOT purse EQUAL want)
    message(FATAL_ERROR "the purse came back as ${purse}, not ${want} (120000 less the visit's ${spent})")
  endif()
  road_records_apart(before ${records} ExecLink PlayerData.money)
  road_records_apart(after ${records}.received ExecLink PlayerData.money)
  if(NOT before STREQUAL after)
    message(FATAL_ERROR "the records changed across the visit")
  endif()
  # Block B (from byte 4 of the record): Size, Flags, Money2, Medal2 (held
  # plus credit), GameCount2, BBCount2, RBCount2, VTCount2, BonusInterval.
  file(STRINGS ${records}.received link REGEX "\"ExecLink\"")
  # The record leaves out words that are 0: Flags 0 is no "304" at all.
  if(flags EQUAL 0 AND link MATCHES "\"304\": ")
    message(FATAL_ERROR "the returned boot block has Flags set: ${link}")
  endif()
  set(flag_word "\"304\": ${flags}[,}]")
  if(flags EQUAL 0)
    set(flag_word "\"4\": 356[,}]")
  endif()
  foreach(word "\"4\": 356[,}]" "${flag_word}" "\"312\": ${money}[,}]" "\"320\": ${medals}[,}]"
               "\"328\": ${games}[,}]" "\"336\": ${bb}[,}]" "\"344\": ${rb}[,}]" "\"352\": ${vt}[,}]"
               "\"356\": ${interval}[,}]" "\"276\": 1[,}]")
    if(NOT link MATCHES "${word}")
      message(FATAL_ERROR "the returned boot block lacks ${word}: ${link}")
    endif()
  endforeach()
  road_expect_records(${records}.return "\"camera_area\": 13")
  set(link_${run} "${link}" PARENT_SCOPE)
  string(REGEX MATCHALL "slot simulator: [^\n]*" visit_lines "${out}")
  set(visit_lines_${run} "${visit_lines}" PARENT_SCOPE)
endfunction()

visit(first)
visit(second)
if(NOT link_first STREQUAL link_second)
  message(FATAL_ERROR "two visits with one seed differ:\n${link_first}\n${link_second}")
endif()
visit(untraced --no-trace)
if(NOT visit_lines_first STREQUAL visit_lines_untraced)
  message(FATAL_ERROR "the visit without a record differs:\n${visit_lines_first}\n${visit_lines_untraced}")
endif()
foreach(f records.json.received records.json.return)
  file(READ ${OUT}/first/${f} traced)
  file(READ ${OUT}/untraced/${f} untraced)
  if(NOT traced STREQUAL untraced)
    message(FATAL_ERROR "${f} differs without a record")
  endif()
endforeach()
