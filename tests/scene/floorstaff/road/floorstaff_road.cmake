# The sample disc's first floor-staff shift, from the manual to the rank
# screen.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -P floorstaff_road.cmake
#
# A player of rank 1 with the manual still to read (prepared game
# club_floor_shift). The pad taps CIRCLE every 10 frames: it chooses
# difficulty 0, confirms every line of talk and, since the fixed calendar
# time and seed 1 draw CIRCLE's dish for every order, serves each round
# well within the time bar. RIGHT turns the manual's page and CROSS closes
# it. Our parameter table asks 3 dishes at difficulty 0 and one cleared
# shift for rank 2: the third round meets the quota, the shift ends, is
# settled and promotes; the taps leave the result and rank screens.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
foreach(v HOSTCORE DISC OUT)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "floorstaff_road.cmake: -D${v}= is required")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})

set(frames 3400)
set(pad "0 0\n")
foreach(f RANGE 30 ${frames} 10)
  math(EXPR f1 "${f} + 1")
  string(APPEND pad "${f} 8192\n${f1} 0\n")
  if(f EQUAL 80)
    string(APPEND pad "85 32\n86 0\n")  # the manual's second page
  elseif(f EQUAL 120)
    string(APPEND pad "125 16384\n126 0\n")  # the manual closed
  endif()
endforeach()
file(WRITE ${OUT}/pad.txt "${pad}")

road_run(${HOSTCORE} --disc ${DISC} --scene 141 --seed 1 --load ${DISC}/prepared/club_floor_shift.sav
         --pad ${OUT}/pad.txt --frames ${frames} --trace ${OUT}/floorstaff_road.jsonl
         --records-out ${OUT}/records.json)
if(NOT out MATCHES "end: [0-9]+ frames, 1 scenes, no scene left")
  message(FATAL_ERROR "the shift did not end its scene, or left one queued:\n${out}")
endif()

file(STRINGS ${OUT}/floorstaff_road.jsonl events REGEX "\"op\":\"(Floorstaff::[A-Za-z]+|SceneManager::EndScene)\"")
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

file(READ ${OUT}/records.json records)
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
         --frames 20 --trace ${OUT}/floorstaff_raised.jsonl)
file(STRINGS ${OUT}/floorstaff_raised.jsonl raised REGEX "\"op\":\"Floorstaff::Start\"")
if(NOT raised MATCHES "\"args\":\\[1,1\\]")
  message(FATAL_ERROR "the raised variant did not start: ${raised}")
endif()
