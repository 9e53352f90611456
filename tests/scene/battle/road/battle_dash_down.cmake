# The dash down strike (config/start_info_dash_down.xml, SRC/dash_down_fight.pad,
# seed 16): the player's charged kicks drop the enemy to a knee and knock it
# down (27, then lying, 33); the player dashes at it (2) and kicks while it
# runs: with the enemy lying in reach the dash strike is the dash down
# strike (13, the kick's motion 0x394DB812). It lands on the lying enemy,
# which is hit while lying (33 -> 31) and lies on (31 -> 33); the health it
# loses is the blow's damage, the same as a charged kick's (both the
# 110-damage kick record, with the same kick factors). The fight goes on to
# the player's knockout win.
include(${CMAKE_CURRENT_LIST_DIR}/MoveRun.cmake)
move_run(dash_down ${SRC}/dash_down_fight.pad 4000 SEED 16 CALLS MotionLibrary::Find
         --disc-file config/start_info.xml=${DISC}/config/start_info_dash_down.xml)
set(trace ${OUT}/dash_down.jsonl)

move_fighters(${trace})

# The dash down strike, out of a dash.
move_expect_change(player 2 13 0 at strike done
                   "the player never dash-struck into the dash down strike (2 -> 13): ${player}")
if(NOT done_from EQUAL 13)
  message(FATAL_ERROR "the dash down strike of frame ${strike_frame} was left for ${done_to} by ${done_from}")
endif()
move_looked_up(${trace} ${strike_frame} played 961394706) # 0x394DB812
if(NOT played EQUAL strike_frame)
  message(FATAL_ERROR "the dash down strike of frame ${strike_frame} did not play the kick's dash down motion "
                      "(0x394DB812, looked up at frame ${played})")
endif()

# The enemy lay there when the strike began: its last change before it was
# into the lying action, after a knock-down.
move_last(enemy ${strike_frame} lying)
if(NOT lying EQUAL -1)
  move_get(enemy ${lying} down)
endif()
if(NOT down_from EQUAL 27 OR NOT down_to EQUAL 33)
  message(FATAL_ERROR "when the dash down strike began (frame ${strike_frame}) the enemy's last change was "
                      "${down_from} -> ${down_to} at frame ${down_frame}, not a knock-down into lying (27 -> 33)")
endif()

# The blow: the player's first hit on the enemy while the strike ran (before
# the player's next change), and the enemy's reaction to it in that frame.
set(blow "")
set(kick_damage "")
foreach(h ${hits})
  move_fields("${h}" frame by on hit_damage)
  if(NOT by EQUAL 0 OR NOT on EQUAL 1)
    continue()
  endif()
  if(blow STREQUAL "" AND frame GREATER_EQUAL strike_frame AND frame LESS done_frame)
    set(blow ${h})
  endif()
  # The charged kicks before it: the player in 9 at that frame.
  if(kick_damage STREQUAL "" AND frame LESS strike_frame)
    move_last(player ${frame} then)
    if(NOT then EQUAL -1)
      move_get(player ${then} player_then)
      if(player_then_to EQUAL 9)
        set(kick_damage ${hit_damage})
      endif()
    endif()
  endif()
endforeach()
if(blow STREQUAL "")
  message(FATAL_ERROR "the dash down strike of frame ${strike_frame} never landed (hits: ${hits})")
endif()
move_fields("${blow}" blow_frame by on damage left)
move_expect_change(enemy 33 31 ${lying} hit struck lies_on
                   "the enemy was never hit while lying (33 -> 31): ${enemy}")
move_tenths(${damage} damage10)
move_tenths(${left} left10)
math(EXPR lost10 "(${down_health} - ${struck_health}) * 10")
math(EXPR low10 "${damage10} - 10")
math(EXPR high10 "${damage10} + 10")
string(REGEX REPLACE "\\..*" "" left_whole "${left}")
if(NOT struck_frame EQUAL blow_frame OR NOT struck_health EQUAL left_whole OR damage10 LESS_EQUAL 0 OR
   lost10 LESS low10 OR lost10 GREATER high10)
  message(FATAL_ERROR "the dash down strike hit at frame ${blow_frame} for ${damage}, leaving ${left}; the enemy went "
                      "33 -> 31 at frame ${struck_frame} with ${struck_health} of ${down_health}: not the blow's "
                      "damage off its health as it was struck")
endif()
if(NOT lies_on_from EQUAL 31 OR NOT lies_on_to EQUAL 33 OR NOT lies_on_health EQUAL struck_health)
  message(FATAL_ERROR "the enemy hit while lying went ${lies_on_from} -> ${lies_on_to} with ${lies_on_health}, "
                      "not on lying (31 -> 33) unhurt")
endif()
if(kick_damage STREQUAL "")
  message(FATAL_ERROR "no charged kick of the player landed before the dash down strike (hits: ${hits})")
endif()
move_tenths(${kick_damage} kick10)
if(NOT kick10 EQUAL damage10)
  message(FATAL_ERROR "the dash down strike dealt ${damage}, a charged kick ${kick_damage}: both are the 110-damage "
                      "kick record with the same kick factors")
endif()
