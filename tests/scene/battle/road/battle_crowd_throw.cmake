# A bystander throws a weapon into the fight (config/start_info_crowd_throw.xml:
# the player against a brawler, watched by the crowd; SRC/battle_fight.pad;
# -DSEED=n). At the hardest level (prepared/hardest_street_fight.sav) a
# plain bystander's reaction draw picks the weapon throw (2): it aims at the
# player's target, the enemy (slot 1), takes the stage's one weapon out of
# the fight, the type-7 sign of kind 3, and throws it with its kind's throw
# (CrowdActionWeaponThrow::Throw, BattleWeapon::HoldByBystander, in the
# frame of its reaction). The sign flies from the bystander's feet and
# strikes the enemy (BattleWeapon::ThrowHit: slot 1 struck, 1, by a
# bystander, -1) for health, which sends the enemy into a reaction in that
# frame. The sign then lies in the fight: nothing is left to throw, so it
# is thrown once. The fight goes on to the player's knockout win.
# The same fight at the plain level throws nothing.
include(${CMAKE_CURRENT_LIST_DIR}/MoveRun.cmake)
road_require(crowd_throw SEED)

set(name crowd_throw_${SEED})
move_run(${name} ${SRC}/battle_fight.pad 6000 SEED ${SEED} --load ${DISC}/prepared/hardest_street_fight.sav
         --disc-file config/start_info.xml=${DISC}/config/start_info_crowd_throw.xml)
set(trace ${OUT}/${name}.jsonl)

move_events(${trace} "CrowdActionWeaponThrow::Throw" throws)
list(LENGTH throws n)
if(NOT n EQUAL 1)
  message(FATAL_ERROR "the bystanders threw ${n} times, not once: ${throws}")
endif()
string(REPLACE "|" ";" t "${throws}")
list(GET t 0 throw_frame)
list(GET t 1 member)
list(GET t 2 target)
list(GET t 3 type)
list(GET t 4 kind)
if(NOT target EQUAL 1 OR NOT type EQUAL 7 OR NOT kind EQUAL 3)
  message(FATAL_ERROR "the throw ${throws} (frame|member|target|type|kind) was not the sign (type 7, kind 3) "
                      "thrown at the enemy (slot 1)")
endif()
file(STRINGS ${trace} chosen REGEX "\"frame\":${throw_frame},\"op\":\"CrowdMember::Reaction\",\"args\":.${member},2,")
file(STRINGS ${trace} held REGEX "\"frame\":${throw_frame},\"op\":\"BattleWeapon::HoldByBystander\",\"args\":.7,${member}.")
if(NOT chosen OR NOT held)
  message(FATAL_ERROR "bystander ${member} threw at frame ${throw_frame} without choosing the throw (2) or holding "
                      "the sign in that frame: '${chosen}' '${held}'")
endif()

move_events(${trace} "BattleWeapon::ThrowHit" hits)
list(FILTER hits INCLUDE REGEX "^[0-9]+\\|7\\|")
list(LENGTH hits n)
if(NOT n EQUAL 1)
  message(FATAL_ERROR "the sign struck ${n} times, not once: ${hits}")
endif()
string(REPLACE "|" ";" h "${hits}")
list(GET h 0 hit_frame)
list(GET h 2 struck)
list(GET h 3 result)
list(GET h 4 thrower)
list(GET h 5 damage)
if(NOT struck EQUAL 1 OR NOT result EQUAL 1 OR NOT thrower EQUAL -1 OR damage LESS 1 OR
   NOT hit_frame GREATER throw_frame)
  message(FATAL_ERROR "the sign's hit ${hits} (frame|type|slot|result|thrower|health) was not the bystander's "
                      "throw striking the enemy for health after the throw at ${throw_frame}")
endif()
move_frame_changes(${trace} 1 enemy)
move_change_at(enemy ${hit_frame} "*" "*" reacted)
if(reacted EQUAL -1)
  message(FATAL_ERROR "the enemy struck by the sign at frame ${hit_frame} did not react in that frame: ${enemy}")
endif()
move_get(enemy ${reacted} reaction)
if(NOT reaction_to MATCHES "^(2[3-9]|3[0-2])$")
  message(FATAL_ERROR "the enemy struck by the sign went ${reaction_from} -> ${reaction_to}, not into a reaction")
endif()
move_knockouts(${trace} kos)
if(NOT kos MATCHES "^1\\|")
  message(FATAL_ERROR "the enemy (slot 1) was not the one knocked out: ${kos}")
endif()

# The plain level: the bystanders' reaction rows hold no throw.
set(plain crowd_throw_plain_${SEED})
move_run(${plain} ${SRC}/battle_fight.pad 6000 SEED ${SEED}
         --disc-file config/start_info.xml=${DISC}/config/start_info_crowd_throw.xml)
file(STRINGS ${OUT}/${plain}.jsonl plain_throws REGEX "\"op\":\"(CrowdActionWeaponThrow::Throw|BattleWeapon::HoldByBystander)\"")
if(plain_throws)
  message(FATAL_ERROR "the plain level's fight had a bystander throw: ${plain_throws}")
endif()
