# Checks shared by the road scripts (run with cmake -P).
#
# road_require(<script> <variable>...): fails naming the first -D<variable>=
# the caller did not give; makes the directory OUT when OUT is among them.
#
# road_run(<command>...): runs the runner; fails unless it exits 0 without
# reporting a fault or, in a scene of an overlay of ROAD_DISC_WHOLE, anything
# the sample disc lacks (its "disc: <overlay>:" lines: a text with no line in
# the message files, a resource loaded incomplete), and leaves its printed lines in `out` and what it wrote
# to stderr (the console with --verbose) in `console`.
#
# road_expect_records(<records file> <text>...): each text stands in the
# file (a --records-out file); the script fails naming the first missing.
#
# road_same_digest(<road> <digest file> <digest file>): two runs of the road
# wrote the same --trace-digest line, so they made the same host calls and
# events, in the same order and with the same arguments (whatever their
# trace files keep); else the script fails naming the road and both lines.
#
# road_expect_in_order(<events variable> <whose> <pattern>...): each pattern
# matches one of the events, in this order; other events may come between.
# On a miss the script fails with every event of the list.
function(road_expect_in_order events_var whose)
  set(events ${${events_var}})
  set(at 0)
  list(LENGTH events count)
  foreach(want ${ARGN})
    set(found -1)
    while(at LESS count)
      list(GET events ${at} line)
      math(EXPR at "${at} + 1")
      if(line MATCHES "${want}")
        set(found ${at})
        break()
      endif()
    endwhile()
    if(found EQUAL -1)
      string(REPLACE ";" "\n" all "${events}")
      message(FATAL_ERROR "the road did not lead to ${want} (in this order); ${whose} events:\n${all}")
    endif()
  endforeach()
endfunction()

# road_trace_lines(<variable> <trace file> <regex>): the lines of a trace
# that match <regex> (an extended regular expression both CMake and grep
# read alike), in order. grep reads a trace of hundreds of megabytes ten
# times faster than file(STRINGS); without grep, file(STRINGS) reads it.
find_program(ROAD_GREP grep)
function(road_trace_lines var file regex)
  if(NOT ROAD_GREP)
    file(STRINGS ${file} lines REGEX "${regex}")
    set(${var} "${lines}" PARENT_SCOPE)
    return()
  endif()
  # Bytes, not characters, as CMake's regex reads them (the texts hold UTF-8).
  set(locale "$ENV{LC_ALL}")
  set(ENV{LC_ALL} C)
  execute_process(COMMAND ${ROAD_GREP} -a -E -e "${regex}" ${file} RESULT_VARIABLE rc OUTPUT_VARIABLE lines
                  ERROR_VARIABLE error)
  set(ENV{LC_ALL} "${locale}")
  # grep: 0 lines found, 1 none, 2 a fault.
  if(NOT rc EQUAL 0 AND NOT rc EQUAL 1)
    message(FATAL_ERROR "grep could not read ${file}: ${error}")
  endif()
  string(REGEX REPLACE "\n$" "" lines "${lines}")
  string(REPLACE "\n" ";" lines "${lines}")
  set(${var} "${lines}" PARENT_SCOPE)
endfunction()

# road_pick(<variable> <lines variable> <regex>): the lines of a list read
# once (road_trace_lines with a wide regex) that match <regex>, so a road
# reads its trace a single time for many checks.
function(road_pick var lines_var regex)
  set(lines "${${lines_var}}")
  list(FILTER lines INCLUDE REGEX "${regex}")
  set(${var} "${lines}" PARENT_SCOPE)
endfunction()

function(road_require script)
  foreach(v ${ARGN})
    if(NOT DEFINED ${v})
      message(FATAL_ERROR "${script}: -D${v}= is required")
    endif()
  endforeach()
  list(FIND ARGN OUT at)
  if(NOT at EQUAL -1)
    file(MAKE_DIRECTORY ${OUT})
  endif()
endfunction()

function(road_same_digest road first second)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${first} ${second} RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    foreach(f first second)
      set(${f}_line "(none)")
      if(EXISTS ${${f}})
        file(READ ${${f}} ${f}_line)
        string(STRIP "${${f}_line}" ${f}_line)
      endif()
    endforeach()
    message(FATAL_ERROR "two runs of ${road} did not repeat each host call and event: their trace digests differ "
                        "(${first}: ${first_line}, ${second}: ${second_line})")
  endif()
endfunction()

# The overlays whose texts and resources the sample disc holds whole.
set(ROAD_DISC_WHOLE arbeit battle book casino catlounge city credits dojo dossier edit floorstaff hideout movie net
                    nightclub parlormenus passageway prologue ranking slot storage targetrange tilehall title vectorplay)

# road_expect_whole_disc(<printed lines>): a run's printed lines report no
# fault and, in an overlay of ROAD_DISC_WHOLE, nothing the sample disc lacks.
function(road_expect_whole_disc out)
  if(out MATCHES "error:")
    message(FATAL_ERROR "the run reported a fault:\n${out}")
  endif()
  string(REGEX MATCHALL "(^|\n)disc: [a-z]+:" misses "${out}")
  foreach(miss ${misses})
    string(REGEX REPLACE "^\n?disc: ([a-z]+):$" "\\1" overlay "${miss}")
    list(FIND ROAD_DISC_WHOLE ${overlay} whole)
    if(NOT whole EQUAL -1)
      message(FATAL_ERROR "the run asked the ${overlay} overlay's disc for what it lacks:\n${out}")
    endif()
  endforeach()
endfunction()

function(road_run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE console)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "hostcore exited with ${rc}:\n${out}\n${console}")
  endif()
  road_expect_whole_disc("${out}")
  set(out "${out}" PARENT_SCOPE)
  set(console "${console}" PARENT_SCOPE)
endfunction()

# road_records_apart(<variable> <records file> <apart>...): the records of
# a --records-out file as JSON text without the parts named: a record
# ("ExecLink") or a record's field ("PlayerData.money"), so that
# two runs' records compare equal but for what a road checks by itself.
function(road_records_apart var file)
  file(READ ${file} json)
  foreach(path ${ARGN})
    string(REPLACE "." ";" keys "${path}")
    string(JSON json REMOVE "${json}" ${keys})
  endforeach()
  set(${var} "${json}" PARENT_SCOPE)
endfunction()

function(road_expect_records file)
  file(READ ${file} records)
  foreach(want ${ARGN})
    string(FIND "${records}" "${want}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "the records do not read back ${want}: ${file}")
    endif()
  endforeach()
endfunction()

# road_expect_out_of_chips(<events variable> <whose> <chips>): a card table's
# run short of chips: the chips fall to <chips>, "GM0_0008" (the sample
# disc's "You do not have enough chips to play on.") is acknowledged and the
# scene ends, and the continue question "GM0_0009" ("Play another round?")
# is never offered. The events are SetCasinoChips, MessageWindow::OpenMessage,
# OpenChoice and SceneManager::EndScene lines of the trace.
function(road_expect_out_of_chips events_var whose chips)
  road_expect_in_order(${events_var} "${whose}"
    "\"op\":\"SetCasinoChips\",\"args\":\\[${chips},[0-9]+\\]"
    "\"op\":\"MessageWindow::OpenMessage\",\"args\":\\[1,0,0,\"You do not have enough chips to play on.\",0\\]"
    "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]")
  foreach(line ${${events_var}})
    if(line MATCHES "Play another round\\?")
      message(FATAL_ERROR "the continue question was offered with the chips short: ${line}")
    endif()
  endforeach()
endfunction()

# slot_handover_clean(<out> <tmp dir>): reelsim took the game's start as a
# hand-over (not a direct boot) and left nothing in the hand-over's
# temporary directory.
function(slot_handover_clean out tmp)
  if(out MATCHES "Direct Boot")
    message(FATAL_ERROR "reelsim did not recognise the game's start:\n${out}")
  endif()
  file(GLOB left ${tmp}/*)
  if(left)
    message(FATAL_ERROR "the hand-over left files behind: ${left}")
  endif()
endfunction()

# The simulator's own end-of-visit line in a runner's output: sets money,
# medals (held plus credit), credit, games, bb, rb, vt, interval and end_flag in the
# caller's scope; fails when the visit did not end.
function(slot_visit_end out)
  if(NOT out MATCHES "slot simulator: visit of [0-9]+ frames: money ([0-9]+), medals ([0-9]+), credit ([0-9]+), games ([0-9]+), BB ([0-9]+), RB ([0-9]+), VT ([0-9]+), since bonus ([0-9]+), end flag ([01])")
    message(FATAL_ERROR "no end of the visit:\n${out}")
  endif()
  math(EXPR held "${CMAKE_MATCH_2} + ${CMAKE_MATCH_3}")
  set(money ${CMAKE_MATCH_1} PARENT_SCOPE)
  set(medals ${held} PARENT_SCOPE)
  set(credit ${CMAKE_MATCH_3} PARENT_SCOPE)
  set(games ${CMAKE_MATCH_4} PARENT_SCOPE)
  set(bb ${CMAKE_MATCH_5} PARENT_SCOPE)
  set(rb ${CMAKE_MATCH_6} PARENT_SCOPE)
  set(vt ${CMAKE_MATCH_7} PARENT_SCOPE)
  set(interval ${CMAKE_MATCH_8} PARENT_SCOPE)
  set(end_flag ${CMAKE_MATCH_9} PARENT_SCOPE)
endfunction()

# road_short_of_chips_run(<scene> <frames> <pad> <seed> <chips> <counter>): a
# card table's run (SAVEGAME, SRC and OUT set) from SRC/short_of_chips.txt,
# made into OUT/short_of_chips.sav, with the pad SRC/<pad> and --seed <seed>:
# the table ends by itself as road_expect_out_of_chips says, with <chips>
# left, and the records read back those chips and one round of the table's
# counter <counter>. Trace (the events and the calls read) and records in OUT
# as short.jsonl and short.json.
function(road_short_of_chips_run scene frames pad seed chips counter)
  execute_process(COMMAND ${SAVEGAME} ${SRC}/short_of_chips.txt ${OUT}/short_of_chips.sav RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "savegame could not make the short run's game")
  endif()
  road_run(${HOSTCORE} --disc ${DISC} --scene ${scene} --frames ${frames} --pad ${SRC}/${pad} --seed ${seed}
           --load ${OUT}/short_of_chips.sav --trace-events ${OUT}/short.jsonl --records-out ${OUT}/short.json
           --trace-calls SetCasinoChips,MessageWindow::OpenMessage,MessageWindow::OpenChoice,SceneManager::EndScene)
  if(NOT out MATCHES "no scene left")
    message(FATAL_ERROR "the table did not end when the chips ran short:\n${out}")
  endif()
  file(STRINGS ${OUT}/short.jsonl events
       REGEX "\"op\":\"(SetCasinoChips|MessageWindow::OpenMessage|MessageWindow::OpenChoice|SceneManager::EndScene)\"")
  road_expect_out_of_chips(events "the short run's" ${chips})
  road_expect_records(${OUT}/short.json "\"chips\": ${chips}," "\"counters\": {\"${counter}\": 1}")
endfunction()

# road_late_pad(<pad> <out> <skew> [FROM <frame>] [AFTER <regex>]): writes to
# <out> the pad script <pad> as a slower person plays it: every press from
# frame FROM on (0 when not given) comes <skew> frames later, and so does
# every press after a cue (on, or) met from then on, counted from its cue.
# With AFTER, only the presses after the cues whose event matches <regex>
# are late (the rest keeps its place after its own cue). Linked roads play
# one runner with it: neither machine may count on the other's people
# pressing in the same frame.
function(road_late_pad pad out skew)
  cmake_parse_arguments(L "" "FROM;AFTER" "" ${ARGN})
  if(NOT L_FROM)
    set(L_FROM 0)
  endif()
  file(STRINGS ${pad} lines ENCODING UTF-8)
  set(late "")
  set(shift 0)
  set(started FALSE)
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*([0-9]+)([ \t].*)?$")
      set(frame ${CMAKE_MATCH_1})
      set(rest "${CMAKE_MATCH_2}")
      set(cue FALSE)
      if(rest MATCHES "^[ \t]+(on|or)[ \t]")
        set(cue TRUE)
      endif()
      if(L_AFTER)
        # Only the chosen cues' branches are late; what follows keeps order.
        math(EXPR frame "${frame} + ${shift}")
        set(line "${frame}${rest}")
        if(cue AND rest MATCHES "${L_AFTER}")
          math(EXPR shift "${shift} + ${skew}")
        endif()
      else()
        if(NOT started AND frame GREATER_EQUAL L_FROM)
          set(started TRUE)
          if(NOT cue)
            set(shift ${skew})
          endif()
        endif()
        math(EXPR frame "${frame} + ${shift}")
        set(line "${frame}${rest}")
        # A cue restarts the script's clock: what follows it is late again.
        if(cue AND started)
          math(EXPR shift "${shift} + ${skew}")
        endif()
      endif()
    endif()
    string(APPEND late "${line}\n")
  endforeach()
  file(WRITE ${out} "${late}")
endfunction()

# road_late_runner(<pad variable 0> <pad variable 1> [FROM <frame>] [AFTER <regex>]):
# the late twin of a linked road. With SKEW set, the pad of runner LATE (0 or
# 1; 1 when not given) is written to OUT/late.pad as road_late_pad plays it
# with SKEW and the options given, and that runner's variable names it;
# without SKEW both stay as they are.
function(road_late_runner pad0_var pad1_var)
  if(NOT SKEW)
    return()
  endif()
  set(late 1)
  if(DEFINED LATE)
    set(late ${LATE})
  endif()
  if(NOT late MATCHES "^[01]$")
    message(FATAL_ERROR "road_late_runner: LATE is runner 0 or 1, not ${late}")
  endif()
  set(var ${pad${late}_var})
  road_late_pad(${${var}} ${OUT}/late.pad ${SKEW} ${ARGN})
  set(${var} ${OUT}/late.pad PARENT_SCOPE)
endfunction()

# road_link_token(): a fresh secret for the runners a road links, handed to
# every runner the road starts after it through the environment
# (HS_LINK_TOKEN), never on a command line.
function(road_link_token)
  file(READ /dev/urandom bytes LIMIT 16 HEX)
  set(ENV{HS_LINK_TOKEN} "${bytes}")
endfunction()

# road_run_linked(<name> RUNNER0 <arguments>... RUNNER1 <arguments>...
#                 [RECORDS] [EVENTS] [CALLS <name>[,<name>...]] [TIMEOUT <seconds>]):
# two runners at once, linked by
# the ad hoc transport as ids 0 and 1 on the link named OUT/<name> with a
# token of the run (road_link_token), each with
# its own arguments, writing its trace to OUT/<name>_<id>.jsonl (with EVENTS
# the events alone, --trace-events, and with CALLS also the lines of those
# host calls, --trace-calls) and, with
# RECORDS, its records to OUT/<name>_<id>.json. Fails unless both exit 0
# with printed lines that pass road_expect_whole_disc;
# leaves their printed lines in `out0` and `out1` and what both wrote to
# stderr in `console`. TIMEOUT: 300 when not given.
function(road_run_linked name)
  cmake_parse_arguments(L "RECORDS;EVENTS" "TIMEOUT;CALLS" "RUNNER0;RUNNER1" ${ARGN})
  if(NOT L_TIMEOUT)
    set(L_TIMEOUT 300)
  endif()
  set(trace --trace)
  if(L_EVENTS OR L_CALLS)
    set(trace --trace-events)
  endif()
  if(L_CALLS)
    set(calls --trace-calls ${L_CALLS})
  endif()
  foreach(id 0 1)
    set(written${id} ${trace} ${OUT}/${name}_${id}.jsonl ${calls})
    if(L_RECORDS)
      list(APPEND written${id} --records-out ${OUT}/${name}_${id}.json)
    endif()
  endforeach()
  road_link_token()
  # A pipeline runs its commands together. The first runner writes its
  # output to a file, so the pipe between them stays empty.
  execute_process(
    COMMAND sh -c "exec \"$0\" \"$@\" > '${OUT}/${name}_0.out'" ${HOSTCORE} ${L_RUNNER0} ${written0}
            --adhoc 0:1:@${OUT}/${name}
    COMMAND ${HOSTCORE} ${L_RUNNER1} ${written1} --adhoc 1:0:@${OUT}/${name}
    RESULTS_VARIABLE codes OUTPUT_VARIABLE out1 ERROR_VARIABLE console TIMEOUT ${L_TIMEOUT})
  file(READ ${OUT}/${name}_0.out out0)
  if(NOT codes STREQUAL "0;0")
    message(FATAL_ERROR "the ${name} runners exited with ${codes}:\n${out0}\n${out1}\n${console}")
  endif()
  road_expect_whole_disc("${out0}")
  road_expect_whole_disc("${out1}")
  set(out0 "${out0}" PARENT_SCOPE)
  set(out1 "${out1}" PARENT_SCOPE)
  set(console "${console}" PARENT_SCOPE)
endfunction()

# road_expect_lockstep(<trace 0> <trace 1>): the two linked runners' fight
# ran in lockstep: each exchanged at least 100 frames' input, the side that
# sees the fight's end first at most one frame fewer, and every frame both
# exchanged carries the same input.
function(road_expect_lockstep trace0 trace1)
  foreach(id 0 1)
    file(STRINGS ${trace${id}} exchanged${id} REGEX "\"op\":\"BattlePadInput::Exchanged\"")
    list(TRANSFORM exchanged${id} REPLACE "^{\"frame\":[0-9]+," "")
    list(LENGTH exchanged${id} n${id})
    if(n${id} LESS 100)
      message(FATAL_ERROR "runner ${id}: the fight exchanged only ${n${id}} frames (${trace${id}})")
    endif()
  endforeach()
  math(EXPR apart "${n0} - ${n1}")
  if(apart GREATER 1 OR apart LESS -1)
    message(FATAL_ERROR "the runners' fights exchanged ${n0} and ${n1} frames")
  endif()
  if(n0 LESS n1)
    list(SUBLIST exchanged1 0 ${n0} exchanged1)
  else()
    list(SUBLIST exchanged0 0 ${n1} exchanged0)
  endif()
  if(NOT exchanged0 STREQUAL exchanged1)
    message(FATAL_ERROR "the runners' fights exchanged different input")
  endif()
endfunction()

# road_expect_opponent_down(<trace> <runner>): the runner's opponent (slot 2)
# entered the fight with a street enemy's 600 health and was knocked out at 0.
function(road_expect_opponent_down trace runner)
  file(STRINGS ${trace} opponent LIMIT_COUNT 1
       REGEX "\"op\":\"BattleFighterManager::FighterState\",\"args\":\\[2,")
  file(STRINGS ${trace} down LIMIT_COUNT 1
       REGEX "\"op\":\"BattleFighterManager::FighterState\",\"args\":\\[2,[0-9]+,0,")
  if(NOT opponent MATCHES "\\[2,[0-9]+,600," OR NOT down)
    message(FATAL_ERROR "runner ${runner}'s opponent did not fight with 600 health down to 0: ${opponent} / ${down}")
  endif()
endfunction()

# road_expect_fight_lockstep(<trace 0> <trace 1> <scratch prefix>): the fight
# in two linked runners' traces ran in lockstep (road_expect_lockstep) up to
# its result: what each side shows after it is its own. The exchanged lines
# go to <scratch prefix>_0.jsonl and _1.jsonl.
function(road_expect_fight_lockstep trace0 trace1 scratch)
  foreach(runner 0 1)
    file(STRINGS ${trace${runner}} exchanged
         REGEX "\"op\":\"(BattlePadInput::Exchanged|BattleFlow::Result)\"")
    set(fight)
    foreach(line IN LISTS exchanged)
      if(line MATCHES "BattleFlow::Result")
        break()
      endif()
      string(APPEND fight "${line}\n")
    endforeach()
    file(WRITE ${scratch}_${runner}.jsonl "${fight}")
  endforeach()
  road_expect_lockstep(${scratch}_0.jsonl ${scratch}_1.jsonl)
endfunction()

# road_expect_one_end(<events variable> <whose>): among the events (trace
# lines that include SceneManager's requests) the scene asked once to end
# and queued no request of its own (PushScene, AppendScene).
# road_expect_count(<events variable> <regex> <count> <what>): exactly
# <count> of the events match <regex>; else the script fails naming <what>.

function(road_expect_count events_var regex count what)
  set(found ${${events_var}})
  list(FILTER found INCLUDE REGEX "${regex}")
  list(LENGTH found n)
  if(NOT n EQUAL count)
    string(REPLACE ";" "\n" all "${found}")
    message(FATAL_ERROR "${n} ${what}, not ${count}:\n${all}")
  endif()
endfunction()

function(road_expect_one_end events_var whose)
  set(ends 0)
  foreach(line ${${events_var}})
    if(line MATCHES "SceneManager::EndScene")
      math(EXPR ends "${ends} + 1")
    endif()
    if(line MATCHES "SceneManager::(Push|Append)Scene")
      message(FATAL_ERROR "the ${whose} queued a request of its own: ${line}")
    endif()
  endforeach()
  if(NOT ends EQUAL 1)
    message(FATAL_ERROR "the ${whose} asked ${ends} times to end")
  endif()
endfunction()

# road_expect_ladder_won(<events variable> <whose> <first pattern>...): a
# ladder leader's events (from road_trace_lines over BattleFlow::Result,
# AddMoney, NetState::SetChallengeResult, NetLadder::Settle and
# SceneManager::PushScene, with whatever else the caller keeps) hold the
# given patterns, then the knockout won, its prize of 12,000, the win handed
# to the ladder, the ladder settled and the way back to the town, in order:
# what a fight against the prepared ladder's rival decides, whatever became
# of the follower after it.
function(road_expect_ladder_won events_var whose)
  road_expect_in_order(${events_var} "${whose}" ${ARGN}
    "\"op\":\"BattleFlow::Result\",\"args\":\\[\"won\",\"knockout\"\\]"
    "\"op\":\"AddMoney\",\"args\":\\[12000\\]"
    "\"op\":\"NetState::SetChallengeResult\",\"args\":\\[1\\]"
    "\"op\":\"NetLadder::Settle\",\"args\":\\[2\\]"
    "\"op\":\"SceneManager::PushScene\",\"args\":\\[1,0,0,0\\]")
endfunction()

# road_expect_motions_found(<trace>...): no fighter of the runs looked up a
# motion the disc lacks (FighterMotion::Missing), nor did a camera shot
# (BattleCameraMotion::Missing). Such a fighter plays on its last motion, so
# its action runs on another motion's timing; such a shot falls back to the
# normal camera.
function(road_expect_motions_found)
  set(missed)
  foreach(trace ${ARGN})
    road_trace_lines(lines ${trace} "\"op\":\"(FighterMotion|BattleCameraMotion)::Missing\"")
    foreach(line ${lines})
      if(line MATCHES "BattleCameraMotion")
        string(REGEX MATCH "\"frame\":([0-9]+),.*\"args\":.([0-9]+),([01])" m "${line}")
        set(key ${CMAKE_MATCH_2})
        set(common ${CMAKE_MATCH_3})
        set(who "the camera")
      else()
        string(REGEX MATCH "\"frame\":([0-9]+),.*\"args\":.(-?[0-9]+),([0-9]+),([01])" m "${line}")
        set(key ${CMAKE_MATCH_3})
        set(common ${CMAKE_MATCH_4})
        set(who "slot ${CMAKE_MATCH_2}")
      endif()
      set(frame ${CMAKE_MATCH_1})
      math(EXPR key "${key}" OUTPUT_FORMAT HEXADECIMAL)
      string(SUBSTRING "${key}" 2 -1 digits)
      string(TOUPPER "${digits}" digits)
      set(library "its own")
      if(common EQUAL 1)
        set(library "the common motions")
      endif()
      set(what "${who} key 0x${digits} (${library})")
      string(FIND "${missed}" "${what}" seen)
      if(seen EQUAL -1)
        list(APPEND missed "${what} first at frame ${frame} of ${trace}")
      endif()
    endforeach()
  endforeach()
  if(missed)
    string(REPLACE ";" "\n  " missed "${missed}")
    message(FATAL_ERROR "a motion was not found in its library:\n  ${missed}")
  endif()
endfunction()

# road_run_battle(<command>...): road_run of one battle with --verbose;
# fails when the console reports a fault, the battle did not leave its
# scene by itself or, with a trace, a fighter's motion was missing
# (road_expect_motions_found). Leaves `out` and `console` as road_run does.
function(road_run_battle)
  road_run(${ARGN})
  if(console MATCHES "err!!|error:")
    message(FATAL_ERROR "the run reported a fault:\n${out}\n${console}")
  endif()
  if(NOT out MATCHES "end: [0-9]+ frames, 1 scenes, no scene left")
    message(FATAL_ERROR "the battle did not leave its scene:\n${out}")
  endif()
  foreach(option --trace-events --trace)
    list(FIND ARGN ${option} at)
    if(NOT at EQUAL -1)
      math(EXPR at "${at} + 1")
      list(GET ARGN ${at} trace)
      road_expect_motions_found(${trace})
      break()
    endif()
  endforeach()
  set(out "${out}" PARENT_SCOPE)
  set(console "${console}" PARENT_SCOPE)
endfunction()
