# A bystander throws a weapon into the fight (config/start_info_crowd_throw.xml:
# the player against a brawler, watched by the crowd; SRC/battle_fight.pad;
# -DRUN_SEED=n). At the hardest level (prepared/hardest_street_fight.sav) a
# plain bystander's reaction draw picks the weapon throw (2): in the next
# frame it aims at the player's target, the enemy (slot 1), or, when that
# one is out of its reach or covered by the player, at the player (slot 0),
# takes the stage's one weapon out of the fight, of type 3 (kind 1), and
# throws it with its kind's throw (CrowdActionWeaponThrow::Throw,
# BattleWeapon::HoldByBystander). The weapon flies from the bystander's feet
# and strikes the one aimed at (BattleWeapon::ThrowHit: struck, 1, by a
# bystander, -1) for health, which sends it into a reaction in that frame.
# The weapon then lies in the fight: nothing is left to throw, so it is
# thrown once. The fight goes on to the player's knockout win.
# The same fight at the plain level throws nothing.
include(${CMAKE_CURRENT_LIST_DIR}/MoveRun.cmake)
road_require(crowd_throw RUN_SEED)

set(name crowd_throw_${RUN_SEED})
move_run(${name} ${SRC}/battle_fight.pad 6000 SEED ${RUN_SEED} --load ${DISC}/prepared/hardest_street_fight.sav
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
if(NOT target MATCHES "^[01]$" OR NOT type EQUAL 3 OR NOT kind EQUAL 1)
  message(FATAL_ERROR "the throw ${throws} (frame|member|target|type|kind) was not the stage's type-3 weapon "
                      "thrown at the player or its target")
endif()
# The member's reaction draw just before picked the throw.
move_events(${trace} "CrowdMember::Reaction" reactions)
list(FILTER reactions INCLUDE REGEX "^[0-9]+\\|${member}\\|")
set(chose -1)
foreach(r ${reactions})
  string(REPLACE "|" ";" f "${r}")
  list(GET f 0 at)
  list(GET f 2 reaction)
  if(at GREATER throw_frame)
    break()
  endif()
  set(chose ${reaction})
  set(chose_frame ${at})
endforeach()
file(STRINGS ${trace} held REGEX "\"frame\":${throw_frame},\"op\":\"BattleWeapon::HoldByBystander\",\"args\":.3,${member}.")
math(EXPR waited "${throw_frame} - ${chose_frame}")
if(NOT chose EQUAL 2 OR waited GREATER 1 OR NOT held)
  message(FATAL_ERROR "bystander ${member} threw at frame ${throw_frame} without choosing the throw (2) just "
                      "before (${chose} at ${chose_frame}) or holding the weapon in that frame: '${held}'")
endif()

move_events(${trace} "BattleWeapon::ThrowHit" hits)
list(FILTER hits INCLUDE REGEX "^[0-9]+\\|3\\|[0-9]+\\|[0-9]+\\|-1\\|")
list(LENGTH hits n)
if(NOT n EQUAL 1)
  message(FATAL_ERROR "the bystander's weapon struck ${n} times, not once: ${hits}")
endif()
string(REPLACE "|" ";" h "${hits}")
list(GET h 0 hit_frame)
list(GET h 2 struck)
list(GET h 3 result)
list(GET h 4 thrower)
list(GET h 5 damage)
if(NOT struck EQUAL target OR NOT result EQUAL 1 OR NOT thrower EQUAL -1 OR damage LESS 1 OR
   NOT hit_frame GREATER throw_frame)
  message(FATAL_ERROR "the weapon's hit ${hits} (frame|type|slot|result|thrower|health) was not the bystander's "
                      "throw striking slot ${target} for health after the throw at ${throw_frame}")
endif()
move_frame_changes(${trace} ${struck} victim)
move_change_at(victim ${hit_frame} "*" "*" reacted)
if(reacted EQUAL -1)
  message(FATAL_ERROR "slot ${struck}, struck by the weapon at frame ${hit_frame}, did not react in that frame: "
                      "${victim}")
endif()
move_get(victim ${reacted} reaction)
if(NOT reaction_to MATCHES "^(2[3-9]|3[0-2])$")
  message(FATAL_ERROR "slot ${struck}, struck by the weapon, went ${reaction_from} -> ${reaction_to}, not into a "
                      "reaction")
endif()
move_knockouts(${trace} kos)
if(NOT kos MATCHES "^1\\|")
  message(FATAL_ERROR "the enemy (slot 1) was not the one knocked out: ${kos}")
endif()

# The plain level: the bystanders' reaction rows hold no throw.
set(plain crowd_throw_plain_${RUN_SEED})
move_run(${plain} ${SRC}/battle_fight.pad 6000 SEED ${RUN_SEED}
         --disc-file config/start_info.xml=${DISC}/config/start_info_crowd_throw.xml)
file(STRINGS ${OUT}/${plain}.jsonl plain_throws REGEX "\"op\":\"(CrowdActionWeaponThrow::Throw|BattleWeapon::HoldByBystander)\"")
if(plain_throws)
  message(FATAL_ERROR "the plain level's fight had a bystander throw: ${plain_throws}")
endif()
