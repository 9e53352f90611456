# Boss 28's extension attack (config/start_info_boss_extension.xml: boss 28
# with AI_011 against the player). The pad, written here, skips the intro and
# kicks every 8 frames to the knockout, then taps CIRCLE through the result
# screen once it is up. The boss's own move orders its swinging extension
# (74), whose second variant ends, half the time, in the boss's extension
# attack (74 -> 78, its fourth finisher variant), played to its end; on seeds
# 1, 11 and 16 it does, and each fight is won by knockout (the kicks step in
# and carry the player, so on most seeds the boss falls before its extension
# comes; the pad does not wait for it).
include(${CMAKE_CURRENT_LIST_DIR}/MoveRun.cmake)

set(pad ${OUT}/boss_extension.pad)
set(text "16 0x2000\n17 0\n")
foreach(down RANGE 40 3999 8)
  math(EXPR up "${down} + 2")
  string(APPEND text "${down} 0x1000\n${up} 0\n")
endforeach()
string(APPEND text "4100 on BattleFlow::State 31\n")
foreach(k RANGE 0 29)
  math(EXPR down "4101 + 40 * ${k}")
  math(EXPR up "${down} + 2")
  string(APPEND text "${down} 0x2000\n${up} 0\n")
endforeach()
file(WRITE ${pad} "${text}")

foreach(seed 1 11 16)
  set(name boss_extension_${seed})
  move_run(${name} ${pad} 4500 SEED ${seed}
           --disc-file config/start_info.xml=${DISC}/config/start_info_boss_extension.xml)
  move_frame_changes(${OUT}/${name}.jsonl 1 boss)
  move_first(boss 74 78 0 at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${name}: the boss's extension never ended in its attack (74 -> 78): ${boss}")
  endif()
  math(EXPR next "${at} + 1")
  list(LENGTH boss count)
  if(next GREATER_EQUAL count)
    message(FATAL_ERROR "${name}: the boss's extension attack never ended: ${boss}")
  endif()
  move_get(boss ${at} a)
  move_get(boss ${next} b)
  if(NOT b_from EQUAL 78 OR b_frame LESS_EQUAL a_frame)
    message(FATAL_ERROR "${name}: the extension attack of frame ${a_frame} was cut (${b_from} -> ${b_to} at ${b_frame})")
  endif()
endforeach()
