# Stage 2's glass wall (config/start_info_glass.xml, stage 2's battle pack
# res/battle_stage02.pack handed over as res/battle.pack): the wall
# reaction road's fight, whose charged kicks knock the enemy kneeling by the
# west wall down and into it. On stage 1 that wall makes it slide or
# reel; the glass (group flags 0x10 and 0x100, one hit) is crashed into
# (30) by the first fighter flung into it: the crash's own blow hurts, the
# glass is spent (cracked) and the crashed fighter lies down (33). Any seed
# plays so; the road takes seed 1.
# With SRC/glass_throw.pad the player, once the enemy is dropped to a knee
# on its last legs, lifts it into a hold and throws it with the stick pulled
# back, which brings the spent glass into the throw's aim: the enemy, flung
# (25) into the spent glass with less than a quarter of its health, crashes
# through it (30) and is out, knocked out through the wall (judge kind
# 0x400). Where the kicks leave the enemy when it kneels so is the fight's
# luck (seed 1: no event of the fight can place it); the pad waits for the
# kneel, the hold and the thrown enemy's flight.
include(${CMAKE_CURRENT_LIST_DIR}/MoveRun.cmake)
set(stage2 --disc-file config/start_info.xml=${DISC}/config/start_info_glass.xml
           --disc-file res/battle.pack=${DISC}/res/battle_stage02.pack)

move_run(glass_crash ${SRC}/wall_fight.pad 5000 ${stage2})
move_frame_changes(${OUT}/glass_crash.jsonl 1 enemy)
set(slam -1)
set(at 0)
foreach(c ${enemy})
  string(REPLACE "|" ";" f "${c}")
  list(GET f 1 from)
  list(GET f 2 to)
  if(from EQUAL 27 AND to MATCHES "^(28|29|30|36)$")
    set(slam ${at})
    break()
  endif()
  math(EXPR at "${at} + 1")
endforeach()
if(slam EQUAL -1)
  message(FATAL_ERROR "glass_crash: the knocked-down enemy never met a wall: ${enemy}")
endif()
move_get(enemy ${slam} s)
if(NOT s_to EQUAL 30 OR NOT s_health GREATER 0)
  message(FATAL_ERROR "glass_crash: the first wall the enemy met gave ${s_from} -> ${s_to} at health ${s_health}, "
                      "not the crash into the glass (27 -> 30) with health left")
endif()
math(EXPR next "${slam} + 1")
move_get(enemy ${next} e)
if(NOT e_from EQUAL 30 OR NOT e_to EQUAL 33 OR NOT e_health LESS s_health OR NOT e_health GREATER 0)
  message(FATAL_ERROR "glass_crash: after the crash (health ${s_health}) the enemy went ${e_from} -> ${e_to} "
                      "at health ${e_health}, not hurt by it and lying (30 -> 33)")
endif()

move_run(glass_through ${SRC}/glass_throw.pad 5000 SEED 1 ${stage2})
set(trace ${OUT}/glass_through.jsonl)
move_frame_changes(${trace} 1 enemy)
move_first(enemy 48 25 0 thrown)
if(thrown EQUAL -1)
  message(FATAL_ERROR "glass_through: the enemy was never thrown (48 -> 25): ${enemy}")
endif()
math(EXPR next "${thrown} + 1")
move_get(enemy ${next} c)
if(NOT c_from EQUAL 25 OR NOT c_to EQUAL 30 OR NOT c_health GREATER 0 OR NOT c_health LESS 150)
  message(FATAL_ERROR "glass_through: the thrown enemy went ${c_from} -> ${c_to} at health ${c_health}, not through "
                      "the spent glass (25 -> 30) with less than a quarter of its 600")
endif()
math(EXPR next "${next} + 1")
move_get(enemy ${next} d)
if(NOT d_from EQUAL 30 OR NOT d_health EQUAL 0)
  message(FATAL_ERROR "glass_through: the enemy left the crash (${d_from} -> ${d_to}) with health ${d_health}, not emptied")
endif()
move_events(${trace} "ActionOuch::FinishBlow" blows)
if(NOT blows MATCHES "^[0-9]+\\|1\\|1024\\|1\\|1$")
  message(FATAL_ERROR "glass_through: the knockout was [${blows}], not the enemy's through the wall (slot 1, judge "
                      "kind 1024, final, finished mark)")
endif()
