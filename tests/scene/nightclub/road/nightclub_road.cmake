# The sample disc's club road, checked by where it leads.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -P nightclub_road.cmake
#
# hostcore opens the club (scene 3) on a fresh game: the disc's start entry
# gives the visit (hostess 0, her third visit, venue 0, no heat action or
# rival battle), 30000 in money and a present in the bag. The pad presses
# CIRCLE every other frame: every question takes its first answer, each
# order menu orders its first row, the present window gives the present,
# the extension is taken. The visit plays from the door through the orders,
# the present, the talks and the extension's second order round to closing
# time, the bill and the exit; then the club ends itself and no scene is left.
#
# With -DFIRST_PACK=<pack> a second run plays the same disc with that club
# pack: the hostess's first visit, whose name card comes at closing time.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
foreach(v HOSTCORE DISC OUT)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "nightclub_road.cmake: -D${v}= is required")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})

set(frames 6000)
set(pad "")
foreach(f RANGE 0 ${frames} 2)
  math(EXPR g "${f} + 1")
  string(APPEND pad "${f} 0x2000\n${g} 0\n")
endforeach()
file(WRITE ${OUT}/nightclub_road.pad "${pad}")

# One visit on the disc (ARGN: more runner options); the trace goes to
# OUT/<name>.jsonl.
function(run_visit name)
  execute_process(COMMAND ${HOSTCORE} --disc ${DISC} ${ARGN} --scene 3 --frames ${frames} --pad ${OUT}/nightclub_road.pad
                          --trace ${OUT}/${name}.jsonl
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE console)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "hostcore exited with ${rc}:\n${out}\n${console}")
  endif()
  if(out MATCHES "error:" OR console MATCHES "error:")
    message(FATAL_ERROR "the run reported a fault:\n${out}\n${console}")
  endif()
  if(NOT out MATCHES "scene 3 \\(nightclub\\) args 0 0 0\nend: [0-9]+ frames, 1 scenes, no scene left\npending: none")
    message(FATAL_ERROR "the club did not end its visit by itself:\n${out}")
  endif()
endfunction()

if(DEFINED FIRST_PACK)
  run_visit(nightclub_first --disc-file res/nightclub.pack=${FIRST_PACK})
  file(STRINGS ${OUT}/nightclub_first.jsonl first_events REGEX
    "\"op\":\"(NightclubState::Play|PlayRecords_SetValue|NightclubLocalParam::VisitEnd|SceneManager::EndScene)\"")
  set(first_expected
    "\"op\":\"PlayRecords_SetValue\",\"args\":.544,0,1.}"
    "\"op\":\"NightclubState::Play\",\"args\":.\"enter1\""
    "\"op\":\"NightclubState::Play\",\"args\":.\"greeting1\""
    "\"op\":\"NightclubState::Play\",\"args\":.\"order1A\""
    "\"op\":\"NightclubState::Play\",\"args\":.\"talk_L1S1\""
    "\"op\":\"NightclubState::Play\",\"args\":.\"extension1\""
    "\"op\":\"NightclubState::Play\",\"args\":.\"terminating1\""
    "\"op\":\"NightclubState::Play\",\"args\":.\"namecard1\""
    "\"op\":\"NightclubState::Play\",\"args\":.\"account1\""
    "\"op\":\"NightclubState::Play\",\"args\":.\"exit[1-4]\""
    "\"op\":\"SceneManager::EndScene\",\"args\":.3.}"
    "\"op\":\"NightclubLocalParam::VisitEnd\",\"args\":.1,")
  road_expect_in_order(first_events "the first visit's" ${first_expected})
  foreach(line ${first_events})
    if(line MATCHES "present1|extension3|namecard1.*namecard1")
      message(FATAL_ERROR "a first visit played ${line}")
    endif()
  endforeach()
endif()

run_visit(nightclub_road)

# The labels the states played, the events, and what was written back.
file(STRINGS ${OUT}/nightclub_road.jsonl events REGEX
  "\"op\":\"(NightclubState::Play|NightclubStateManager::ChangeState|SetMoney|PlayRecords_AddClubBill|GameFlagSet|NightclubLocalParam::VisitEnd|SceneManager::(EndScene|PushScene|AppendScene))\"")
set(expected
  "\"op\":\"SetMoney\",\"args\":\\[30000\\]"
  "\"op\":\"NightclubState::Play\",\"args\":.\"enter1\""
  "\"op\":\"NightclubState::Play\",\"args\":.\"greeting[345]\""
  "\"op\":\"NightclubState::Play\",\"args\":.\"order1A\""
  "\"op\":\"NightclubState::Play\",\"args\":.\"order1R\",\"(UP|EVEN|DOWN|NONE)\""
  "\"op\":\"NightclubState::Play\",\"args\":.\"order2A\""
  "\"op\":\"NightclubState::Play\",\"args\":.\"order4\""
  "\"op\":\"NightclubState::Play\",\"args\":.\"present1\""
  "\"op\":\"NightclubState::Play\",\"args\":.\"present3\""
  "\"op\":\"NightclubState::Play\",\"args\":.\"talk_L1S1\""
  "\"op\":\"NightclubState::Play\",\"args\":.\"extension3\""
  "\"op\":\"NightclubState::Play\",\"args\":.\"order1B\""
  "\"op\":\"NightclubState::Play\",\"args\":.\"extension1\""
  "\"op\":\"NightclubState::Play\",\"args\":.\"terminating1\""
  "\"op\":\"NightclubState::Play\",\"args\":.\"account1\""
  "\"op\":\"SetMoney\",\"args\":\\[[0-9]+\\]"
  "\"op\":\"PlayRecords_AddClubBill\",\"args\":\\[[0-9]+,[0-9]+\\]"
  "\"op\":\"NightclubState::Play\",\"args\":.\"exit[1-4]\""
  "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]"
  "\"op\":\"GameFlagSet\""
  "\"op\":\"NightclubLocalParam::VisitEnd\"")
road_expect_in_order(events "the club's" ${expected})

# The money paid is the bill: what is left plus the bill recorded make the
# 30000 the visit started with.
set(money "")
set(bill "")
set(visit_end "")
set(exit_label "")
set(settled OFF)
foreach(line ${events})
  # The first SetMoney is the start entry's; the bill sets the money once more.
  if(settled AND line MATCHES "\"op\":\"SetMoney\",\"args\":\\[([0-9]+)\\]")
    list(APPEND money ${CMAKE_MATCH_1})
  endif()
  if(line MATCHES "\"account1\"")
    set(settled ON)
  endif()
  if(line MATCHES "\"(exit[0-9])\"")
    set(exit_label ${CMAKE_MATCH_1})
  endif()
  if(line MATCHES "\"op\":\"PlayRecords_AddClubBill\",\"args\":\\[[0-9]+,([0-9]+)\\]")
    list(APPEND bill ${CMAKE_MATCH_1})
  endif()
  if(line MATCHES "\"op\":\"NightclubLocalParam::VisitEnd\",\"args\":\\[([-0-9,]+)\\]")
    set(visit_end ${CMAKE_MATCH_1})
  endif()
endforeach()
list(LENGTH money paid)
if(NOT paid EQUAL 1 OR NOT bill MATCHES "^[0-9]+$")
  message(FATAL_ERROR "the bill was not settled once: money set to '${money}', bill recorded '${bill}'")
endif()
math(EXPR total "${money} + ${bill}")
if(NOT total EQUAL 30000 OR bill LESS 16000)
  message(FATAL_ERROR "money left ${money} and bill ${bill} do not settle an extended visit from 30000")
endif()
# The hostess record: a fourth visit, likability risen by the present and
# the orders, a mail sent (the last mail is one of the sent ones).
string(REPLACE "," ";" visit_end "${visit_end}")
list(LENGTH visit_end n)
if(NOT n EQUAL 6)
  message(FATAL_ERROR "the visit's end was not recorded: '${visit_end}'")
endif()
list(GET visit_end 0 visits)
list(GET visit_end 1 likability)
list(GET visit_end 2 highest)
list(GET visit_end 3 mails)
list(GET visit_end 4 last_mail)
if(NOT visits EQUAL 3 OR NOT likability GREATER 30 OR last_mail EQUAL 0)
  message(FATAL_ERROR "hostess record written back: visits ${visits}, likability ${likability}, last mail ${last_mail}")
endif()
math(EXPR sent "${mails} & ${last_mail}")
if(NOT sent EQUAL last_mail)
  message(FATAL_ERROR "the last mail ${last_mail} is not among the mails sent ${mails}")
endif()
# The exit label is the hostess's level by her highest likability.
if(highest GREATER_EQUAL 80)
  set(want exit4)
elseif(highest GREATER 55)
  set(want exit3)
elseif(highest LESS 32)
  set(want exit1)
else()
  set(want exit2)
endif()
if(NOT exit_label STREQUAL want)
  message(FATAL_ERROR "the visit left by ${exit_label}, not ${want} for a highest likability of ${highest}")
endif()
