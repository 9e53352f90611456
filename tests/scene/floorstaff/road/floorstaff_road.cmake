# The sample disc's floor-staff shifts, from the manual to the rank screen.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -P floorstaff_road.cmake
#
# The first shift: a player of rank 1 with the manual still to read
# (prepared game club_floor_shift). The pad taps every 10 frames: CIRCLE
# chooses difficulty 0 and confirms every line of talk, RIGHT turns the
# manual's page and CROSS closes it. The orders are drawn from the running
# calendar clock: with seed 1 and these taps the three rounds order CROSS's
# dish, then CIRCLE's twice, and the pad presses each round's dishes in
# order. Our parameter table asks 3 dishes at difficulty 0 and one cleared
# shift for rank 2: the third round meets the quota, the shift ends, is
# settled and promotes; the taps leave the result and rank screens. The same
# shift played by a masher (CIRCLE only) and by an idle player (no press
# while the orders are served) fails its first round and is paid nothing.
#
# The second shift: a regular of rank 3 (club_floor_regular) takes
# difficulty 2, whose orders are drawn from all six dishes, and serves the
# eight rounds of its quota.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
foreach(v HOSTCORE DISC OUT)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "floorstaff_road.cmake: -D${v}= is required")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})

# floorstaff_pad(<file> <frames> <presses> [SILENT <from> <to>]): a tap every
# 10 frames from frame 30 up to <frames>: CIRCLE, or the mask that <presses>
# ("frame:mask" items) gives its frame; no tap from <from> up to <to>.
function(floorstaff_pad file frames presses)
  cmake_parse_arguments(P "" "" "SILENT" ${ARGN})
  set(pad "0 0\n")
  foreach(f RANGE 30 ${frames} 10)
    if(P_SILENT)
      list(GET P_SILENT 0 from)
      list(GET P_SILENT 1 to)
      if(f GREATER_EQUAL from AND f LESS to)
        continue()
      endif()
    endif()
    set(mask 8192)
    foreach(p ${presses})
      if(p MATCHES "^${f}:([0-9]+)$")
        set(mask ${CMAKE_MATCH_1})
      endif()
    endforeach()
    math(EXPR f1 "${f} + 1")
    string(APPEND pad "${f} ${mask}\n${f1} 0\n")
  endforeach()
  file(WRITE ${file} "${pad}")
endfunction()

# floorstaff_shift(<name> <save> <frames> <pad>): the shift's run; its
# Floorstaff events in `events`.
function(floorstaff_shift name save frames pad)
  road_run(${HOSTCORE} --disc ${DISC} --scene 141 --seed 1 --load ${DISC}/prepared/${save}.sav
           --pad ${pad} --frames ${frames} --trace-events ${OUT}/${name}.jsonl --trace-calls SceneManager::EndScene
           --records-out ${OUT}/${name}.json)
  if(NOT out MATCHES "end: [0-9]+ frames, 1 scenes, no scene left")
    message(FATAL_ERROR "the ${name} shift did not end its scene, or left one queued:\n${out}")
  endif()
  file(STRINGS ${OUT}/${name}.jsonl ev REGEX "\"op\":\"(Floorstaff::[A-Za-z]+|SceneManager::EndScene)\"")
  set(events "${ev}" PARENT_SCOPE)
endfunction()

set(frames 3400)
set(manual 80:32 120:16384)  # the manual's second page, the manual closed
floorstaff_pad(${OUT}/pad.txt ${frames} "${manual};820:16384;1480:16384;2250:16384")
floorstaff_pad(${OUT}/mash.txt ${frames} "${manual}")
floorstaff_pad(${OUT}/idle.txt ${frames} "${manual}" SILENT 700 1000)

foreach(player mash idle)
  floorstaff_shift(${player} club_floor_shift ${frames} ${OUT}/${player}.txt)
  set(want "Floorstaff::Order\",\"args\":\\[1,2,0,[0-9]+\\]" "Floorstaff::Settle\",\"args\":\\[0,0,0,0,0\\]"
           "Floorstaff::Result\",\"args\":\\[0,0,0,0,0\\]" "SceneManager::EndScene")
  road_expect_in_order(events "the ${player} shift's" ${want})
  if(events MATCHES "RoundServed")
    message(FATAL_ERROR "the ${player} shift served a round")
  endif()
  file(READ ${OUT}/${player}.json records)
  string(JSON rank GET "${records}" MiniGameRecords floorstaff_rank)
  if(NOT rank EQUAL 1)
    message(FATAL_ERROR "the ${player} shift changed the rank to ${rank}")
  endif()
endforeach()

floorstaff_shift(floorstaff_road club_floor_shift ${frames} ${OUT}/pad.txt)
set(order "\"op\":\"Floorstaff::Start\",\"args\":\\[0,1\\]")
foreach(s 4 5 6 23 24 25 26 27 28 29 30 31 32 33 34 35 36 37 30 31 34 37 30 31 34 37 38 39 40 41 51 52 53 55
          58 59 66 67)
  list(APPEND order "\"op\":\"Floorstaff::State\",\"args\":\\[${s}\\]")
endforeach()
list(APPEND order "\"op\":\"Floorstaff::Settle\"")
foreach(s 68 69 73 74 75 76)
  list(APPEND order "\"op\":\"Floorstaff::State\",\"args\":\\[${s}\\]")
endforeach()
list(APPEND order "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]")
road_expect_in_order(events "the shift's" ${order})

# Three rounds of one, two and three orders, each fully served; the last
# one brings the quota progress to the quota.
set(rounds 0)
foreach(e ${events})
  if(e MATCHES "Floorstaff::RoundServed\",\"args\":\\[([0-9]+),([0-9]+),([0-9]+)\\]")
    math(EXPR rounds "${rounds} + 1")
    set(points ${CMAKE_MATCH_2})
    set(progress ${CMAKE_MATCH_3})
  elseif(e MATCHES "Floorstaff::Settle\",\"args\":\\[([0-9]+),(-?[0-9]+),([0-9]+),([0-9]+),([0-9]+)\\]")
    set(settled_points ${CMAKE_MATCH_1})
    set(settled_pay ${CMAKE_MATCH_2})
    set(promoted ${CMAKE_MATCH_5})
  elseif(e MATCHES "Floorstaff::Result\",\"args\":\\[([0-9]+),([0-9]+),([0-9]+),([0-9]+),([0-9]+)\\]")
    set(shown_pay ${CMAKE_MATCH_4})
  elseif(e MATCHES "Floorstaff::State\",\"args\":\\[(1[5-9]|2[0-2])\\]")
    message(FATAL_ERROR "the shift reached a state it has no business in: ${e}")
  endif()
endforeach()
if(NOT rounds EQUAL 3 OR NOT progress EQUAL 3)
  message(FATAL_ERROR "served ${rounds} rounds to a quota progress of ${progress} (want 3 and 3)")
endif()
if(NOT DEFINED shown_pay OR NOT settled_points EQUAL points OR NOT promoted EQUAL 1)
  message(FATAL_ERROR "settlement: points ${settled_points} (rounds ${points}), promoted ${promoted}, "
                      "result screen pay '${shown_pay}'")
endif()
# The pay is the points plus the run bonus and the full clear bonus: more
# than the points alone.
if(NOT settled_pay EQUAL shown_pay OR NOT settled_pay GREATER points)
  message(FATAL_ERROR "pay ${settled_pay}, shown ${shown_pay}, points ${points}")
endif()

file(READ ${OUT}/floorstaff_road.json records)
function(floorstaff_record var)
  string(JSON v ERROR_VARIABLE err GET "${records}" MiniGameRecords ${ARGN})
  if(err)
    set(v 0)
  endif()
  set(${var} ${v} PARENT_SCOPE)
endfunction()
floorstaff_record(rank floorstaff_rank)
floorstaff_record(c1 floorstaff_condition1)
floorstaff_record(c2 floorstaff_condition2)
floorstaff_record(best floorstaff_best_pay)
floorstaff_record(mark1 floorstaff_new_marks 1)
floorstaff_record(dishes floorstaff_total_dishes)
floorstaff_record(first floorstaff_first_play)
if(NOT rank EQUAL 2 OR NOT mark1 EQUAL 1 OR NOT c1 EQUAL 0 OR NOT c2 EQUAL 0)
  message(FATAL_ERROR "promotion: rank ${rank}, row 1 new ${mark1}, counters ${c1} and ${c2} (want 2, 1, 0, 0)")
endif()
if(NOT best EQUAL shown_pay OR NOT dishes EQUAL progress OR NOT first EQUAL 0)
  message(FATAL_ERROR "records: best pay ${best} (shown ${shown_pay}), total dishes ${dishes} "
                      "(progress ${progress}), first-play flag ${first}")
endif()
string(JSON money GET "${records}" PlayerData money)
if(NOT money EQUAL 120000)
  message(FATAL_ERROR "the shift touched the player's money: ${money}")
endif()

# Argument 1 of the request reaches the scene (hostcore hands it over after
# constructing the scene): the raised variant's menu.
road_run(${HOSTCORE} --disc ${DISC} --scene 141 1 --seed 1 --load ${DISC}/prepared/club_floor_shift.sav
         --frames 20 --trace-events ${OUT}/floorstaff_raised.jsonl)
file(STRINGS ${OUT}/floorstaff_raised.jsonl raised REGEX "\"op\":\"Floorstaff::Start\"")
if(NOT raised MATCHES "\"args\":\\[1,1\\]")
  message(FATAL_ERROR "the raised variant did not start: ${raised}")
endif()

# The regular's shift at difficulty 2: DOWN twice and CIRCLE choose it; with
# seed 1 and these taps its eight orders are SQUARE's dish, CROSS's,
# CIRCLE's, CROSS's, CROSS's, CIRCLE's, SQUARE's and TRIANGLE's, and the pad
# presses every order of each round in turn.
set(regular_frames 8300)
set(regular_presses 30:64 40:64 770:32768 1430:32768 1440:16384 2190:32768 2200:16384 3050:32768 3060:16384
    3080:16384 4000:32768 4010:16384 4030:16384 4040:16384 5060:32768 5070:16384 5090:16384 5100:16384 6220:32768
    6230:16384 6250:16384 6260:16384 6280:32768 7480:32768 7490:16384 7510:16384 7520:16384 7540:32768 7550:4096)
floorstaff_pad(${OUT}/regular.txt ${regular_frames} "${regular_presses}")
floorstaff_shift(regular club_floor_regular ${regular_frames} ${OUT}/regular.txt)
set(dishes "")
set(rounds 0)
foreach(e ${events})
  if(e MATCHES "Floorstaff::Order\",\"args\":\\[[0-9]+,([1-6]),")
    list(APPEND dishes ${CMAKE_MATCH_1})
  elseif(e MATCHES "Floorstaff::RoundServed")
    math(EXPR rounds "${rounds} + 1")
  elseif(e MATCHES "Floorstaff::Settle\",\"args\":\\[([0-9]+),(-?[0-9]+),([0-9]+),([0-9]+),([0-9]+)\\]")
    set(regular_pay ${CMAKE_MATCH_2})
    set(regular_progress ${CMAKE_MATCH_4})
  endif()
endforeach()
list(REMOVE_DUPLICATES dishes)
list(LENGTH dishes kinds)
if(kinds LESS 3 OR NOT rounds EQUAL 8 OR NOT regular_progress EQUAL 8 OR NOT regular_pay GREATER 0)
  message(FATAL_ERROR "the regular's shift: dishes ordered ${dishes}, ${rounds} rounds served, quota progress "
                      "${regular_progress} of 8, pay ${regular_pay}")
endif()
