# Scenes opened with a pad of random presses (cmake -P): each case runs on
# several seeds, new at every run, and the run fails when a scene meets a text
# or a piece the disc lacks, reports an error, crashes or exits otherwise than
# 0 (the end of its frames, or a scene that ended as its flow says).
#
#   -DHOSTCORE=<runner> -DDISC=<disc> -DOUT=<work folder>
#   "-DCASES=<case> <case>..."  a case: SCENE[,A1[,A2[,A3]]]/SAVE/FRAMES, SAVE
#                               a prepared game of the disc (no ".sav") or
#                               "-" for a fresh game
#   [-DRUNS=3]                  seeds per case
#   [-DSEED=<n>]                the first seed (a failure prints the seed that
#                               meets it: give it back to play the run again)
#   [-DFORBID=<regex>]          a scene message that fails the run too (the
#                               runs echo the scenes' messages then)
cmake_minimum_required(VERSION 3.16)
foreach(v HOSTCORE DISC OUT CASES)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "random_presses.cmake: -D${v}= is required")
  endif()
endforeach()
if(NOT DEFINED RUNS)
  set(RUNS 3)
endif()
if(NOT DEFINED SEED)
  # Not pinned: every run of the test plays other presses.
  string(RANDOM LENGTH 6 ALPHABET 0123456789 SEED)
  string(REGEX REPLACE "^0+" "" SEED "1${SEED}")
endif()
file(MAKE_DIRECTORY ${OUT})
file(WRITE ${OUT}/runs.txt "")

# Buttons by weight, one a character of the noise: confirming and the
# directions come most, as a player's do; the buttons that leave or pause
# (CROSS, TRIANGLE, START, SELECT) seldom, so that a run goes on into the
# scene before it backs out.
set(buttons 0x2000 0x2000 0x2000 0x2000 0x2000 0x2000 0x2000 0x2000 0x2000 0x2000 0x2000 0x2000
            0x0010 0x0010 0x0010 0x0040 0x0040 0x0040 0x0080 0x0080 0x0080 0x0020 0x0020 0x0020
            0x8000 0x8000 0x0100 0x0100 0x0200 0x0200 0x2040 0x2040 0x4000 0x1000 0x0008 0x0001)
list(LENGTH buttons button_count)
set(alphabet "0123456789abcdefghijklmnopqrstuvwxyz")

# A pad of presses over FRAMES frames from `seed`: each press held 2 to 7
# frames, then 1 to 24 frames of nothing.
function(write_pad path seed frames)
  math(EXPR chars "${frames} / 2 + 16")
  string(RANDOM LENGTH ${chars} ALPHABET ${alphabet} RANDOM_SEED ${seed} noise)
  set(text "# random presses, seed ${seed}\n")
  set(frame 1)
  set(at 0)
  while(frame LESS frames AND at LESS chars)
    string(SUBSTRING "${noise}" ${at} 3 word)
    math(EXPR at "${at} + 3")
    string(LENGTH "${word}" n)
    if(n LESS 3)
      break()
    endif()
    foreach(i 0 1 2)
      string(SUBSTRING "${word}" ${i} 1 c)
      string(FIND "${alphabet}" "${c}" v${i})
    endforeach()
    math(EXPR b "${v0} % ${button_count}")
    list(GET buttons ${b} mask)
    math(EXPR hold "2 + ${v1} % 6")
    math(EXPR gap "1 + ${v2} % 24")
    math(EXPR up "${frame} + ${hold}")
    string(APPEND text "${frame} ${mask}\n${up} 0\n")
    math(EXPR frame "${up} + ${gap}")
  endwhile()
  file(WRITE ${path} "${text}")
endfunction()

string(REPLACE " " ";" case_list "${CASES}")
set(failures "")
set(runs 0)
set(index 0)
foreach(case ${case_list})
  math(EXPR index "${index} + 1")
  string(REPLACE "/" ";" parts "${case}")
  list(LENGTH parts n)
  if(NOT n EQUAL 3)
    message(FATAL_ERROR "random_presses.cmake: a case is SCENE[,ARGS]/SAVE/FRAMES, not '${case}'")
  endif()
  list(GET parts 0 scene)
  list(GET parts 1 save)
  list(GET parts 2 frames)
  string(REPLACE "," ";" scene_args "${scene}")
  set(load)
  if(NOT save STREQUAL "-")
    set(load --load ${DISC}/prepared/${save}.sav)
    if(NOT EXISTS ${DISC}/prepared/${save}.sav)
      string(APPEND failures "\n  ${case}: no prepared game ${save}.sav on the disc")
      continue()
    endif()
  endif()
  string(REPLACE "," "_" tag "${scene}_${save}")
  foreach(k RANGE 1 ${RUNS})
    math(EXPR seed "(${SEED} + ${index} * 104729 + ${k} * 7919) % 2147483647")
    set(pad ${OUT}/${tag}_${k}.pad)
    write_pad(${pad} ${seed} ${frames})
    set(command ${HOSTCORE} --disc ${DISC} --scene ${scene_args} ${load} --frames ${frames} --seed ${seed} --pad ${pad}
                --no-trace)
    if(DEFINED FORBID)
      list(APPEND command --verbose)
    endif()
    execute_process(COMMAND ${command} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
    math(EXPR runs "${runs} + 1")
    # Where each run led, for a person reading after the test.
    string(REGEX MATCHALL "(^|\n)(scene [^\n]*|end: [^\n]*)" led "${out}")
    string(REPLACE ";" "" led "${led}")
    file(APPEND ${OUT}/runs.txt "== ${case} seed ${seed} (exit ${rc})${led}\n")
    set(said "")
    if(NOT rc STREQUAL "0")
      string(APPEND said " exit ${rc};")
    endif()
    # What the runner sums up of a text or piece the disc lacks, and any error.
    string(REGEX MATCHALL "(^|\n)(disc: [^\n]*|error: [^\n]*)" lines "${out}\n${err}")
    list(REMOVE_DUPLICATES lines)
    foreach(line ${lines})
      string(STRIP "${line}" line)
      string(APPEND said " ${line};")
    endforeach()
    if(DEFINED FORBID AND err MATCHES "${FORBID}")
      string(APPEND said " said '${CMAKE_MATCH_0}';")
    endif()
    if(said)
      string(JOIN " " shown ${command})
      string(APPEND failures "\n  ${case} seed ${seed}:${said}\n    ${shown}")
    endif()
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "random presses (first seed ${SEED}, ${runs} runs) met:${failures}")
endif()
message(STATUS "random presses: ${runs} runs from seed ${SEED}, none met a fault")
