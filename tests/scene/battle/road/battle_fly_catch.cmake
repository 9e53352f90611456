# The catch of a flying weapon (config/start_info_fly_catch.xml: the player
# against a weapon catcher, AI_021; SRC/fly_catch_fight.pad; -DRUN_SEED=n): the
# player picks up the weapon lying by its start (61) and, as soon as the
# catcher takes its counter stance against the armed player (5), throws it
# (62). The weapon flies into the stance from the front while the counter
# window is open: the catcher takes it out of the air
# (BattleWeapon::CatchFlying: the player's type-2 weapon, slot 1 from slot
# 0), 5 -> 67 in that frame, unhurt (the throw's hit reports the catch, 2,
# and no health taken), and leaves the catch armed (67 -> 0). The player
# throws once and the fight goes on, the player unarmed, to the player's
# knockout win.
include(${CMAKE_CURRENT_LIST_DIR}/MoveRun.cmake)
road_require(fly_catch RUN_SEED)

set(name fly_catch_${RUN_SEED})
move_run(${name} ${SRC}/fly_catch_fight.pad 6000 SEED ${RUN_SEED}
         --disc-file config/start_info.xml=${DISC}/config/start_info_fly_catch.xml)
set(trace ${OUT}/${name}.jsonl)
move_frame_changes(${trace} 0 player)
move_frame_changes(${trace} 1 catcher)

move_first(player 3 61 0 pick)
move_first(player 0 62 0 throw)
if(pick EQUAL -1 OR throw EQUAL -1 OR throw LESS pick)
  message(FATAL_ERROR "the player did not pick the weapon up and throw it: ${player}")
endif()
move_get(player ${throw} thrown)
math(EXPR next "${throw} + 1")
move_first(player 0 62 ${next} again)
if(NOT again EQUAL -1)
  message(FATAL_ERROR "the player threw twice: ${player}")
endif()

move_events(${trace} "BattleWeapon::CatchFlying" catches)
list(LENGTH catches n)
if(NOT n EQUAL 1)
  message(FATAL_ERROR "the weapon was caught in flight ${n} times, not once: ${catches}")
endif()
string(REPLACE "|" ";" c "${catches}")
list(GET c 0 catch_frame)
list(GET c 1 catch_type)
list(GET c 2 catch_slot)
list(GET c 3 catch_thrower)
if(NOT catch_type EQUAL 2 OR NOT catch_slot EQUAL 1 OR NOT catch_thrower EQUAL 0 OR
   NOT catch_frame GREATER thrown_frame)
  message(FATAL_ERROR "the catch ${catches} (frame|type|catcher|thrower|flight ticks) was not slot 1 taking the "
                      "player's type-2 weapon after its throw at ${thrown_frame}")
endif()

# The catcher: from its stance into the catch in that frame, unhurt, and out
# of it armed.
move_change_at(catcher ${catch_frame} 5 67 at)
if(at EQUAL -1)
  message(FATAL_ERROR "the catcher did not go from its stance into the fly catch (5 -> 67) at frame "
                      "${catch_frame}: ${catcher}")
endif()
math(EXPR after "${at} + 1")
move_get(catcher ${at} caught)
move_get(catcher ${after} out)
if(NOT out_from EQUAL 67 OR NOT out_to EQUAL 0 OR NOT out_health EQUAL caught_health)
  message(FATAL_ERROR "the catcher left the catch ${out_from} -> ${out_to} with ${out_health} health (from "
                      "${caught_health}): not back to walking, unhurt")
endif()
# The player's throw met nobody but the catcher, who caught it (the catcher
# may throw the weapon back later: its own throws are not the player's).
move_events(${trace} "BattleWeapon::ThrowHit" hits)
list(FILTER hits INCLUDE REGEX "^[0-9]+\\|[0-9]+\\|[0-9]+\\|[0-9]+\\|0\\|")
if(NOT hits MATCHES "^${catch_frame}\\|2\\|1\\|2\\|0\\|0$")
  message(FATAL_ERROR "the player's throw did not meet only the catch in frame ${catch_frame} (type 2, slot 1, "
                      "caught, thrown by slot 0, no health): ${hits}")
endif()
move_knockouts(${trace} kos)
if(NOT kos MATCHES "^1\\|")
  message(FATAL_ERROR "the catcher (slot 1) was not the one knocked out: ${kos}")
endif()
