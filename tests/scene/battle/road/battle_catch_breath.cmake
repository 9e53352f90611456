# Catching breath (config/start_info_breath.xml: battle 20163, whose player
# fights on a fixed stamina of 40; SRC/breath_fight.pad, which waits for the
# fight, the breath taken and the breath caught; FIGHT_SEED, 1 when not
# given: seeds 1-3 and 5-12 play it, under seed 4 the enemy's blow lands as
# the breath is caught). The
# player's long curving dash (2) drains the stamina below the low threshold
# of 30; back in the walk (0) the player is out of breath and catches it:
# the catch-breath motion's 30 frames run out in 32 (its first frame holds,
# and it has ended once past its last), longer than the refill's few frames
# back over 30, so the motion sets the time. Meanwhile the player does
# nothing: the stick and TRIANGLE pressed then start no walk or strike, and
# the first strike is the kick burst after it. The stamina then stands at
# its fixed maximum (the floor of 50 held to it). The fight goes on to the
# player's knockout win.
include(${CMAKE_CURRENT_LIST_DIR}/MoveRun.cmake)
if(NOT DEFINED FIGHT_SEED)
  set(FIGHT_SEED 1)
endif()
move_run(breath ${SRC}/breath_fight.pad 4000 SEED ${FIGHT_SEED}
         --disc-file config/start_info.xml=${DISC}/config/start_info_breath.xml)

# (Square brackets would keep a CMake list from splitting: "." stands for them.)
file(STRINGS ${OUT}/breath.jsonl events
     REGEX "\"op\":\"(ActionWalk::(CatchBreath|BreathCaught)|FighterAction::Change)\",\"args\":.0,")
set(start -1)
set(end -1)
set(first_after "")
foreach(line ${events})
  string(JSON frame GET "${line}" frame)
  if(line MATCHES "CatchBreath")
    if(NOT start EQUAL -1)
      message(FATAL_ERROR "the player caught breath more than once: ${line}")
    endif()
    set(start ${frame})
    string(JSON stamina GET "${line}" args 1)
    if(stamina GREATER 30)
      message(FATAL_ERROR "the player caught breath with ${stamina} stamina, over the low threshold of 30")
    endif()
    # Asked to catch breath while out of breath, the stamina leaves its
    # tired mark clear (it takes only while the low mark is clear).
    string(JSON tired GET "${line}" args 2)
    if(NOT tired EQUAL 0)
      message(FATAL_ERROR "the player caught breath with its tired mark set (${tired})")
    endif()
  elseif(line MATCHES "BreathCaught")
    set(end ${frame})
    string(JSON before GET "${line}" args 1)
    string(JSON after GET "${line}" args 2)
    if(NOT before EQUAL 40 OR NOT after EQUAL 40)
      message(FATAL_ERROR "the player caught breath at ${before} stamina raised to ${after}, not at its maximum of 40")
    endif()
  elseif(start EQUAL -1)
    set(last_before "${line}")
  elseif(end EQUAL -1)
    message(FATAL_ERROR "the player changed action while catching breath (from frame ${start}): ${line}")
  elseif(end GREATER -1 AND first_after STREQUAL "")
    set(first_after "${line}")
  endif()
endforeach()
if(start EQUAL -1 OR end EQUAL -1)
  message(FATAL_ERROR "the player never caught breath (start ${start}, end ${end})")
endif()
string(JSON dash_end GET "${last_before}" frame)
if(NOT last_before MATCHES "args.:.0,2,0," OR NOT dash_end EQUAL start)
  message(FATAL_ERROR "the player's catching breath at frame ${start} did not start as its dash ended: "
                      "${last_before}")
endif()
math(EXPR lasted "${end} - ${start}")
if(NOT lasted EQUAL 32)
  message(FATAL_ERROR "catching breath lasted ${lasted} frames (${start} to ${end}), not the motion's 32")
endif()
string(JSON after_frame GET "${first_after}" frame)
# The pad's kick burst starts 11 frames after the breath is caught.
math(EXPR burst "${end} + 11")
if(NOT first_after MATCHES "args.:.0,0,8," OR after_frame LESS burst)
  message(FATAL_ERROR "the player's first action after catching breath is not the kick burst from frame ${burst}: "
                      "${first_after}")
endif()

# So the fight's statistics (the play records' battle block, slot 7, the high
# half of the word at byte 68, with slot 6 in its low half) say the player
# was never marked tired.
file(READ ${OUT}/breath.json records)
string(JSON word GET "${records}" PlayRecords words 68)
math(EXPR never_tired "(${word} >> 16) & 0xFFFF")
if(NOT never_tired EQUAL 1)
  message(FATAL_ERROR "the fight's statistics say the player was marked tired (word 68: ${word})")
endif()
