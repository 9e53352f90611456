# Weapons in a fight (config/start_info_weapons.xml, SRC/weapon_fight.pad):
# the player guards with the grab button held by the weapon lying at its
# start and picks it up (3, then 61); its punches become swings (63) that
# land, each blow wearing the weapon down by a quarter until it breaks; the
# computer scrapper picks up the other weapon (61), swings it (63) and wears
# it by a blow that lands on the player. The fight goes on to the player's
# knockout win.
# The pad waits for the hint, the pick-up, the break and the scrapper's
# swing; whether the scrapper keeps its weapon and lands a blow with it is
# its AI's draw (it throws the weapon, swings from out of reach, or takes a
# bystander's throw), which no pad cue can bring about: the road passes under
# 10 of seeds 1 to 12 (not 8, 12) and runs under seed 2.
include(${CMAKE_CURRENT_LIST_DIR}/MoveRun.cmake)
move_run(weapon ${SRC}/weapon_fight.pad 6000 SEED 2 --disc-file config/start_info.xml=${DISC}/config/start_info_weapons.xml)

# (Square brackets would keep a CMake list from splitting: "." stands for them.)
set(c "\"op\":\"FighterAction::Change\",\"args\":.")
set(w "\"op\":\"BattleWeapon::Wear\",\"args\":.")
file(STRINGS ${OUT}/weapon.jsonl events REGEX "\"op\":\"(FighterAction::Change|BattleWeapon::[A-Za-z]+)\"")
# The player's weapon (type 2): picked up, four blows, broken.
road_expect_in_order(events "the weapon road's"
  "${c}0,3,61," "${c}0,0,63," "${w}2,0,300." "${w}2,0,200." "${w}2,0,100." "${w}2,0,0."
  "\"op\":\"BattleWeapon::Break\",\"args\":.2,0.")
# The pick-up hint: it opens while the player stands by the weapon and
# closes as the player bends to take it.
file(STRINGS ${OUT}/weapon.jsonl hints
     REGEX "\"op\":\"(BattleButtonPrompt::(Open|Close)|FighterAction::Change)\",\"args\":.(4|0,3,61,)")
set(p "\"op\":\"BattleButtonPrompt::")
road_expect_in_order(hints "the weapon road's" "${p}Open\",\"args\":.4." "${c}0,3,61," "${p}Close\",\"args\":.4,0.")
# The scrapper's weapon (type 1): picked up, swung, and worn by one of its
# own blows (a wear in the frame its strike hits the player; a guard with
# the weapon wears it too, and is not a blow).
road_expect_in_order(events "the weapon road's" "${c}1,3,61," "${c}1,0,63,")
file(STRINGS ${OUT}/weapon.jsonl lines REGEX "\"op\":\"(FighterAction::Change|ActionAttack::StrikeHit|BattleWeapon::Wear)\",\"args\":.1,")
set(swung "")
set(hit_at "")
set(worn_by_blow "")
foreach(line ${lines})
  string(REGEX MATCH "\"frame\":([0-9]+)," m "${line}")
  set(at ${CMAKE_MATCH_1})
  if(line MATCHES "Change\",\"args\":.1,0,63,")
    set(swung ${at})
  elseif(line MATCHES "StrikeHit\",\"args\":.1,0,")
    set(hit_at ${at})
  elseif(line MATCHES "Wear\",\"args\":.1,1," AND NOT swung STREQUAL "" AND hit_at STREQUAL at)
    set(worn_by_blow ${at})
    break()
  endif()
endforeach()
if(worn_by_blow STREQUAL "")
  message(FATAL_ERROR "the scrapper's weapon was not worn by a blow of its own after a swing (63) once it had picked "
                      "it up:\n${lines}")
endif()

# Every wearing blow of the player's weapon took the enemy's health.
file(STRINGS ${OUT}/weapon.jsonl lines REGEX "\"op\":\"(ActionAttack::StrikeHit|BattleWeapon::Wear)\",\"args\":.(0,1,|2,0,)")
set(last_hit "")
set(worn 0)
foreach(line ${lines})
  if(line MATCHES "StrikeHit\",\"args\":.0,1,([0-9]+),")
    set(last_hit ${CMAKE_MATCH_1})
  elseif(line MATCHES "Wear")
    if(last_hit STREQUAL "" OR last_hit EQUAL 0)
      message(FATAL_ERROR "the weapon wore without a blow that hurt the enemy: ${line}")
    endif()
    set(last_hit "")
    math(EXPR worn "${worn} + 1")
  endif()
endforeach()
if(NOT worn EQUAL 4)
  message(FATAL_ERROR "the player's weapon took ${worn} blows, not 4")
endif()

# A guard with a weapon in hand plays the guard of the weapon's kind
# (config/start_info_2v2_weapons.xml, SRC/battle_fight.pad, seed 5): the
# enemy in 4P, holding a weapon of kind 1, guards (0 -> 3) and its figure
# plays 0xB4FCD1B5 in that frame (move_run fails the run were it missing).
# Whether 4P takes up a weapon and then guards is the two-against-two's
# luck (the pad plays the player's side only): seed 5 is one where it does.
move_run(weapon_guard ${SRC}/battle_fight.pad 7000 SEED 5 CALLS Figure::SetMotion
         --disc-file config/start_info.xml=${DISC}/config/start_info_2v2_weapons.xml)
set(trace ${OUT}/weapon_guard.jsonl)
# (Its first guards, unarmed, stand by the weapon it picks up.)
move_frame_of(${trace} "\"op\":\"Figure::SetMotion\",\"args\":.\"#[0-9]+\",3036467637," 0 played) # 0xB4FCD1B5
move_frame_of(${trace} "\"op\":\"FighterAction::Change\",\"args\":.3,0,3," ${played} guarded)
if(played EQUAL -1 OR NOT guarded EQUAL played)
  message(FATAL_ERROR "the guard of weapon kind 1 played at frame ${played}, the enemy in 4P guarded next at "
                      "${guarded}: not an armed guard playing its own motion")
endif()
