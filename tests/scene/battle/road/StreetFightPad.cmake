# The street-fight pad: the player fights the ordinary fights of the sample
# disc (the default street fight, the town's street fight, the two against
# two) by reacting to them.
#
#   include(StreetFightPad.cmake)
#   street_fight_pad(<kind> <file> [OPENING <pad>] [FIRST <lines>] [WAIT <cue> <lines>]
#                    [RESULT <lines>])   kind: plain, town or two_on_two
# or, from a shell:
#   cmake -DKIND=<kind> -DPAD=<file> -P StreetFightPad.cmake
#
# An opening pad (a pad script whose frames all come before 1000) takes the
# place of the kind's own way into the fight (the intro's skip, the town
# walk into the walker). FIRST gives the pad lines (frames counted from the
# fight's start) played in place of the guard button's press, the first
# round 7 frames after their last; WAIT a cue (EVENT [VALUE...]) met before
# all other waits, with the pad lines (frames counted from the cue) played
# then, the rounds of blows again 7 frames after their last. RESULT gives
# the pad lines (frames counted from the result screen's cue, below 1000)
# played at the result screen in place of the CIRCLE and CROSS taps; an "or"
# cue among them is one more way out of the wait (every wait holds it), so
# once met it cuts the lines before it short; an "on" cue would end the
# fight's waits that follow, and is refused.
# The pad waits for the fight to run (flow state 5), presses the guard
# button once (which picks up the weapon lying by the player's start when it
# lies within reach) and fights: a round of blows every 60 frames, a short
# dash at the opponent (the step button held alone runs toward it, for 12
# frames) and four punches 12 frames apart. Meanwhile it waits for whichever comes first of:
# - the struggle's mash prompt (BattleButtonPrompt::Open 0: the player is
#   locked in a grab exchange): punch and kick pressed in turn, every 3
#   frames, through both mash phases, then the rounds of blows again;
# - the mash prompt of a held or dizzy player (BattleButtonPrompt::Open 1):
#   CROSS pressed every 4 frames for a while, which shortens the hold's
#   escape, then the rounds of blows again;
# - an enemy picking up a weapon (its guard changes to the pick-up, 3 -> 61):
#   a dash at it and grabs, as a fighter held drops its weapon, then the
#   rounds of blows again;
# - the result screen (flow state 31): CIRCLE and CROSS tapped in turn
#   through it.
# The runner watches the next wait's cues while a branch plays, so each of
# them cuts the rounds of blows short; the pad holds 40 such waits.

# _sfp_presses(<text var> <frame> <buttons> <count> <every>): <count>
# presses of <buttons> from <frame>, each held 2 frames.
macro(_sfp_presses var at buttons count every)
  math(EXPR _last "${count} - 1")
  foreach(_i RANGE 0 ${_last})
    math(EXPR _down "${at} + ${every} * ${_i}")
    math(EXPR _up "${_down} + 2")
    string(APPEND ${var} "${_down} ${buttons} 0 0\n${_up} 0x0000 0 0\n")
  endforeach()
endmacro()

# _sfp_rounds(<text var> <frame>): rounds of blows from <frame> for 5580
# frames (the longest fight's time).
macro(_sfp_rounds var at)
  foreach(_k RANGE 0 92)
    math(EXPR _b "${at} + 60 * ${_k}")
    math(EXPR _u "${_b} + 12")
    string(APPEND ${var} "${_b} 0x4000 0 0\n${_u} 0x0000 0 0\n")
    foreach(_d 13 25 37 49)
      math(EXPR _p "${_b} + ${_d}")
      math(EXPR _u "${_p} + 6")
      string(APPEND ${var} "${_p} 0x8000 0 0\n${_u} 0x0000 0 0\n")
    endforeach()
  endforeach()
endmacro()

# _sfp_shifted(<text var> <lines> <frame>): the pad lines <lines> with their
# frames moved by <frame>; <last var> their last frame.
function(_sfp_shifted var lines at last_var)
  set(text "${${var}}")
  string(REPLACE "\n" ";" rows "${lines}")
  set(last ${at})
  foreach(row ${rows})
    if(row MATCHES "^([0-9]+) (.*)$")
      math(EXPR last "${at} + ${CMAKE_MATCH_1}")
      string(APPEND text "${last} ${CMAKE_MATCH_2}\n")
    endif()
  endforeach()
  set(${var} "${text}" PARENT_SCOPE)
  set(${last_var} ${last} PARENT_SCOPE)
endfunction()

function(street_fight_pad kind file)
  cmake_parse_arguments(PARSE_ARGV 2 SFP "" "OPENING;FIRST;RESULT" "WAIT")
  if(kind STREQUAL "plain")
    set(enemies 1)
    # CIRCLE on frame 16, the intro's second frame in a one-on-one, skips
    # the intro.
    set(text "# The default street fight's pad (StreetFightPad.cmake).\n16 0x2000 0 0\n17 0x0000 0 0\n")
  elseif(kind STREQUAL "town")
    set(enemies 1)
    # In the town the stick takes the player round the companion beside it
    # and runs it into the street's walker, which turns avenger and picks
    # the fight (prepared/evening_in_town.sav).
    string(CONCAT text "# The town's street fight's pad (StreetFightPad.cmake).\n137 0x0000 -36 -108\n"
                  "147 0x0000 -114 -57\n154 0x0000 -108 36\n159 0x0000 -114 -57\n218 0x0000 0 0\n")
  elseif(kind STREQUAL "two_on_two")
    set(enemies 2 3)
    # CIRCLE on frame 16 would skip a one-on-one's intro; two against two is
    # still loading then, its intro plays whole.
    set(text "# The two against two's pad (StreetFightPad.cmake).\n16 0x2000 0 0\n17 0x0000 0 0\n")
  else()
    message(FATAL_ERROR "street_fight_pad: kind ${kind} is none of plain, town, two_on_two")
  endif()
  if(DEFINED SFP_OPENING)
    file(READ ${SFP_OPENING} opening)
    set(text "# A street-fight pad (StreetFightPad.cmake) after the opening ${SFP_OPENING}.\n${opening}")
  endif()
  if(NOT DEFINED SFP_FIRST)
    set(SFP_FIRST "1 0x0100 0 0\n3 0x0000 0 0")
  endif()

  string(APPEND text "1000 on BattleFlow::State 5\n")
  _sfp_shifted(text "${SFP_FIRST}" 1000 last)
  math(EXPR g "${last} + 7")
  _sfp_rounds(text ${g})
  set(f 10000)
  if(SFP_WAIT)
    list(GET SFP_WAIT 0 cue)
    list(GET SFP_WAIT 1 lines)
    string(APPEND text "${f} on ${cue}\n")
    _sfp_shifted(text "${lines}" ${f} last)
    math(EXPR g "${last} + 7")
    _sfp_rounds(text ${g})
    set(f 20000)
  endif()
  # The text goes out a wait at a time: appending to one long text is slow.
  file(WRITE ${file} "${text}")
  # Each wait takes up 26000 script frames: its cues and their branches; the
  # first cue met in a frame wins.
  foreach(wait RANGE 1 40)
    set(text "${f} on BattleButtonPrompt::Open 0\n")
    foreach(k RANGE 0 53)
      math(EXPR down "${f} + 1 + 6 * ${k}")
      math(EXPR down2 "${down} + 3")
      string(APPEND text "${down} 0x8000 0 0\n${down2} 0x1000 0 0\n")
    endforeach()
    math(EXPR g "${f} + 330")
    _sfp_rounds(text ${g})
    math(EXPR g "${f} + 6000")
    string(APPEND text "${g} or BattleButtonPrompt::Open 1\n")
    math(EXPR g "${g} + 1")
    _sfp_presses(text ${g} 0x4000 15 4)
    math(EXPR g "${g} + 70")
    _sfp_rounds(text ${g})
    math(EXPR g "${f} + 12000")
    foreach(e ${enemies})
      string(APPEND text "${g} or FighterAction::Change ${e} 3 61\n")
      math(EXPR g "${g} + 1")
      math(EXPR up "${g} + 12")
      string(APPEND text "${g} 0x4000 0 0\n${up} 0x0000 0 0\n")
      math(EXPR g "${g} + 14")
      _sfp_presses(text ${g} 0x2000 4 6)
      math(EXPR g "${g} + 30")
      _sfp_rounds(text ${g})
      math(EXPR g "${g} + 6000")
    endforeach()
    math(EXPR g "${f} + 25000")
    string(APPEND text "${g} or BattleFlow::State 31\n")
    if(DEFINED SFP_RESULT)
      if(SFP_RESULT MATCHES "(^|\n)[0-9]+ on ")
        message(FATAL_ERROR "street_fight_pad: the RESULT lines hold an \"on\" cue")
      endif()
      _sfp_shifted(text "${SFP_RESULT}" ${g} last)
      math(EXPR room "${f} + 26000")
      if(last GREATER_EQUAL room)
        message(FATAL_ERROR "street_fight_pad: the RESULT lines run past frame 999")
      endif()
    else()
      foreach(k RANGE 0 40)
        math(EXPR down "${g} + 1 + 20 * ${k}")
        math(EXPR up "${down} + 2")
        math(EXPR down2 "${down} + 10")
        math(EXPR up2 "${down} + 12")
        string(APPEND text "${down} 0x2000 0 0\n${up} 0x0000 0 0\n${down2} 0x4000 0 0\n${up2} 0x0000 0 0\n")
      endforeach()
    endif()
    math(EXPR f "${f} + 26000")
    file(APPEND ${file} "${text}")
  endforeach()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT DEFINED KIND OR NOT DEFINED PAD)
    message(FATAL_ERROR "StreetFightPad.cmake: -DKIND= and -DPAD= are required")
  endif()
  street_fight_pad(${KIND} ${PAD})
endif()
