# The slot hall from the town: the player stands by the hall's entrance in
# the street (prepared game by_the_slot_hall: 5000 in the purse, no medals)
# and goes in with CIRCLE (PAD). The entrance's goto script queues the slot
# scene and the way back; the talk task prepares the exec-link record (the
# game's boot program, the purse as Money1) and the town leaves. The slot
# scene hands the game to reelsim, which plays a visit from its own pad
# (VISIT_PAD: a rental, three games, the exit window, "simEnd") and boots
# the game again; the game goes on at the town on the same timeline.
#
# Checked: the scenes in order; the visit's inputs as reelsim read them; the
# results in block B against the machine's own counts; the purse less the
# rental; every other record as it went out; the town entered again; a
# --stop-at that outlives the hand-over.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DPAD=<slot_hall.pad> -DVISIT_PAD=<visit.pad> -DOUT=<dir>
#         -P slot_hall_road.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
foreach(v HOSTCORE DISC PAD VISIT_PAD OUT)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "slot_hall_road.cmake: -D${v}= is required")
  endif()
endforeach()
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/tmp)
set(records ${OUT}/records.json)
road_run(${CMAKE_COMMAND} -E env TMPDIR=${OUT}/tmp HS_REELSIM_PAD=${VISIT_PAD}
         ${HOSTCORE} --disc ${DISC} --load ${DISC}/prepared/by_the_slot_hall.sav --seed 4242 --scene 1
         --pad ${PAD} --frames 150 --trace ${OUT}/hall.jsonl --records-out ${records}
         --verbose)  # the simulator's dump of the parameters it takes
string(REPLACE "\n" ";" lines "${out}")
road_expect_in_order(lines "the runs'"
  "^scene 1 \\(city\\) args 0 0 0"
  "^scene 150 \\(slot\\) args 0 0 0"
  "^hand-over: the game starts the slot simulator"
  "^BootSceneId: 1$"
  "^Money1: 5000$"
  "^Medal1: 0$"
  "^slot simulator: visit of [0-9]+ frames: "
  "^-------- TO --------"
  "^return boot: the game resumes at scene 1$"
  "^scene 1 \\(city\\) args 0 0 0"
  "^end: 150 frames, 3 scenes, stopped at the frame limit")
slot_handover_clean("${out}" ${OUT}/tmp)

# The town's side of the entrance: CIRCLE in the trigger, the preparation,
# the slot request sorted as a leave, the town ended for it.
file(STRINGS ${OUT}/hall.jsonl events
     REGEX "\"op\":\"(ExecLinkRecord::Prepare|CCitySequenceTalk::SceneRequest|ExecLinkBoot)\"")
road_expect_in_order(events "the town's"
  "ExecLinkRecord::Prepare"
  "CCitySequenceTalk::SceneRequest\",\"args\":\\[150,1,0,1\\]"
  "ExecLinkBoot\",\"args\":\\[\"disc0:/PSP_GAME/USRDIR/slot/reelsim.prx\"\\]")
# The return boot's frames go on after the hand-over's.
string(REGEX MATCH "\"frame\":([0-9]+),\"op\":\"ExecLinkBoot\"" m "${events}")
set(boot_frame ${CMAKE_MATCH_1})
file(STRINGS ${OUT}/hall.jsonl.return first_return LIMIT_COUNT 1 REGEX "\"frame\":")
string(REGEX MATCH "\"frame\":([0-9]+)" m "${first_return}")
math(EXPR next "${boot_frame} + 1")
if(NOT CMAKE_MATCH_1 EQUAL next)
  message(FATAL_ERROR "the return boot began at frame ${CMAKE_MATCH_1}, the hand-over was at ${boot_frame}")
endif()

# The machine's own counts at the end of the visit.
slot_visit_end("${out}")
# One rental of 1000 and three games from none.
if(NOT money EQUAL 4000 OR NOT games EQUAL 3 OR medals EQUAL 0)
  message(FATAL_ERROR "the visit was not a rental and three games: money ${money}, games ${games}, medals ${medals}")
endif()

# Block B as it came back (from byte 4 of the exec-link record; words that
# are 0 are left out of the record): Size, Money2, Medal2 (held plus credit),
# GameCount2, BB/RB/VT, BonusInterval, the boot request {1, 0, 0, 0}; and the
# inputs the town filled: the setting it drew (1..6), Money1 from the purse.
file(STRINGS ${records}.received link REGEX "\"ExecLink\"")
foreach(word "\"4\": 356[,}]" "\"308\": 5000[,}]" "\"312\": ${money}[,}]" "\"320\": ${medals}[,}]"
             "\"328\": ${games}[,}]" "\"276\": 1[,}]" "\"296\": [1-6][,}]")
  if(NOT link MATCHES "${word}")
    message(FATAL_ERROR "the returned boot block lacks ${word}: ${link}")
  endif()
endforeach()
foreach(pair "336;${bb}" "344;${rb}" "352;${vt}" "356;${interval}")
  list(GET pair 0 at)
  list(GET pair 1 want)
  if(want EQUAL 0 AND link MATCHES "\"${at}\": ")
    message(FATAL_ERROR "the returned boot block has word ${at} set, the machine's is 0: ${link}")
  elseif(NOT want EQUAL 0 AND NOT link MATCHES "\"${at}\": ${want}[,}]")
    message(FATAL_ERROR "the returned boot block's word ${at} is not the machine's ${want}: ${link}")
  endif()
endforeach()

# The purse paid the rental; every other record as it went out.
foreach(f ${records} ${records}.received)
  file(READ ${f} json)
  string(JSON purse GET "${json}" PlayerData money)
  list(APPEND purses ${purse})
endforeach()
if(NOT purses STREQUAL "5000;4000")
  message(FATAL_ERROR "the purse went ${purses} across the visit, not 5000;4000")
endif()
road_records_apart(before ${records} ExecLink PlayerData.money)
road_records_apart(after ${records}.received ExecLink PlayerData.money)
if(NOT before STREQUAL after)
  message(FATAL_ERROR "records other than the exec-link and the purse changed across the visit")
endif()

# The town entered again: it writes its records back at the end of the run
# (the purse still the visit's).
file(READ ${records}.return json)
string(JSON purse GET "${json}" PlayerData money)
if(NOT purse EQUAL 4000)
  message(FATAL_ERROR "the town entered again holds ${purse} in the purse")
endif()

# A --stop-at given before the hand-over still holds after the return boot:
# the same visit, then LEFT back east to the hideout's entrance and CIRCLE;
# the run stops at the hideout's request instead of going in.
file(READ ${PAD} pad)
string(APPEND pad "60 0x0000 -127 -20\n130 0x0000 0 0\n140 0x2000 0 0\n141 0x0000 0 0\n")
file(WRITE ${OUT}/then_hideout.pad "${pad}")
file(REMOVE_RECURSE ${OUT}/tmp)
file(MAKE_DIRECTORY ${OUT}/tmp)
road_run(${CMAKE_COMMAND} -E env TMPDIR=${OUT}/tmp HS_REELSIM_PAD=${VISIT_PAD}
         ${HOSTCORE} --disc ${DISC} --load ${DISC}/prepared/by_the_slot_hall.sav --seed 4242 --scene 1
         --pad ${OUT}/then_hideout.pad --frames 400 --stop-at 7 --no-trace)
if(NOT out MATCHES "return boot: the game resumes at scene 1\nscene 1 \\(city\\) args 0 0 0\nscene 7 args 0 0 0: the run stops here\nend: [0-9]+ frames, 3 scenes, stopped at the request for scene 7 \\(--stop-at\\)")
  message(FATAL_ERROR "the return boot did not stop at the hideout's request (--stop-at 7):\n${out}")
endif()
