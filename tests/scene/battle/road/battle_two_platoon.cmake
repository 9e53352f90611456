# The two platoon (config/start_info_two_platoon.xml, SRC/two_platoon_fight.pad):
# the player's charged kick drops the enemy (3P) to a knee, CIRCLE lifts it
# into a hold and throws it (47/48) past the computer partner (2P), which
# walks in at it. The partner, standing within reach of the flung enemy
# while its thrown-off motion runs (25), catches it: in one frame the
# partner leads (53), the enemy takes it (55) and the player, who opened it,
# joins (54). The partner's blow lands (the enemy's health drops), the
# enemy ends lying (55 -> 33) before the partner and the player stand again
# (53 -> 0, 54 -> 0), and the fight goes on to the player's knockout win.
# The pad waits for the drop to a knee, the kneel and the hold; where the
# partner walks is its own (seeds 1 and 9; under seed 8 the flung enemy
# lands out of its reach).
include(${CMAKE_CURRENT_LIST_DIR}/MoveRun.cmake)
foreach(seed 1 9)
  set(name two_platoon_${seed})
  move_run(${name} ${SRC}/two_platoon_fight.pad 7000 SEED ${seed}
           --disc-file config/start_info.xml=${DISC}/config/start_info_two_platoon.xml)
  set(trace ${OUT}/${name}.jsonl)
  move_frame_changes(${trace} 2 enemy)
  move_first(enemy 48 25 0 thrown)
  if(thrown EQUAL -1)
    message(FATAL_ERROR "${name}: the player never threw the enemy (48 -> 25): ${enemy}")
  endif()
  math(EXPR at "${thrown} + 1")
  move_get(enemy ${at} c)
  if(NOT c_from EQUAL 25 OR NOT c_to EQUAL 55)
    message(FATAL_ERROR "${name}: the flung enemy went ${c_from} -> ${c_to}, not caught for the two platoon (25 -> 55)")
  endif()
  move_frame_changes(${trace} 1 partner)
  move_change_at(partner ${c_frame} 0 53 led)
  move_frame_changes(${trace} 0 player)
  move_change_at(player ${c_frame} 0 54 opened)
  if(led EQUAL -1 OR opened EQUAL -1)
    message(FATAL_ERROR "${name}: in frame ${c_frame} the partner did not lead (0 -> 53: ${led}) or the player did "
                        "not join (0 -> 54: ${opened})")
  endif()
  math(EXPR at "${at} + 1")
  move_get(enemy ${at} e)
  if(NOT e_from EQUAL 55 OR NOT e_to EQUAL 33 OR NOT e_health LESS c_health)
    message(FATAL_ERROR "${name}: the caught enemy (health ${c_health}) left the two platoon ${e_from} -> ${e_to} "
                        "with health ${e_health}, not hurt and lying (55 -> 33)")
  endif()
  move_first(partner 53 0 ${led} p_end)
  move_first(player 54 0 ${opened} o_end)
  if(p_end EQUAL -1 OR o_end EQUAL -1)
    message(FATAL_ERROR "${name}: the partner (${partner}) or the player (${player}) did not stand again after it")
  endif()
  move_get(partner ${p_end} pe)
  if(pe_frame LESS e_frame)
    message(FATAL_ERROR "${name}: the partner stood again (frame ${pe_frame}) before the enemy lay down (${e_frame})")
  endif()
endforeach()
