# The mahjong parlour's visit as pad lines for a road that is already under
# way in the town: finds every frame the visit depends on by running the road
# and writes the visit's lines with absolute frames.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DSTART=<frame the town is entered>
#         -DWALK=<legs> -DRUN=<runner arguments> -DSEGMENT=<file>
#         [-DPAD=<pad before the visit>] [-DENV=<NAME=VALUE ...>] [-DHINTS=<frames>]
#         -P retime_mahjong.cmake
#
# PAD is the road's pad up to START (none: the visit starts the pad); RUN
# the runner's own arguments for the road, separated by spaces (the scene,
# seed, --load or --save; not --pad, --frames, --trace or --records-out);
# ENV what the runner's environment needs (the slot hall's TMPDIR and
# HS_REELSIM_PAD), separated by spaces. WALK takes the player from where
# the town puts him at START into the parlour's entrance (180..220,
# 120..150): legs "STICKX STICKY FRAMES" separated by commas (the stick as
# in a pad line).
#
# The visit: CIRCLE at the entrance ("vesmor_goto_mahjong" queues the
# counter, the front menu and the town); the counter (136) is left with
# CROSS; the front menu (132) buys the smallest points pack (5万: 50,000
# money) and takes "フリー"; the rule scene (131) takes its first row on the
# first page, "東風ノーマル" at rate 中 (pattern 0, an east round: the
# shortest game it offers) and pays its fee and stake; the table (130) plays
# the whole game on CIRCLE, CIRCLE, CROSS every ten frames; the rule scene
# is cancelled to the counter, which is left to the town.
#
# Each scene's presses are timed from the frame the scene is constructed,
# and that frame depends on all before it (the table's game on the random
# state the road has drawn so far): so the road is run once per scene, each
# run a few hundred frames longer than the last, the table's run up to the
# game's end. The last run plays the whole visit and fails unless it went as
# above: the scenes in order, 50,000 money gone on 50,000 points, the final
# scores summing to 0, one game in the statistics, the points after the fee
# (200), the stake (3,000) and a tenth of the final score (rate 0.1).
# SEGMENT gets the visit's lines with a comment per step, OUT/figures.cmake
# the frames and outcomes found (set() lines).
#
# HINTS, separated by spaces, are the frames the visit's scenes were
# constructed at when it was last timed: the counter, the front menu, the
# rule scene, the table, the rule scene again (the table's hand-back), the
# counter again and the town. With them the whole visit is laid out at once
# and played in one run, which must construct each scene at its hinted frame
# and within the frames its own run would have had: up to that frame the
# pads are the same, so the runs scene by scene would have found the same.
# On a miss the visit is timed scene by scene, as without hints.
include(${CMAKE_CURRENT_LIST_DIR}/../support/RoadEvents.cmake)
foreach(v HOSTCORE DISC OUT START WALK RUN SEGMENT)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "retime_mahjong.cmake: -D${v}= is required")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})
separate_arguments(RUN UNIX_COMMAND "${RUN}")
separate_arguments(ENV UNIX_COMMAND "${ENV}")
string(REPLACE "," ";" WALK "${WALK}")
set(before "0 0\n")
if(PAD)
  file(READ ${PAD} before)
  if(NOT before MATCHES "\n$")
    string(APPEND before "\n")
  endif()
  # The visit's lines follow the pad's (its first 10 frames after START):
  # a pad that goes on past them would be cut by them.
  file(STRINGS ${PAD} lines REGEX "^[0-9]")
  list(GET lines -1 line)
  string(REGEX MATCH "^[0-9]+" line "${line}")
  math(EXPR first_line "${START} + 10")
  if(line GREATER_EQUAL first_line)
    message(FATAL_ERROR "retime_mahjong.cmake: ${PAD} goes on to frame ${line}, into the visit from ${START} + 10")
  endif()
endif()

# The pad's buttons.
set(UP 0x0010)
set(DOWN 0x0040)
set(CIRCLE 0x2000)
set(CROSS 0x4000)
# The longest run the table may take for an east round before the search
# gives up (a half game takes ~14,600 frames, an east round about half).
set(TABLE_LIMIT 12000)
# How long after a scene's last press the next scene must be constructed.
set(NEXT_WITHIN 300)

set(segment "")
set(last_frame 0)

# press(<frame> <button> <comment>): the button held for one frame.
function(press frame button)
  if(frame LESS_EQUAL last_frame)
    message(FATAL_ERROR "retime_mahjong.cmake: a press at ${frame} comes before the pad's last line (${last_frame})")
  endif()
  math(EXPR up "${frame} + 1")
  string(APPEND segment "${frame} ${button}\n${up} 0\n")
  set(segment "${segment}" PARENT_SCOPE)
  set(last_frame ${up} PARENT_SCOPE)
endfunction()

function(note text)
  string(APPEND segment "# ${text}\n")
  set(segment "${segment}" PARENT_SCOPE)
endfunction()

# run(<frames> [HOST]): the road with the segment so far, up to <frames>;
# the trace's scene constructions and the table's settlement in `events`
# (frames absolute; a road that went through the slot hall's hand-over goes
# on in <trace>.return). The trace keeps the scenes' events alone, a few
# kilobytes where the whole trace of a table's game is hundreds of
# megabytes; with HOST it keeps every host call, and `events` gets the
# purse's changes (SetMoney) too.
function(run frames)
  file(WRITE ${OUT}/visit.pad "${before}${segment}")
  file(REMOVE ${OUT}/visit.jsonl ${OUT}/visit.jsonl.return ${OUT}/visit.json ${OUT}/visit.json.return)
  set(env)
  if(ENV)
    set(env ${CMAKE_COMMAND} -E env ${ENV})
  endif()
  set(trace --trace-events)
  if(ARGC GREATER 1 AND ARGV1 STREQUAL "HOST")
    set(trace --trace)
  endif()
  # The table's computer seats think at the pace the pad was timed for
  # (tests/scene/tilehall/road/TableRoad.cmake).
  road_run(${env} ${HOSTCORE} --disc ${DISC} ${RUN} --frames ${frames} --pad ${OUT}/visit.pad --think-share 6000
           ${trace} ${OUT}/visit.jsonl --records-out ${OUT}/visit.json)
  set(all)
  foreach(f ${OUT}/visit.jsonl ${OUT}/visit.jsonl.return)
    if(EXISTS ${f})
      road_trace_lines(some ${f} "\"op\":\"(OverlayLoader::ConstructScene|GameMain::GameEnd|GameMain::Points|SetMoney)\"")
      list(APPEND all ${some})
    endif()
  endforeach()
  set(events "${all}" PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
endfunction()

# first_construction(<scene class> <after> <variable> <ends variable>): the
# first frame after <after> at which the scene was constructed (-1: none),
# and the games that ended before it (GameMain::GameEnd).
function(first_construction class after var ends_var)
  set(ends 0)
  foreach(e ${events})
    if(e MATCHES "^{\"frame\":([0-9]+),\"op\":\"OverlayLoader::ConstructScene\",\"args\":\\[\"${class}\"\\]")
      if(CMAKE_MATCH_1 GREATER after)
        set(${var} ${CMAKE_MATCH_1} PARENT_SCOPE)
        set(${ends_var} ${ends} PARENT_SCOPE)
        return()
      endif()
    elseif(e MATCHES "GameMain::GameEnd")
      math(EXPR ends "${ends} + 1")
    endif()
  endforeach()
  set(${var} -1 PARENT_SCOPE)
  set(${ends_var} ${ends} PARENT_SCOPE)
endfunction()

# constructed(<scene class> <after> <variable>): the first frame after
# <after> at which the scene was constructed, or fail.
function(constructed class after var)
  first_construction(${class} ${after} at ends)
  if(at EQUAL -1)
    string(REPLACE ";" "\n" all "${events}")
    message(FATAL_ERROR "retime_mahjong.cmake: ${class} was not constructed after frame ${after}:\n${all}\n${out}")
  endif()
  set(${var} ${at} PARENT_SCOPE)
endfunction()

# next_scene(<from> <scene class> <after> <variable> [HOST]): runs up to
# NEXT_WITHIN frames past <from> (the last press) and finds the scene the
# press led to, as constructed(). When planning, takes the next hint and
# notes what the one run must show.
macro(next_scene from class after var)
  math(EXPR limit "${from} + ${NEXT_WITHIN}")
  if(planning)
    list(POP_FRONT hints ${var})
    list(APPEND checks "${class}:${after}:${limit}:${${var}}")
  else()
    run(${limit} ${ARGN})
    constructed(${class} ${after} ${var})
  endif()
endmacro()

# visit_steps(): the visit's lines into `segment`, each scene's frame found
# by its own run, or (`planning`) taken from the hints.
macro(visit_steps)

# 1. The town: the walk, then CIRCLE in the entrance.
math(EXPR at "${START} + 10")
note("The mahjong parlour. From where the town put the player (entered at ${START}), the walk into")
note("the parlour's entrance (180..220, 120..150), CIRCLE starts \"vesmor_goto_mahjong\": the counter,")
note("the front menu and the town are queued.")
foreach(leg ${WALK})
  string(REPLACE " " ";" leg "${leg}")
  list(GET leg 0 sx)
  list(GET leg 1 sy)
  list(GET leg 2 n)
  string(APPEND segment "${at} 0 ${sx} ${sy}\n")
  math(EXPR at "${at} + ${n}")
endforeach()
string(APPEND segment "${at} 0 0 0\n")
set(last_frame ${at})
math(EXPR at "${at} + 10")
press(${at} ${CIRCLE})
next_scene(${at} SceneMahjongmenu ${START} counter)

# 2. The counter: CROSS leaves it; the front menu opens.
math(EXPR at "${counter} + 40")
note("The counter (136) opens at ${counter}: CROSS leaves it (its top menu's cancel); the front")
note("menu comes next.")
press(${at} ${CROSS})
next_scene(${at} SceneMahjongMenu ${counter} menu)

# 3. The front menu, from its first item: DOWN three times to "点棒購入",
# CIRCLE opens the packs on "5万", CIRCLE and "はい" buy it; CROSS closes the
# packs, UP three times to "フリー", CIRCLE.
note("The front menu (132) opens at ${menu}: DOWN three times to \"点棒購入\", CIRCLE opens the packs,")
note("CIRCLE on \"5万\" and CIRCLE on \"はい\" buy 50,000 points for 50,000 money; CROSS closes the")
note("packs, UP three times back to \"フリー\", CIRCLE takes it.")
foreach(step 60:${DOWN} 64:${DOWN} 68:${DOWN} 80:${CIRCLE} 130:${CIRCLE} 150:${CIRCLE} 200:${CROSS}
             220:${UP} 224:${UP} 228:${UP} 240:${CIRCLE})
  string(REPLACE ":" ";" step "${step}")
  list(GET step 0 d)
  list(GET step 1 b)
  math(EXPR at "${menu} + ${d}")
  press(${at} ${b})
endforeach()
# The purse the front menu sets comes from this run, the one host call the
# visit reads: the pad up to the rule scene is the whole visit's, so the
# whole visit sets the same.
next_scene(${at} SceneMahjongRule ${menu} rule HOST)
if(NOT planning)
  set(menu_events "${events}")
endif()

# 4. The rule scene on the first page's first row: CIRCLE, then "はい" to
# the fee and stake.
math(EXPR choose "${rule} + 60")
math(EXPR pay "${rule} + 140")
note("The rule scene (131) opens at ${rule}: CIRCLE takes the first row of the first page,")
note("\"東風ノーマル\" at rate 中 (an east round), CIRCLE answers \"はい\" to its fee (200) and stake (3,000).")
press(${choose} ${CIRCLE})
press(${pay} ${CIRCLE})
next_scene(${pay} SceneTilehall ${rule} table)

# 5. The table: CIRCLE, CIRCLE, CROSS every ten frames until the game hands
# back to the rule scene (constructed in the frame the table asks for it). A
# first run leaves the pattern on to find that frame; the pattern is then cut
# there.
# pattern(<from> <to>): the presses at <from> + 10k up to before <to>.
function(pattern from to)
  set(t ${from})
  while(t LESS to)
    math(EXPR a "${t} + 1")
    math(EXPR b "${t} + 2")
    math(EXPR c "${t} + 3")
    math(EXPR d "${t} + 4")
    math(EXPR e "${t} + 5")
    string(APPEND segment "${t} ${CIRCLE}\n${a} 0\n${b} ${CIRCLE}\n${c} 0\n${d} ${CROSS}\n${e} 0\n")
    math(EXPR t "${t} + 10")
  endwhile()
  set(segment "${segment}" PARENT_SCOPE)
endfunction()
math(EXPR first "(${table} + 49) / 10 * 10")
set(kept "${segment}")
if(planning)
  list(POP_FRONT hints game_end)
  list(APPEND checks "hand-back:${table}:${first}:${game_end}")
else()
  # Most east rounds end within 8,000 frames: a second, longer run only when
  # the first did not reach the end (the pattern goes on at the rule scene
  # after it, so a longer first run would mostly play a second game).
  foreach(length 8000 ${TABLE_LIMIT})
    set(segment "${kept}")
    math(EXPR limit "${first} + ${length}")
    pattern(${first} ${limit})
    run(${limit})
    set(game_end 0)
    set(ends 0)
    foreach(e ${events})
      if(e MATCHES "^{\"frame\":([0-9]+),\"op\":\"OverlayLoader::ConstructScene\",\"args\":\\[\"SceneMahjongRule\"\\]")
        if(CMAKE_MATCH_1 GREATER table AND game_end EQUAL 0)
          set(game_end ${CMAKE_MATCH_1})
        endif()
      elseif(e MATCHES "GameMain::GameEnd" AND game_end EQUAL 0)
        math(EXPR ends "${ends} + 1")
      endif()
    endforeach()
    if(NOT game_end EQUAL 0)
      break()
    endif()
  endforeach()
  if(game_end EQUAL 0)
    message(FATAL_ERROR "retime_mahjong.cmake: the table did not hand back within ${TABLE_LIMIT} frames of ${first}")
  endif()
  if(NOT ends EQUAL 1)
    # The pattern may answer "もう一度プレイしますか？" with yes: the visit is one game.
    message(FATAL_ERROR "retime_mahjong.cmake: the table played ${ends} games before handing back, not 1")
  endif()
endif()
set(rule_again ${game_end})
set(segment "${kept}")
note("The table (130) opens at ${table}: CIRCLE, CIRCLE, CROSS every ten frames from ${first} play the")
note("whole east round against the three computer seats and answer its last question; the table")
note("hands back to the rule scene at ${game_end}.")
pattern(${first} ${game_end})
string(APPEND segment "${game_end} 0\n")
set(last_frame ${game_end})

# 6. The rule scene again: CROSS leaves it for the counter.
math(EXPR at "${rule_again} + 60")
note("The rule scene again at ${rule_again}: CROSS, and it leaves for the counter.")
press(${at} ${CROSS})
next_scene(${at} SceneMahjongmenu ${rule_again} counter_again)

# 7. The counter again: CROSS, and the town queued at the entrance comes back.
math(EXPR at "${counter_again} + 40")
note("The counter again at ${counter_again}: CROSS leaves it, and the town queued at the entrance")
note("comes back at @TOWN@, the player standing in the entrance at @SPOT@: no CIRCLE there before he has")
note("walked out of it (it would open the parlour again).")
press(${at} ${CROSS})
next_scene(${at} SceneCity ${counter_again} town)
string(REPLACE "@TOWN@" "${town}" segment "${segment}")
endmacro()

# plan_holds(<variable>): whether the one run constructed every scene of
# `checks` at its hinted frame, within its own run's frames (the hand-back
# within the table's longest run, after one game).
function(plan_holds var)
  set(${var} FALSE PARENT_SCOPE)
  foreach(check ${checks})
    string(REPLACE ":" ";" check "${check}")
    list(GET check 0 class)
    list(GET check 1 after)
    list(GET check 2 limit)
    list(GET check 3 want)
    if(class MATCHES "^hand-back$")
      first_construction(SceneMahjongRule ${after} at ends)
      math(EXPR limit "${limit} + ${TABLE_LIMIT}")
    else()
      first_construction(${class} ${after} at ends)
      set(ends 1)
    endif()
    if(NOT at EQUAL want OR NOT at LESS limit OR NOT ends EQUAL 1)
      message(STATUS "the hints missed: ${class} after ${after} at ${at}, hinted ${want}")
      return()
    endif()
  endforeach()
  set(${var} TRUE PARENT_SCOPE)
endfunction()

set(planning FALSE)
set(planned FALSE)
if(HINTS)
  set(planning TRUE)
  string(REPLACE " " ";" hints "${HINTS}")
  list(LENGTH hints n)
  if(NOT n EQUAL 7 OR NOT HINTS MATCHES "^[0-9 ]+$")
    message(FATAL_ERROR "retime_mahjong.cmake: HINTS takes seven frames, not '${HINTS}'")
  endif()
  set(checks)
  visit_steps()
  # The front menu's purse (a host call) from a run to the rule scene, then
  # the whole visit.
  run(${rule} HOST)
  set(menu_events "${events}")
  run(${limit})
  plan_holds(planned)
endif()
if(NOT planned)
  set(planning FALSE)
  set(segment "")
  set(last_frame 0)
  visit_steps()
endif()

# The whole visit as it went: the scenes in order, each outcome.
string(REGEX MATCHALL "scene [0-9]+ \\([a-z]+\\) args [-0-9]+ [-0-9]+ [-0-9]+" scenes "${out}")
list(LENGTH scenes n)
math(EXPR from "${n} - 8")
if(from LESS 0)
  set(from 0)
endif()
list(SUBLIST scenes ${from} 8 visit)
set(want "scene 136 (parlormenus) args 0 0 0" "scene 132 (tilehall) args 0 0 0" "scene 131 (tilehall) args 0 0 0"
         "scene 130 (tilehall) args 0 0 0" "scene 131 (tilehall) args 0 0 0" "scene 136 (parlormenus) args 0 0 0"
         "scene 1 (city) args 0 0 0")
list(SUBLIST visit 1 7 tail)
if(NOT tail STREQUAL want)
  string(REPLACE ";" "\n" got "${scenes}")
  message(FATAL_ERROR "retime_mahjong.cmake: the visit did not go counter, front menu, rule scene, table, rule scene, counter, town:\n${got}")
endif()
set(records ${OUT}/visit.json)
if(EXISTS ${OUT}/visit.json.return)
  set(records ${OUT}/visit.json.return)
endif()
file(READ ${records} json)
string(JSON money GET "${json}" PlayerData money)
# The purse before the points: the last SetMoney before the front menu, or
# the prepared purse when nothing set it.
set(paid "")
set(score "")
foreach(e ${menu_events})
  if(e MATCHES "^{\"frame\":([0-9]+),\"op\":\"SetMoney\",\"args\":\\[([0-9]+)")
    if(CMAKE_MATCH_1 GREATER menu AND CMAKE_MATCH_1 LESS rule)
      set(paid ${CMAKE_MATCH_2})
    endif()
  endif()
endforeach()
foreach(e ${events})
  if(e MATCHES "GameMain::GameEnd\",\"args\":\\[(-?[0-9]+),(-?[0-9]+),(-?[0-9]+),(-?[0-9]+)\\]")
    math(EXPR sum "${CMAKE_MATCH_1} + ${CMAKE_MATCH_2} + ${CMAKE_MATCH_3} + ${CMAKE_MATCH_4}")
    if(NOT sum EQUAL 0)
      message(FATAL_ERROR "retime_mahjong.cmake: the final scores do not sum to 0: ${e}")
    endif()
  endif()
endforeach()
if(paid STREQUAL "" OR NOT paid EQUAL money)
  message(FATAL_ERROR "retime_mahjong.cmake: the front menu set no purse, or the purse changed after it (${paid}, ${money} at the end)")
endif()
# Mini-game words by byte offset (signed): 244 the statistics' game count,
# 296 the sum of final scores, 1588 the saved rule set's pattern.
function(mini_word offset var)
  string(JSON v ERROR_VARIABLE missing GET "${json}" MiniGameRecords words ${offset})
  if(missing)
    set(v 0)
  elseif(v GREATER 2147483647)
    math(EXPR v "${v} - 4294967296")
  endif()
  set(${var} ${v} PARENT_SCOPE)
endfunction()
mini_word(244 games)
mini_word(296 score)
mini_word(1588 pattern)
string(JSON points GET "${json}" MiniGameRecords mahjong_points)
if(NOT games EQUAL 1 OR NOT pattern EQUAL 0)
  message(FATAL_ERROR "retime_mahjong.cmake: ${games} games in the statistics and pattern ${pattern} saved, not one game on pattern 0")
endif()
math(EXPR want "50000 - 200 - 3000 + ${score} / 10")
if(NOT points EQUAL want)
  message(FATAL_ERROR "retime_mahjong.cmake: parlour points ${points}, want ${want} (final score ${score})")
endif()
string(JSON x GET "${json}" PlayerData town_position 0)
string(JSON z GET "${json}" PlayerData town_position 2)
string(REGEX REPLACE "(\\.[0-9])[0-9]*$" "\\1" x1 "${x}")
string(REGEX REPLACE "(\\.[0-9])[0-9]*$" "\\1" z1 "${z}")
string(REPLACE "@SPOT@" "(${x1}, ${z1})" segment "${segment}")

file(WRITE ${SEGMENT} "${segment}")
# The pad and the records stay.
file(REMOVE ${OUT}/visit.jsonl ${OUT}/visit.jsonl.return)
file(WRITE ${OUT}/figures.cmake
  "set(MJ_COUNTER ${counter})\nset(MJ_MENU ${menu})\nset(MJ_RULE ${rule})\nset(MJ_TABLE ${table})\n"
  "set(MJ_GAME_END ${game_end})\nset(MJ_RULE_AGAIN ${rule_again})\nset(MJ_COUNTER_AGAIN ${counter_again})\n"
  "set(MJ_TOWN ${town})\nset(MJ_LAST_LINE ${last_frame})\nset(MJ_MONEY ${money})\nset(MJ_SCORE ${score})\n"
  "set(MJ_POINTS ${points})\nset(MJ_TOWN_X ${x})\nset(MJ_TOWN_Z ${z})\n")
message(STATUS "the visit: counter ${counter}, front menu ${menu}, rule ${rule}, table ${table}, "
               "game end ${game_end}, rule ${rule_again}, counter ${counter_again}, town ${town} at (${x}, ${z}); "
               "money ${money}, final score ${score}, points ${points}")
