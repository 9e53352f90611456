# A bystander throws a weapon into the fight (config/start_info_weapons.xml:
# the player against a scrapper that goes for the stage's weapons, watched
# by the crowd; SRC/crowd_throw_fight.pad; -DRUN_SEED=n). The player's
# weapon breaks under its blows; a broken weapon is out of the fight, so
# the bystanders may throw it in again. A plain bystander's reaction draw
# picks the weapon throw (2): in the next frame it aims at the player's
# target, the scrapper (slot 1), or, when that one is out of its reach or
# covered by the player, at the player (slot 0), takes a weapon out of the
# fight, restored whole, and throws it with its kind's throw
# (CrowdActionWeaponThrow::Throw, BattleWeapon::HoldByBystander; as soon
# as the frame the weapon broke in, the crowd moving after the fighters). The
# weapon flies from the bystander's feet and strikes the one aimed at
# (BattleWeapon::ThrowHit: struck, 1, by a bystander, -1) for health, which
# sends it into a reaction in that frame. Nothing is thrown before a weapon
# has broken. The fight goes on to the player's knockout win. Seeds 1 to 3:
# the target may step out of the flight's path (under none of seeds 1 to
# 20 did the first throw strike nobody).
include(${CMAKE_CURRENT_LIST_DIR}/MoveRun.cmake)
road_require(crowd_throw RUN_SEED)

set(name crowd_throw_${RUN_SEED})
move_run(${name} ${SRC}/crowd_throw_fight.pad 6000 SEED ${RUN_SEED}
         --disc-file config/start_info.xml=${DISC}/config/start_info_weapons.xml)
set(trace ${OUT}/${name}.jsonl)

move_events(${trace} "BattleWeapon::Break" breaks)
move_events(${trace} "CrowdActionWeaponThrow::Throw" throws)
if(NOT breaks OR NOT throws)
  message(FATAL_ERROR "no weapon broke (${breaks}) or no bystander threw one in (${throws})")
endif()
list(GET breaks 0 first_break)
string(REPLACE "|" ";" b "${first_break}")
list(GET b 0 break_frame)
list(GET throws 0 first_throw)
string(REPLACE "|" ";" t "${first_throw}")
list(GET t 0 throw_frame)
list(GET t 1 member)
list(GET t 2 target)
list(GET t 3 type)
# The weapon thrown is one that broke before.
set(broke_before 0)
foreach(e ${breaks})
  if(e MATCHES "^([0-9]+)\\|${type}\\|" AND NOT CMAKE_MATCH_1 GREATER throw_frame)
    set(broke_before 1)
  endif()
endforeach()
if(NOT target MATCHES "^[01]$" OR NOT broke_before OR throw_frame LESS break_frame)
  message(FATAL_ERROR "the first throw ${first_throw} (frame|member|target|type|kind) was not a weapon broken "
                      "before (${breaks}) thrown at the player or its target")
endif()
# The member's reaction draw just before picked the throw.
move_events(${trace} "CrowdMember::Reaction" reactions)
list(FILTER reactions INCLUDE REGEX "^[0-9]+\\|${member}\\|")
set(chose -1)
set(chose_frame -10)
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
math(EXPR waited "${throw_frame} - ${chose_frame}")
file(STRINGS ${trace} held
     REGEX "\"frame\":${throw_frame},\"op\":\"BattleWeapon::HoldByBystander\",\"args\":.${type},${member}.")
if(NOT chose EQUAL 2 OR waited GREATER 1 OR NOT held)
  message(FATAL_ERROR "bystander ${member} threw at frame ${throw_frame} without choosing the throw (2) just "
                      "before (${chose} at ${chose_frame}) or holding the weapon in that frame: '${held}'")
endif()

# Its one hit: the one aimed at, struck for health, into a reaction.
move_events(${trace} "BattleWeapon::ThrowHit" hits)
set(hit "")
foreach(e ${hits})
  if(e MATCHES "^([0-9]+)\\|${type}\\|[0-9]+\\|[0-9]+\\|-1\\|" AND CMAKE_MATCH_1 GREATER throw_frame)
    set(hit ${e})
    break()
  endif()
endforeach()
if(NOT hit)
  message(FATAL_ERROR "the throw of frame ${throw_frame} at slot ${target} struck nobody: ${hits}")
endif()
string(REPLACE "|" ";" h "${hit}")
list(GET h 0 hit_frame)
list(GET h 2 struck)
list(GET h 3 result)
list(GET h 5 damage)
if(NOT struck EQUAL target OR NOT result EQUAL 1 OR damage LESS 1)
  message(FATAL_ERROR "the throw of frame ${throw_frame} at slot ${target} did not strike it for health: ${hits}")
endif()
math(EXPR flight "${hit_frame} - ${throw_frame}")
if(flight GREATER 40)
  message(FATAL_ERROR "the weapon thrown at frame ${throw_frame} struck at ${hit_frame}, after its flight")
endif()
move_frame_changes(${trace} ${struck} victim)
# What the struck one is doing as the hit's frame ends: a swing may end in
# that frame before the reaction starts (64 -> 0 -> 23).
move_last(victim ${hit_frame} reacted)
if(NOT reacted EQUAL -1)
  move_get(victim ${reacted} last)
  if(NOT last_frame EQUAL hit_frame)
    set(reacted -1)
  endif()
endif()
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
  message(FATAL_ERROR "the scrapper (slot 1) was not the one knocked out: ${kos}")
endif()
