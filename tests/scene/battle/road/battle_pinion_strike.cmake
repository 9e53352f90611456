# Strikes on a fighter a bystander holds (config/start_info_pinion_strike.xml,
# SRC/pinion_strike_fight.pad, seed 34): the guest of the crowd catches the
# enemy (87) beside the player, and the enemy, AI_023, gives up in the hold
# instead of mashing. The player's kicks (8) land on it while it is held:
# each makes it flinch in the hold (87 -> 88) with the blow's damage off its
# health, the guest reacts to the blow, and at the flinch's end the enemy is
# held again (88 -> 87, the hold's motions replayed on both), unhurt. The
# hold's time runs on through the flinches: the enemy breaks free (the
# escape motion) when its 300 ticks are over, as if it had not been struck,
# and a blow that lands while it is already breaking free is an ordinary
# one. The fight ends in the player's knockout win. Seed 34: where the
# kicks' steps in take the fighters decides whether the guest catches the
# enemy at all (2 of the first 80 seeds).
include(${CMAKE_CURRENT_LIST_DIR}/MoveRun.cmake)
move_run(pinion_strike ${SRC}/pinion_strike_fight.pad 4000 SEED 34 CALLS MotionLibrary::Find
         --disc-file config/start_info.xml=${DISC}/config/start_info_pinion_strike.xml)
set(trace ${OUT}/pinion_strike.jsonl)

move_fighters(${trace})
move_events(${trace} "CrowdActionPinionPosture::Grab" grabs)

# The motions' keys, by the side the hold is on.
set(held_flinch 1262843502 1035199836)  # 0x4B45766E, 0x3DB3E55C
set(guest_flinch 3312372361 4278495931) # 0xC56ECA89, 0xFF04AABB
set(hold 36983995 3975912298)           # 0x023454BB, 0xECFB9B6A
set(guest_hold 540676238 2400665191)    # 0x203A108E, 0x8F173E67
set(escape 4088940322 404057475)        # 0xF3B84722, 0x18156D83

# The slot's action at <frame> before any change in that frame.
function(pinion_action_before changes_var frame out_var)
  math(EXPR prior "${frame} - 1")
  move_last(${changes_var} ${prior} last)
  set(id 0)
  if(NOT last EQUAL -1)
    move_get(${changes_var} ${last} was)
    set(id ${was_to})
  endif()
  set(${out_var} ${id} PARENT_SCOPE)
endfunction()

# Every hold of the enemy is a catch by a bystander.
set(holds)
foreach(c ${enemy})
  move_fields("${c}" frame from to)
  if(to EQUAL 87)
    if(from EQUAL 88)
      continue()
    endif()
    if(NOT "${grabs}" MATCHES "(^|;)${frame}\\|[0-9]+\\|1\\|")
      message(FATAL_ERROR "the enemy went ${from} -> 87 at frame ${frame} without a bystander's catch: ${grabs}")
    endif()
    list(APPEND holds ${frame})
  endif()
endforeach()

# Each blow of the player's on the enemy while it was in the hold.
set(held_blows 0)
set(struck_holds)
foreach(h ${hits})
  move_fields("${h}" frame by on damage left)
  if(NOT by EQUAL 0 OR NOT on EQUAL 1)
    continue()
  endif()
  pinion_action_before(enemy ${frame} was)
  if(NOT was EQUAL 87)
    continue()
  endif()
  # The hold it was in, and whether it was already breaking free.
  set(caught -1)
  foreach(c ${holds})
    if(c LESS_EQUAL frame)
      set(caught ${c})
    endif()
  endforeach()
  move_looked_up(${trace} ${caught} broke ${escape})
  move_change_at(enemy ${frame} 87 "*" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the blow at frame ${frame} left the held enemy in its hold: ${enemy}")
  endif()
  move_get(enemy ${at} blow)
  if(broke GREATER_EQUAL 0 AND broke LESS_EQUAL frame)
    if(blow_to EQUAL 88)
      message(FATAL_ERROR "the blow at frame ${frame} on the enemy breaking free (escape from frame ${broke}) was "
                          "taken as one on a held fighter")
    endif()
    continue()
  endif()
  # The blow that takes its last health knocks the held enemy out (27) like
  # any other knockout.
  string(REGEX REPLACE "\\..*" "" left_whole "${left}")
  if(left_whole EQUAL 0 AND blow_to EQUAL 27)
    continue()
  endif()
  math(EXPR held_blows "${held_blows} + 1")
  list(APPEND struck_holds ${caught})
  pinion_action_before(player ${frame} striking)
  math(EXPR before "${at} - 1")
  move_get(enemy ${before} prior)
  move_tenths(${damage} damage10)
  math(EXPR lost10 "(${prior_health} - ${blow_health}) * 10")
  math(EXPR low10 "${damage10} - 10")
  math(EXPR high10 "${damage10} + 10")
  if(NOT striking EQUAL 8 OR NOT blow_to EQUAL 88 OR NOT blow_health EQUAL left_whole OR damage10 LESS_EQUAL 0 OR
     lost10 LESS low10 OR lost10 GREATER high10)
    message(FATAL_ERROR "the player's blow at frame ${frame} (action ${striking}, ${damage} damage) on the held "
                        "enemy (${prior_health} health) led to ${blow_to} with ${blow_health}: not a kick that makes "
                        "it flinch in the hold (88) with the blow's damage off its health")
  endif()
  move_looked_up(${trace} ${frame} flinch_at ${held_flinch})
  move_looked_up(${trace} ${frame} guest_at ${guest_flinch})
  if(NOT flinch_at EQUAL frame OR NOT guest_at EQUAL frame)
    message(FATAL_ERROR "at the blow of frame ${frame} the held enemy's flinch motion was looked up at ${flinch_at} "
                        "and the guest's reaction at ${guest_at}")
  endif()
  math(EXPR next "${at} + 1")
  move_get(enemy ${next} back)
  move_looked_up(${trace} ${back_frame} hold_at ${hold})
  move_looked_up(${trace} ${back_frame} guest_hold_at ${guest_hold})
  if(NOT back_from EQUAL 88 OR NOT back_to EQUAL 87 OR NOT back_health EQUAL blow_health OR
     NOT hold_at EQUAL back_frame OR NOT guest_hold_at EQUAL back_frame)
    message(FATAL_ERROR "after the blow of frame ${frame} the enemy went ${back_from} -> ${back_to} at frame "
                        "${back_frame} with ${back_health} of ${blow_health} (hold motion at ${hold_at}, the guest's "
                        "at ${guest_hold_at}): not held again, unhurt, at the flinch's end")
  endif()
endforeach()
if(held_blows LESS 2)
  message(FATAL_ERROR "only ${held_blows} of the player's blows landed on the held enemy: ${hits}")
endif()

# A struck hold lasts its whole time: the pull-in (30 ticks) and 300 ticks,
# two ticks a frame, from the catch to the escape; the escape (60 ticks)
# then frees the enemy at its end hand-over, unless a blow changes its action
# first.
list(REMOVE_DUPLICATES struck_holds)
foreach(caught ${struck_holds})
  move_looked_up(${trace} ${caught} broke ${escape})
  math(EXPR held "${broke} - ${caught}")
  if(broke EQUAL -1 OR held LESS 164 OR held GREATER 167)
    message(FATAL_ERROR "the enemy caught at frame ${caught} and struck in the hold began its escape at frame "
                        "${broke}, ${held} frames on, not when the hold's time ran out (165 frames)")
  endif()
  # The enemy's first change out of the hold after the escape began.
  move_last(enemy ${broke} last)
  math(EXPR after "${last} + 1")
  move_first(enemy 87 "*" ${after} out)
  set(freed -1)
  if(NOT out EQUAL -1)
    move_get(enemy ${out} free)
    set(freed ${free_frame})
  endif()
  math(EXPR escaping "${freed} - ${broke}")
  if(freed EQUAL -1 OR escaping GREATER 33)
    message(FATAL_ERROR "the enemy that broke free at frame ${broke} left the hold at frame ${freed}, not at the "
                        "escape's end (30 frames and the hand-over)")
  endif()
endforeach()

# The knockout is the enemy's.
move_knockouts(${trace} kos)
list(LENGTH kos n)
list(GET kos 0 ko)
if(NOT n EQUAL 1 OR NOT ko MATCHES "^1\\|")
  message(FATAL_ERROR "the knockouts were ${kos}, not the enemy's alone")
endif()
