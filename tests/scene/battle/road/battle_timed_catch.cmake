# The timed catch in a fight: the player (SRC/timed_catch_fight.pad: bursts
# of kicks until one is caught, of punches until one is caught, then briefly
# charged vanish kicks)
# against a timed counter (config/start_info_timed_catch.xml, AI_025), which
# answers a strike, or a vanish charge, with the timed catch (mode 38): it
# waits until the strike's hit is at most 10 ticks away and only then takes
# its counter stance (5), so the stance's counter window meets the blow.
# - Every stance is the timed catch's, taken while the player strikes.
# - Through a vanish charge the strike has no hit yet: the catcher waits in
#   the timed catch until the charge is let go, not taking its stance in the
#   frames after it chose the mode unless the blow is then at most 10 frames
#   off (a choice late in the charge).
# - The stance catches the bursts' blows: a kick by the kick catch
#   (catcher 19, the caught kicker 20, in the same frame), which goes on
#   into the counter (21 and 22) and costs the kicker the counter's 64; a
#   punch by the punch catch (17, the caught puncher 18), whose catcher goes
#   on into its charge strike (9).
# The player still wins by knockout. Seed 1 (FIGHT_SEED overrides it): the
# pad strikes until each kind is caught, but whether the catcher chooses
# the timed catch during a charge at all is the computer's (under seed 12 it
# never did).
include(${CMAKE_CURRENT_LIST_DIR}/MoveRun.cmake)
if(NOT DEFINED FIGHT_SEED)
  set(FIGHT_SEED 1)
endif()

move_run(timed_catch ${SRC}/timed_catch_fight.pad 6000 SEED ${FIGHT_SEED}
         --disc-file config/start_info.xml=${DISC}/config/start_info_timed_catch.xml)
set(trace ${OUT}/timed_catch.jsonl)

# The catcher's decisions and both fighters' changes, in the order they came.
file(STRINGS ${trace} events
     REGEX "\"op\":\"(FighterAi::Decide\",\"args\":.1,|FighterAction::Change\",\"args\":.[01],|ActionAttack::StrikeHit\",\"args\":.0,)")
set(player 0)
set(mode -1)
set(chosen -1)
set(in_charge 0)
set(stances 0)
set(charge_waits 0)
set(early -1)  # a stance soon after a choice in the charge, waiting for the blow
foreach(line ${events})
  string(REGEX MATCH "\"frame\":([0-9]+)" m "${line}")
  set(frame ${CMAKE_MATCH_1})
  if(line MATCHES "Decide\",\"args\":.1,([0-9]+)")
    set(mode ${CMAKE_MATCH_1})
    set(chosen ${frame})
    set(in_charge 0)
    if(player EQUAL 16)
      set(in_charge 1)
    endif()
  elseif(line MATCHES "StrikeHit\"|Change\",\"args\":.0,16,")
    if(NOT early EQUAL -1)
      math(EXPR lead "${frame} - ${early}")
      if(lead GREATER 10)
        message(FATAL_ERROR "the timed catch chosen at frame ${chosen} during a vanish charge took its stance at "
                            "${early}, ${lead} frames before the blow, not once the charge was let go")
      endif()
      set(early -1)
    endif()
    if(line MATCHES "Change\",\"args\":.0,[0-9]+,([0-9]+),")
      set(player ${CMAKE_MATCH_1})
    endif()
  elseif(line MATCHES "Change\",\"args\":.0,[0-9]+,([0-9]+),")
    set(player ${CMAKE_MATCH_1})
  elseif(line MATCHES "Change\",\"args\":.1,[0-9]+,5,")
    if(NOT mode EQUAL 38 OR NOT player MATCHES "^(8|16)$")
      message(FATAL_ERROR "the catcher took its stance at frame ${frame} in mode ${mode} while the player was in "
                          "${player}, not in the timed catch against a strike")
    endif()
    math(EXPR waited "${frame} - ${chosen}")
    if(in_charge)
      if(NOT player EQUAL 16)
        message(FATAL_ERROR "the timed catch chosen at frame ${chosen} during a vanish charge took its stance "
                            "${waited} frames later, the player then in ${player}")
      endif()
      if(waited LESS 10)
        set(early ${frame})
      else()
        math(EXPR charge_waits "${charge_waits} + 1")
      endif()
    endif()
    math(EXPR stances "${stances} + 1")
  endif()
endforeach()
if(charge_waits EQUAL 0)
  message(FATAL_ERROR "the catcher never waited out a vanish charge in the timed catch (${stances} stances)")
endif()

# The catches out of those stances.
move_frame_changes(${trace} 0 player_changes)
move_frame_changes(${trace} 1 catcher_changes)
list(LENGTH catcher_changes count)
set(kick_catches 0)
set(punch_catches 0)
set(at 0)
foreach(c ${catcher_changes})
  string(REPLACE "|" ";" f "${c}")
  list(GET f 0 frame)
  list(GET f 1 from)
  list(GET f 2 to)
  math(EXPR next "${at} + 1")
  set(at ${next})
  if(NOT to MATCHES "^(17|19)$")
    continue()
  endif()
  if(NOT from EQUAL 5 OR next GREATER_EQUAL count)
    message(FATAL_ERROR "the catcher caught a strike out of action ${from}, not its stance, at frame ${frame}")
  endif()
  math(EXPR caught_id "${to} + 1")
  set(caught -1)
  set(i 0)
  foreach(p ${player_changes})
    if(p MATCHES "^${frame}\\|8\\|${caught_id}\\|")
      set(caught ${i})
    endif()
    math(EXPR i "${i} + 1")
  endforeach()
  if(caught EQUAL -1)
    message(FATAL_ERROR "the catch (${to}) of frame ${frame} took no caught striker (8 -> ${caught_id}) with it")
  endif()
  move_get(catcher_changes ${next} after)
  if(to EQUAL 19)
    math(EXPR in "${caught} + 1")
    math(EXPR out "${caught} + 2")
    move_get(player_changes ${caught} kicked)
    move_get(player_changes ${in} struck)
    move_get(player_changes ${out} freed)
    math(EXPR loss "${kicked_health} - ${freed_health}")
    if(NOT after_to EQUAL 21 OR NOT struck_frame EQUAL after_frame OR NOT struck_to EQUAL 22 OR
       NOT freed_from EQUAL 22 OR NOT loss EQUAL 64)
      message(FATAL_ERROR "the kick catch of frame ${frame} went on ${after_from} -> ${after_to} at ${after_frame}, "
                          "the kicker ${struck_from} -> ${struck_to} at ${struck_frame} and out of it with a loss "
                          "of ${loss}, not into the counter (21, 22) costing the kicker 64")
    endif()
    math(EXPR kick_catches "${kick_catches} + 1")
  else()
    if(NOT after_to EQUAL 9 OR NOT after_frame GREATER frame)
      message(FATAL_ERROR "the punch catcher of frame ${frame} went on ${after_from} -> ${after_to} at "
                          "${after_frame}, not into its charge strike (9)")
    endif()
    math(EXPR punch_catches "${punch_catches} + 1")
  endif()
endforeach()
if(kick_catches EQUAL 0 OR punch_catches EQUAL 0)
  message(FATAL_ERROR "the timed catch caught ${kick_catches} kicks and ${punch_catches} punches: it should catch "
                      "both")
endif()
move_knockouts(${trace} kos)
if(NOT kos MATCHES "^1\\|")
  message(FATAL_ERROR "the catcher (slot 1) was not the one knocked out: ${kos}")
endif()
