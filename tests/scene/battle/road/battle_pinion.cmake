# A bystander's catch (config/start_info_pinion.xml, SRC/pinion_fight.pad,
# seed 46): the guest of the crowd (member 0, the support character) takes
# the pinion stance; the player's kicks send the enemy in 2P staggering (24)
# into it, and it catches the enemy (87), which counts for the player. The
# enemy mashes itself free (back to 0) and the fight goes on to the
# player's knockout win. Catches of a fighter that only walked into the
# stance count for nobody. The seed: the player's kicks step in and carry
# it along, so on most seeds it is the player, not a staggering enemy, that
# meets the guest; under seed 46 the enemy reels into it.
include(${CMAKE_CURRENT_LIST_DIR}/MoveRun.cmake)
move_run(pinion ${SRC}/pinion_fight.pad 4000 SEED 46
         --disc-file config/start_info.xml=${DISC}/config/start_info_pinion.xml)
set(trace ${OUT}/pinion.jsonl)

# Every catch: member, caught slot, its action then, its last attacker and
# that attacker's count after the catch (-1: not counted).
file(STRINGS ${trace} grabs REGEX "\"op\":\"CrowdActionPinionPosture::Grab\"")
set(first_counted "")
set(counted 0)
foreach(g ${grabs})
  if(NOT g MATCHES "\"frame\":([0-9]+),.*\"args\":\\[(-?[0-9]+),(-?[0-9]+),(-?[0-9]+),(-?[0-9]+),(-?[0-9]+)\\]")
    message(FATAL_ERROR "unreadable catch: ${g}")
  endif()
  set(frame ${CMAKE_MATCH_1})
  set(member ${CMAKE_MATCH_2})
  set(slot ${CMAKE_MATCH_3})
  set(action ${CMAKE_MATCH_4})
  set(by ${CMAKE_MATCH_5})
  set(count ${CMAKE_MATCH_6})
  set(reeling FALSE)
  if((action GREATER_EQUAL 24 AND action LESS_EQUAL 27) OR action EQUAL 32 OR action EQUAL 44)
    set(reeling TRUE)
  endif()
  # One on one: the other slot is always the opponent.
  if(reeling AND by GREATER_EQUAL 0 AND NOT by EQUAL slot)
    math(EXPR counted "${counted} + 1")
    if(NOT count EQUAL counted)
      message(FATAL_ERROR "the catch at frame ${frame} of slot ${slot} in ${action} by ${by} left the count at "
                          "${count}, not ${counted}")
    endif()
    if(first_counted STREQUAL "")
      set(first_counted ${frame})
      set(first_member ${member})
      set(first_slot ${slot})
      set(first_action ${action})
      set(first_by ${by})
    endif()
  elseif(NOT count EQUAL -1)
    message(FATAL_ERROR "the catch at frame ${frame} of slot ${slot} in action ${action} counted (${count})")
  endif()
endforeach()
if(first_counted STREQUAL "")
  message(FATAL_ERROR "no bystander caught a reeling fighter; catches:\n${grabs}")
endif()
if(NOT first_member EQUAL 0 OR NOT first_slot EQUAL 1 OR NOT first_by EQUAL 0)
  message(FATAL_ERROR "the first counted catch was of slot ${first_slot} by member ${first_member} after a blow "
                      "of slot ${first_by}, not of the enemy by the guest after the player's blow")
endif()
list(LENGTH grabs n)
if(n LESS 2)
  message(FATAL_ERROR "only ${n} catch; the walk-in catch that counts for nobody is missing")
endif()

# The held enemy from the counted catch on: caught (87) at that frame, it
# mashes itself free within the hold time (300 ticks) and, after the escape
# motion's end hand-over, walks again (0).
move_frame_changes(${trace} 1 enemy)
move_change_at(enemy ${first_counted} ${first_action} 87 at)
if(at EQUAL -1)
  message(FATAL_ERROR "the caught enemy did not change from ${first_action} to 87 at frame ${first_counted}: ${enemy}")
endif()
math(EXPR j "${at} + 1")
move_get(enemy ${j} freed)
math(EXPR held "${freed_frame} - ${first_counted}")
if(NOT freed_from EQUAL 87 OR NOT freed_to EQUAL 0 OR held LESS 15 OR held GREATER 150)
  message(FATAL_ERROR "the held enemy went from ${freed_from} to ${freed_to} after ${held} frames, not from 87 to 0 "
                      "after the pull-in and within the hold time")
endif()
