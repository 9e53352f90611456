# The sample disc's club road, checked by where it leads.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPAD=<good pad> -P nightclub_road.cmake
#
# hostcore opens the club (scene 3) on a fresh game: the disc's start entry
# gives the visit (hostess 0, her third visit, venue 0, no heat action or
# rival battle), 30000 in money and two presents in the bag. The menus put
# what she dislikes on their first rows. Three pads play it:
# - good (PAD): DOWN to her favourite drink and dish, the present she likes
#   and the player topics she likes; the visit plays from the door through
#   the orders, the present, the talks and the extension's second order
#   round to closing time, the bill and the exit, and the club ends itself;
# - mashing: CIRCLE every other frame takes every first row and answer: the
#   drinks, dishes and present she dislikes;
# - idle: no press; the first message at the door is never passed, so the
#   visit stops at the frame limit with nothing ordered and nothing billed
#   (the teardown still counts the visit and sends her mail).
#
# With -DFIRST_PACK=<pack> a further run mashes through the same disc with
# that club pack: the hostess's first visit, whose name card comes at closing
# time.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
foreach(v HOSTCORE DISC OUT PAD)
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
file(WRITE ${OUT}/mashing.pad "${pad}")
file(WRITE ${OUT}/idle.pad "0 0\n")

# One visit on the disc by a pad (ARGN: more runner options); the trace goes
# to OUT/<name>.jsonl. ENDS: whether the club must end the visit by itself
# (else it must still be running at the frame limit).
function(run_visit name pad run_frames ends)
  execute_process(COMMAND ${HOSTCORE} --disc ${DISC} ${ARGN} --scene 3 --frames ${run_frames} --pad ${pad}
                          --trace ${OUT}/${name}.jsonl
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE console)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "hostcore exited with ${rc}:\n${out}\n${console}")
  endif()
  if(out MATCHES "error:" OR console MATCHES "error:")
    message(FATAL_ERROR "the run reported a fault:\n${out}\n${console}")
  endif()
  if(ends)
    set(want "scene 3 \\(nightclub\\) args 0 0 0\nend: [0-9]+ frames, 1 scenes, no scene left\npending: none")
  else()
    set(want "scene 3 \\(nightclub\\) args 0 0 0\nend: ${run_frames} frames, 1 scenes, stopped at the frame limit")
  endif()
  if(NOT out MATCHES "${want}")
    message(FATAL_ERROR "${name}: the club's visit did not end as expected:\n${out}")
  endif()
endfunction()

if(DEFINED FIRST_PACK)
  run_visit(nightclub_first ${OUT}/mashing.pad ${frames} ON --disc-file res/nightclub.pack=${FIRST_PACK})
  file(STRINGS ${OUT}/nightclub_first.jsonl first_events REGEX
    "\"op\":\"(NightclubState::Play|PlayRecords_SetValue|NightclubLocalParam::VisitEnd|SceneManager::EndScene)\"")
  # hostcore's script modules: registered in the club's order, each run by
  # the script it serves (its timed commands end on the club's updates), ended.
  file(STRINGS ${OUT}/nightclub_first.jsonl module_events REGEX
    "\"op\":\"(NightclubState::Play|SeqModule[A-O]::[A-Za-z]+)\"")
  set(module_expected
    "\"op\":\"SeqModuleH::Init\""
    "\"op\":\"SeqModuleA::Init\""
    "\"op\":\"SeqModuleC::Init\""
    "\"op\":\"SeqModuleD::Init\""
    "\"op\":\"SeqModuleB::Init\""
    "\"op\":\"SeqModuleG::Init\""
    "\"op\":\"NightclubState::Play\",\"args\":.\"enter1\""
    "\"op\":\"SeqModuleD::SetMotion\",\"args\":.1,"
    "\"op\":\"NightclubState::Play\",\"args\":.\"greeting1\""
    "\"op\":\"SeqModuleA::FadeOut\""
    "\"op\":\"SeqModuleC::Look\""
    "\"op\":\"NightclubState::Play\",\"args\":.\"order1A\""
    "\"op\":\"SeqModuleG::PlaySe\""
    "\"op\":\"NightclubState::Play\",\"args\":.\"terminating1\""
    "\"op\":\"SeqModuleH::Wait\",\"args\":.0.5"
    "\"op\":\"NightclubState::Play\",\"args\":.\"namecard1\""
    "\"op\":\"SeqModuleB::Show\""
    "\"op\":\"SeqModuleB::Hide\""
    "\"op\":\"SeqModuleH::Term\""
    "\"op\":\"SeqModuleA::Term\""
    "\"op\":\"SeqModuleC::Term\""
    "\"op\":\"SeqModuleD::Term\""
    "\"op\":\"SeqModuleB::Term\""
    "\"op\":\"SeqModuleG::Term\"")
  road_expect_in_order(module_events "the club's script modules" ${module_expected})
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

run_visit(good ${PAD} ${frames} ON --trace-digest ${OUT}/good.digest)
run_visit(mashing ${OUT}/mashing.pad ${frames} ON)
run_visit(idle ${OUT}/idle.pad 1800 OFF)

set(club_ops "\"op\":\"(NightclubState::Play|NightclubStateManager::ChangeState|SetMoney|PlayRecords_AddClubBill|GameFlagSet|NightclubLocalParam::VisitEnd|SceneManager::(EndScene|PushScene|AppendScene))\"")

# The good visit's labels, events, and what was written back.
file(STRINGS ${OUT}/good.jsonl events REGEX "${club_ops}")
set(expected
  "\"op\":\"SetMoney\",\"args\":\\[30000\\]"
  "\"op\":\"NightclubState::Play\",\"args\":.\"enter1\""
  "\"op\":\"NightclubState::Play\",\"args\":.\"greeting[345]\""
  "\"op\":\"NightclubState::Play\",\"args\":.\"order1A\""
  "\"op\":\"NightclubState::Play\",\"args\":.\"order1R\",\"UP\""
  "\"op\":\"NightclubState::Play\",\"args\":.\"order2A\""
  "\"op\":\"NightclubState::Play\",\"args\":.\"order2R\",\"UP\""
  "\"op\":\"NightclubState::Play\",\"args\":.\"order4\""
  "\"op\":\"NightclubState::Play\",\"args\":.\"present1\""
  "\"op\":\"NightclubState::Play\",\"args\":.\"present3\""
  "\"op\":\"NightclubState::Play\",\"args\":.\"talk_L1S1\""
  "\"op\":\"NightclubState::Play\",\"args\":.\"extension3\""
  "\"op\":\"NightclubState::Play\",\"args\":.\"order1B\""
  "\"op\":\"NightclubState::Play\",\"args\":.\"order1R\",\"UP\""
  "\"op\":\"NightclubState::Play\",\"args\":.\"order2R\",\"UP\""
  "\"op\":\"NightclubState::Play\",\"args\":.\"extension1\""
  "\"op\":\"NightclubState::Play\",\"args\":.\"terminating1\""
  "\"op\":\"NightclubState::Play\",\"args\":.\"account1\""
  "\"op\":\"SetMoney\",\"args\":\\[[0-9]+\\]"
  "\"op\":\"PlayRecords_AddClubBill\",\"args\":\\[[0-9]+,[0-9]+\\]"
  "\"op\":\"NightclubState::Play\",\"args\":.\"exit[1-4]\""
  "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]"
  "\"op\":\"GameFlagSet\""
  "\"op\":\"NightclubLocalParam::VisitEnd\"")
road_expect_in_order(events "the good visit's" ${expected})
# The glasses on the table, in an events-only run of the good pad that keeps
# the props' posing calls (its digest is the full good run's: the same run).
# The drink served (order1A, order1B) sets the player drinking (MA_Z2001):
# the water glass's skeleton takes IZ2001_W and the glass's IZ2001_G, and
# each frame both are posed and drawn at the player's motion time, which
# has run one frame of his clock further; once he sits back (order2A) they
# are neither posed nor drawn until the next drink.
road_run(${HOSTCORE} --disc ${DISC} --scene 3 --frames ${frames} --pad ${PAD} --trace-events ${OUT}/items.jsonl
         --trace-calls Skeleton::AttachMotion,Skeleton::ApplyMotion,QwLod::Draw --trace-digest ${OUT}/items.digest)
road_same_digest("the glasses' events-only run" ${OUT}/good.digest ${OUT}/items.digest)
set(water_model 2769251445)  # HashName("item_glass_water"), the water glass's model
set(glass_model 1923580001)  # HashName("item_glass")
set(water_motion 368822545)  # HashName("IZ2001_W")
set(glass_motion 637264449)  # HashName("IZ2001_G")
file(STRINGS ${OUT}/items.jsonl props REGEX
  "\"op\":\"(NightclubState::Play|Skeleton::AttachMotion|Skeleton::ApplyMotion|QwLod::Draw)\"")
set(one "1\\.11111[0-9]*")  # one frame of the player's clock: 1000 / 30 / 30
set(drink
  "\"op\":\"Skeleton::AttachMotion\",\"args\":.\"#[0-9]+\",${water_model},${water_motion}.}"
  "\"op\":\"Skeleton::AttachMotion\",\"args\":.\"#[0-9]+\",${glass_model},${glass_motion}.}"
  "\"op\":\"Skeleton::ApplyMotion\",\"args\":.\"#[0-9]+\",0,${water_motion},${one}.}"
  "\"op\":\"Skeleton::ApplyMotion\",\"args\":.\"#[0-9]+\",0,${glass_motion},${one}.}"
  "\"op\":\"QwLod::Draw\",\"args\":.\"#[0-9]+\",${water_model},${one}.}"
  "\"op\":\"QwLod::Draw\",\"args\":.\"#[0-9]+\",${glass_model},${one}.}")
road_expect_in_order(props "the glasses'"
  "\"op\":\"NightclubState::Play\",\"args\":.\"order1A\"" ${drink}
  "\"op\":\"NightclubState::Play\",\"args\":.\"order2A\""
  "\"op\":\"NightclubState::Play\",\"args\":.\"order1B\"" ${drink}
  "\"op\":\"NightclubState::Play\",\"args\":.\"order2A\"")
# Frame by frame: the water glass's pose time grows, each prop is drawn at
# its own pose, and nothing is posed or drawn while the player sits back.
set(state sitting)
set(posed 0)
foreach(line ${props})
  if(line MATCHES "\"order2A\"")
    set(state sitting)
  elseif(line MATCHES "\"Skeleton::AttachMotion\"")
    set(state drinking)
    set(last_time 0)
  elseif(line MATCHES "\"(Skeleton::ApplyMotion|QwLod::Draw)\",\"args\":.\"#[0-9]+\",([0-9]+),([0-9]+),?([0-9.]*)")
    if(state STREQUAL sitting)
      message(FATAL_ERROR "a glass was posed or drawn while the player sat back: ${line}")
    endif()
    if(CMAKE_MATCH_1 STREQUAL "Skeleton::ApplyMotion")
      set(pose_${CMAKE_MATCH_3} ${CMAKE_MATCH_4})
      if(CMAKE_MATCH_3 STREQUAL water_motion)
        if(NOT CMAKE_MATCH_4 GREATER last_time)
          message(FATAL_ERROR "the water glass's pose did not move on with the player: ${line}")
        endif()
        set(last_time ${CMAKE_MATCH_4})
        math(EXPR posed "${posed} + 1")
      endif()
    else()
      string(REGEX MATCH "[0-9.]+\\]}$" drawn "${line}")
      string(REPLACE "]}" "" drawn "${drawn}")
      if(CMAKE_MATCH_2 STREQUAL water_model)
        set(want "${pose_${water_motion}}")
      else()
        set(want "${pose_${glass_motion}}")
      endif()
      if(NOT drawn STREQUAL want)
        message(FATAL_ERROR "a glass was drawn at ${drawn}, not at its pose ${want}: ${line}")
      endif()
    endif()
  endif()
endforeach()
if(posed LESS 4)
  message(FATAL_ERROR "the water glass was posed ${posed} times over both drinks")
endif()

# The mashed visit orders the first rows and gives the first present: every
# reaction is her dislike.
file(STRINGS ${OUT}/mashing.jsonl mashed REGEX "\"(order[12]R|present[236])\"")
string(REGEX MATCHALL "\"(order[12]R\",\"[A-Z]+|present[236])\"" got "${mashed}")
string(REPLACE "\"" "" got "${got}")
string(REPLACE ",;" ";" got "${got}")
set(want "order1R,DOWN;order2R,DOWN;present6;order1R,DOWN;order2R,DOWN")
if(NOT got STREQUAL want)
  message(FATAL_ERROR "the mashed visit's reactions were '${got}', not '${want}'")
endif()

# club_outcome(<name>): <name>_bill (none when unbilled), <name>_exit (none
# when the visit never left), <name>_end (the visit-end record) in the caller.
function(club_outcome name)
  file(STRINGS ${OUT}/${name}.jsonl events REGEX "${club_ops}")
  set(money "")
  set(bill "")
  set(visit_end "")
  set(exit_label none)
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
  if(settled OR NOT bill STREQUAL "")
    # The money paid is the bill: what is left plus the bill recorded make
    # the 30000 the visit started with.
    list(LENGTH money paid)
    if(NOT paid EQUAL 1 OR NOT bill MATCHES "^[0-9]+$")
      message(FATAL_ERROR "${name}: the bill was not settled once: money set to '${money}', bill recorded '${bill}'")
    endif()
    math(EXPR total "${money} + ${bill}")
    if(NOT total EQUAL 30000)
      message(FATAL_ERROR "${name}: money left ${money} and bill ${bill} do not settle a visit from 30000")
    endif()
  else()
    set(bill none)
  endif()
  string(REPLACE "," ";" visit_end "${visit_end}")
  list(LENGTH visit_end n)
  if(NOT n EQUAL 6)
    message(FATAL_ERROR "${name}: the visit's end was not recorded: '${visit_end}'")
  endif()
  list(GET visit_end 2 highest)
  list(GET visit_end 3 mails)
  list(GET visit_end 4 last_mail)
  # The last mail is one of the sent ones.
  math(EXPR sent "${mails} & ${last_mail}")
  if(last_mail EQUAL 0 OR NOT sent EQUAL last_mail)
    message(FATAL_ERROR "${name}: the last mail ${last_mail} is not among the mails sent ${mails}")
  endif()
  # A visit that left did so by the hostess's level by her highest likability.
  if(NOT exit_label STREQUAL "none")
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
      message(FATAL_ERROR "${name}: the visit left by ${exit_label}, not ${want} for a highest likability of ${highest}")
    endif()
  endif()
  set(${name}_bill ${bill} PARENT_SCOPE)
  set(${name}_exit ${exit_label} PARENT_SCOPE)
  set(${name}_end "${visit_end}" PARENT_SCOPE)
endfunction()

# The three pads: pad | visits,likability,highest of the record | bill | exit.
# Likability starts at 30 and cannot pass 55 before the rival is beaten: the
# good pad reaches the cap, the mashed one gains only from the talks.
set(table
  "good|3,55,55|18920|exit2"
  "mashing|3,38,38|18920|exit2"
  "idle|3,30,30|none|none")
foreach(row ${table})
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 name)
  list(GET row 1 want_end)
  list(GET row 2 want_bill)
  list(GET row 3 want_exit)
  club_outcome(${name})
  list(SUBLIST ${name}_end 0 3 got_end)
  string(REPLACE ";" "," got_end "${got_end}")
  if(NOT got_end STREQUAL want_end OR NOT ${name}_bill STREQUAL want_bill OR NOT ${name}_exit STREQUAL want_exit)
    message(FATAL_ERROR "${name} pad: visit record ${got_end}, bill ${${name}_bill}, ${${name}_exit}; "
                        "wanted ${want_end}, bill ${want_bill}, ${want_exit}")
  endif()
endforeach()
