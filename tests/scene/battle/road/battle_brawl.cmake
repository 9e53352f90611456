# The computer side starts the struggle and the fist-fight exchange
# (config/start_info_brawl.xml: the grappler AI_034, whose jabs and grabs
# reach a step out, against the player's short punches). The pad, written
# here, reacts to the grappler twice: when its AI decides to grab (the cue
# FighterAi::Decide 1 24; the AI can decide again within the frame, and a
# cue meets any of the frame's decisions) the player grabs at once and
# mashes SQUARE for a while; then it kicks on (TRIANGLE) to the knockout and taps CIRCLE
# through the result screen once it is up. The grappler's grab lands while
# the player's still reaches: the pair locks in the struggle with the
# grappler leading (slot 1 into 79, the player into 80, in one frame), and
# the struggle is decided; a jab of the grappler's lands while the
# player's short punch is out: the exchange starts with the grappler
# leading (1 into 89, the player into 90) and its rounds are judged with
# slot 1 as the leader. Each of the seeds is won by the player's knockout.
# Then the dash-grab slam: a second pad, also written here, dashes away now
# and then (CROSS with the stick up, 40 frames every 250) and stands, so the
# grappler, far off, dashes in and grabs out of its dash; on seeds 6 and 14
# the dash grab connects and slams the player (slot 1 into 45, the player
# into 46, in one frame), and from the slam on the player kicks on to the
# knockout.
include(${CMAKE_CURRENT_LIST_DIR}/MoveRun.cmake)

# The pad's last part: TRIANGLE every 8 frames for 3000 frames from <from>,
# then CIRCLE through the result screen once it is up.
function(brawl_pad_end text_var from)
  set(text "${${text_var}}")
  math(EXPR last "${from} + 2999")
  foreach(down RANGE ${from} ${last} 8)
    math(EXPR up "${down} + 2")
    string(APPEND text "${down} 0x1000\n${up} 0\n")
  endforeach()
  math(EXPR g "${from} + 3100")
  string(APPEND text "${g} on BattleFlow::State 31\n")
  foreach(k RANGE 0 29)
    math(EXPR down "${g} + 1 + 40 * ${k}")
    math(EXPR up "${down} + 2")
    string(APPEND text "${down} 0x2000\n${up} 0\n")
  endforeach()
  set(${text_var} "${text}" PARENT_SCOPE)
endfunction()

set(pad ${OUT}/brawl.pad)
set(text "16 0x2000\n17 0\n")
set(f 100)
foreach(reaction 1 2)
  math(EXPR up "${f} + 2")
  string(APPEND text "${f} on FighterAi::Decide 1 24\n${f} 0x2000\n${up} 0\n")
  foreach(j RANGE 20 238 6)
    math(EXPR down "${f} + ${j}")
    math(EXPR up "${down} + 2")
    string(APPEND text "${down} 0x8000\n${up} 0\n")
  endforeach()
  math(EXPR f "${f} + 400")
endforeach()
brawl_pad_end(text ${f})
file(WRITE ${pad} "${text}")

foreach(seed 1 5 10)
  set(name brawl_${seed})
  move_run(${name} ${pad} 4500 SEED ${seed} --disc-file config/start_info.xml=${DISC}/config/start_info_brawl.xml)
  set(trace ${OUT}/${name}.jsonl)
  move_frame_changes(${trace} 0 player)
  move_frame_changes(${trace} 1 enemy)
  foreach(pair "79;80;struggle" "89;90;exchange")
    list(GET pair 0 lead)
    list(GET pair 1 partner)
    list(GET pair 2 what)
    move_first(enemy "*" ${lead} 0 at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${name}: the grappler never led a ${what} (slot 1 into ${lead}): ${enemy}")
    endif()
    move_get(enemy ${at} e)
    move_change_in(player ${e_frame} ${partner} p)
    if(p EQUAL -1)
      message(FATAL_ERROR "${name}: the grappler led a ${what} at frame ${e_frame} without the player "
                          "following (slot 0 into ${partner}): ${player}")
    endif()
    set(${what}_frame ${e_frame})
  endforeach()
  move_frame_of(${trace} "\"op\":\"ActionTukamiai::Result\",\"args\":.1,0," ${struggle_frame} decided)
  move_frame_of(${trace} "\"op\":\"ActionNaguriai::Verdict\",\"args\":.1," ${exchange_frame} judged)
  if(decided EQUAL -1 OR judged EQUAL -1)
    message(FATAL_ERROR "${name}: the grappler's struggle (frame ${struggle_frame}) was decided at ${decided}, "
                        "its exchange (frame ${exchange_frame}) judged at ${judged}")
  endif()
endforeach()

set(pad ${OUT}/brawl_away.pad)
set(text "16 0x2000\n17 0\n")
foreach(f RANGE 20 1770 250)
  math(EXPR stand "${f} + 40")
  string(APPEND text "${f} 0x4000 0 -127\n${stand} 0x0000 0 0\n")
endforeach()
# The kicking starts as the slam lands (whenever that is): the fight's clock
# is not spent on dashing away once the grappler has come.
string(APPEND text "2020 on FighterAction::Change 1 7 45\n")
brawl_pad_end(text 2020)
file(WRITE ${pad} "${text}")
foreach(seed 6 14)
  set(name brawl_away_${seed})
  move_run(${name} ${pad} 4500 SEED ${seed} --disc-file config/start_info.xml=${DISC}/config/start_info_brawl.xml)
  move_frame_changes(${OUT}/${name}.jsonl 0 player)
  move_frame_changes(${OUT}/${name}.jsonl 1 enemy)
  move_first(enemy 7 45 0 at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${name}: no dash grab of the grappler's slammed the player (slot 1, 7 -> 45): ${enemy}")
  endif()
  move_get(enemy ${at} e)
  move_change_in(player ${e_frame} 46 p)
  if(p EQUAL -1)
    message(FATAL_ERROR "${name}: the grappler's dash-grab slam of frame ${e_frame} took no player along "
                        "(slot 0 into 46): ${player}")
  endif()
endforeach()
