# Blocked blows wear the striking limb (config/start_info_limb.xml,
# SRC/limb_fight.pad, seed 6). The player guards the enemy's first weak
# kick (8): the guard holds (the player 3 -> 4, no health lost on either
# side), and the blow wears both fighters' legs (region 4) from nothing to
# broken (stage 5). The enemy's combo stops there: its kick ends straight
# in the pain of that leg (37) and the enemy nurses it for the pain's
# length before it walks again. The fight goes on to the player's knockout
# win. The enemy has 480 health (its 600 x 0.8, the enemy health factor of
# difficulty 0).
include(${CMAKE_CURRENT_LIST_DIR}/MoveRun.cmake)
move_run(limb_injury ${SRC}/limb_fight.pad 3500 SEED 6
         --disc-file config/start_info.xml=${DISC}/config/start_info_limb.xml)
set(trace ${OUT}/limb_injury.jsonl)

# (Square brackets would keep a CMake list from splitting: "." stands for them.)
set(c "\"op\":\"FighterAction::Change\",\"args\":.")
set(limb "\"op\":\"ActionK1::LimbInjury\",\"args\":.")
file(STRINGS ${trace} events REGEX "\"op\":\"(FighterAction::Change|ActionK1::LimbInjury)\"")
road_expect_in_order(events "the limb-injury road's"
  "${c}1,0,8,480," "${c}0,3,4,1000," "${c}1,8,0,480," "${c}1,0,37,480," "${limb}1,8,4,5." "${c}1,37,0,480,")

# The nursed leg: the weak strike ends and the pain follows in the same
# frame, with no chained strike between the guarded blow and the pain; the
# pain lasts its motion, not a single frame.
set(slot 1)
move_frame_changes(${trace} ${slot} changes)
move_first(changes "*" 37 0 pain)
if(pain LESS 1)
  message(FATAL_ERROR "slot ${slot} never went into its pain")
endif()
math(EXPR before "${pain} - 1")
move_get(changes ${before} end)
move_get(changes ${pain} into)
math(EXPR after "${pain} + 1")
move_get(changes ${after} out)
if(NOT end_from EQUAL 8 OR NOT end_to EQUAL 0 OR NOT end_frame EQUAL into_frame)
  message(FATAL_ERROR "slot ${slot}'s pain did not follow the end of its weak strike: ${end_from} -> ${end_to} "
                      "at ${end_frame}, the pain at ${into_frame}")
endif()
math(EXPR nursed "${out_frame} - ${into_frame}")
if(NOT out_to EQUAL 0 OR nursed LESS 20)
  message(FATAL_ERROR "slot ${slot} nursed its limb for ${nursed} frames, then went to ${out_to}")
endif()
# The strike before the pain was a single one: 0 -> 8 -> 0 -> 37.
math(EXPR start "${pain} - 2")
move_get(changes ${start} first)
if(NOT first_from EQUAL 0 OR NOT first_to EQUAL 8)
  message(FATAL_ERROR "slot ${slot}'s combo chained before the pain (${first_from} -> ${first_to})")
endif()
