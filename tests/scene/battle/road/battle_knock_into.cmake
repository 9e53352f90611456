# A thrown enemy flung into another (config/start_info_knock_into.xml,
# SRC/knock_into_fight.pad): the player's charged kick drops the enemy in
# 2P to a knee (26, 34), CIRCLE lifts it into a hold (58/59, 41/42) and
# CIRCLE with the stick throws it (47/48): it is flung (25) into the enemy
# in 3P, which takes the flung fighter's blow (its thrown-off motion's hit:
# damage 60 scaled by the struck fighter's defence and level) and reacts.
# The fight goes on to the player's knockout win. Seed 13 and the throw's
# stick: the lifter steps up to the lift's own distance from the kneeling
# enemy, which moves the throw; under seed 1 the flung enemy misses 3P.
include(${CMAKE_CURRENT_LIST_DIR}/MoveRun.cmake)
move_run(knock_into ${SRC}/knock_into_fight.pad 4000 SEED 13
         --disc-file config/start_info.xml=${DISC}/config/start_info_knock_into.xml)
set(trace ${OUT}/knock_into.jsonl)

set(c "\"op\":\"FighterAction::Change\",\"args\":.")
file(STRINGS ${trace} events REGEX "\"op\":\"FighterAction::Change\"|\"op\":\"FighterTargeting::Hit\"")
road_expect_in_order(events "the knock-into road's"
  "${c}1,26,34," "${c}0,0,58," "${c}1,34,59," "${c}0,58,41," "${c}1,59,42," "${c}0,41,47," "${c}1,42,48,"
  "${c}1,48,25," "\"op\":\"FighterTargeting::Hit\",\"args\":.1,2,")

# The blow: flung slot 1, struck slot 2, its damage and the health left;
# the struck fighter's action changes before and after it (in trace order)
# carry its health and its reaction.
move_knock_into_hit(${trace} 2)
if(NOT hits EQUAL 1)
  message(FATAL_ERROR "${hits} knock-into hits, not 1")
endif()
foreach(v before after damage left)
  string(REGEX REPLACE "\\..*" "" ${v} "${${v}}")
endforeach()
math(EXPR lost "${before} - ${after}")
if(damage LESS 30 OR NOT lost EQUAL damage OR NOT left EQUAL after)
  message(FATAL_ERROR "the struck enemy went from ${before} to ${after} health (${left} left by the hit of ${damage})")
endif()
if(reaction EQUAL 0)
  message(FATAL_ERROR "the struck enemy did not react to the blow")
endif()

# The struck enemy's reaction record keeps the thrown one's push-out move of
# its last step, about (-0.052, -0.162) on the ground (the lift into the
# hold plays its whole motion before the throw; the lifter steps up to the
# lift's own distance, so the throw starts from there, and the kicks before
# it keep the ground their steps in gained; the thrower keeps its stage
# contact while it swings its victim, which shortens that last step): the
# shove away from the enemy it was flung into. The blow itself moves nobody.
move_knock_push(${trace} 2)
if(NOT push_from EQUAL 1 OR push_x LESS -64 OR push_x GREATER -40 OR push_z LESS -174 OR push_z GREATER -150)
  message(FATAL_ERROR "the knock-into push on slot 2 came from slot ${push_from} as (${push_x}, ${push_z}) "
                      "thousandths, not from slot 1 as about (-52, -162)")
endif()

# Knockouts: both enemies, in the order the fight gives (the enemies' health
# scaled by the difficulty moved it: 3P falls first now), the second the
# final blow; each sets its motion's finished mark.
move_knockouts(${trace} kos)
set(want "2|256|0|1" "1|256|1|1")
if(NOT kos STREQUAL want)
  message(FATAL_ERROR "the knockouts were [${kos}], not [${want}] (slot|judge kind|final|finished mark)")
endif()
