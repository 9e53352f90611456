# A won fight earns more bonuses than the result screen's full bonus list
# shows at once, and the list scrolls to the last of them. The disc's battle
# pack carries a longer bonus table (bonus_list_table.manifest: the sample's
# six bonuses and six that an ordinary won fight earns; PACK) and the
# message file the texts of its rows (MESSAGES). The fight is the sample
# start file's, from the prepared league-match game, fought by the
# street-fight pad (StreetFightPad.cmake) to a knockout; at the result
# screen the pad taps CIRCLE and CROSS through the preview and the tally,
# and once the screen waits at its end (phase 23) it opens the full list
# with SQUARE, taps DOWN more times than the table has bonuses, and closes
# the screen with CIRCLE.
# The bonuses the list must hold are worked out from the statistics record
# the fight stored (the play records' battle block 32, 16-bit slots from
# byte 24) and the table: the full list's cursor walks to the last of them,
# its last frame draws the last six rows with the cursor bar on the bottom
# one, and every row shows its own bonus's text, in table order.
# Seed 3: the fight earns ten bonuses, so the preview scrolls as well
# (seeds 1 to 6 earn seven to ten).
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/StreetFightPad.cmake)
road_require(battle_bonus_list HOSTCORE DISC OUT PACK MESSAGES DATA)
if(NOT DEFINED SEED)
  set(SEED 3)
endif()
file(MAKE_DIRECTORY ${OUT})

# The result screen's pad lines, counted from the flow's result state: taps
# through the preview and the tally; then, at the screen's end, SQUARE, and
# DOWN once the list has faded in (a third of a second) and takes the pad.
set(result_lines "")
foreach(k RANGE 0 29)
  math(EXPR down "1 + 20 * ${k}")
  math(EXPR up "${down} + 2")
  math(EXPR down2 "${down} + 10")
  math(EXPR up2 "${down} + 12")
  string(APPEND result_lines "${down} 0x2000 0 0\n${up} 0x0000 0 0\n${down2} 0x4000 0 0\n${up2} 0x0000 0 0\n")
endforeach()
string(APPEND result_lines "600 or BattleResultScreen::Phase 23\n601 0x8000 0 0\n603 0x0000 0 0\n")
set(downs 14)
math(EXPR last_down "${downs} - 1")
foreach(k RANGE 0 ${last_down})
  math(EXPR down "650 + 6 * ${k}")
  math(EXPR up "${down} + 2")
  string(APPEND result_lines "${down} 0x0040 0 0\n${up} 0x0000 0 0\n")
endforeach()
string(APPEND result_lines "780 0x2000 0 0\n782 0x0000 0 0\n")
set(pad ${OUT}/bonus_list.pad)
street_fight_pad(plain ${pad} RESULT "${result_lines}")

set(trace ${OUT}/bonus_list.jsonl)
road_run_battle(${HOSTCORE} --disc ${DISC} --scene 2 --frames 4000 --verbose --seed ${SEED} --pad ${pad}
                --load ${DISC}/prepared/league_match.sav --disc-file res/battle.pack=${PACK}
                --disc-file message/common.msg=${MESSAGES} --trace-events ${trace}
                --trace-calls ListBox::Setup,ListBox::SetCursor,ListBox::DrawRowDefault,ListBox::DrawColumnText,ListBox::DrawCursorBar,SceneManager::EndScene
                --records-out ${OUT}/after.json)
if(NOT console MATCHES "battle: the player's side won by knockout")
  message(FATAL_ERROR "the pad did not win the fight:\n${console}")
endif()
if(console MATCHES "MessageTable: no text")
  message(FATAL_ERROR "a text of the result screen is missing:\n${console}")
endif()

road_trace_lines(events ${trace}
  "\"op\":\"(BattleFlow::Result|BattleResultScreen::(Open|Phase|Closed)|ListBox::[A-Za-z]+|SceneManager::EndScene)\"")
# Brackets would keep CMake from splitting the patterns: "." stands for them.
road_expect_in_order(events "the result screen's"
  "\"BattleFlow::Result\",\"args\":.\"won\",\"knockout\"."
  "\"BattleResultScreen::Open\""
  "\"BattleResultScreen::Phase\",\"args\":.23."
  "\"ListBox::Setup\",\"args\":.\"#[0-9]+\",6."
  "\"BattleResultScreen::Closed\""
  "\"SceneManager::EndScene\",\"args\":.3.")

# The bonuses earned: the table's records against the stored statistics.
file(READ ${OUT}/after.json after)
string(JSON words ERROR_VARIABLE none GET "${after}" PlayRecords words)
foreach(slot RANGE 0 53)
  math(EXPR at "56 + 2 * ${slot} / 4 * 4")
  string(JSON word ERROR_VARIABLE none GET "${words}" ${at})
  if(none)
    set(word 0)
  endif()
  math(EXPR stat_${slot} "(${word} >> (16 * (${slot} % 2))) & 0xFFFF")
endforeach()
file(READ ${CMAKE_CURRENT_LIST_DIR}/bonus_list_table.manifest table)
string(REGEX MATCHALL "s8:[0-9]+,[0-9],[0-9],[0-9] s16:[0-9,]+ s8:[0-9,]+ s8:[0-9],0" records "${table}")
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/bonus_list_texts.txt texts REGEX "^BONUS_")
file(STRINGS ${DATA}/battle/messages/result.txt sample_texts REGEX "^BONUS_")
list(APPEND texts ${sample_texts})
set(earned_texts)
set(j 0)
set(first_earned 0)
foreach(r ${records})
  string(REGEX MATCH "s8:([0-9]+),([0-9]),([0-9]),([0-9]) s16:([0-9,]+) s8:([0-9,]+) s8:([0-9]),0" _ "${r}")
  set(id ${CMAKE_MATCH_1})
  set(kind ${CMAKE_MATCH_3})
  set(variant ${CMAKE_MATCH_4})
  string(REPLACE "," ";" thresholds "${CMAKE_MATCH_5}")
  string(REPLACE "," ";" marks "${CMAKE_MATCH_6}")
  set(form ${CMAKE_MATCH_7})
  set(stat ${id})
  if(id EQUAL 1)
    set(stat 0)
  endif()
  set(value ${stat_${stat}})
  set(result 0)
  if(j EQUAL 1 AND first_earned)
    # The slower form of the fight's time gives way to the quicker.
  elseif(variant GREATER 1)
  elseif(kind EQUAL 0)
    if(NOT value EQUAL 0)
      list(GET marks 0 result)
    endif()
  else()
    foreach(i RANGE 9 0 -1)
      list(GET marks ${i} m)
      list(GET thresholds ${i} t)
      if(NOT m EQUAL 0 AND ((kind EQUAL 1 AND value LESS_EQUAL t) OR (kind EQUAL 2 AND value GREATER_EQUAL t)
                            OR (kind EQUAL 3 AND value LESS t) OR (kind EQUAL 4 AND value GREATER t)))
        set(result ${m})
        break()
      endif()
    endforeach()
  endif()
  if(NOT result EQUAL 0)
    if(j EQUAL 0)
      set(first_earned 1)
    endif()
    # The row's text: the label's message, with the value for a text form.
    string(LENGTH "00${id}" n)
    math(EXPR n "${n} - 3")
    string(SUBSTRING "00${id}" ${n} 3 id3)
    set(label "BONUS_${id3}_0${variant}")
    set(args ${value})
    if(NOT form EQUAL 0 AND j LESS 2)
      if(value LESS 60)
        string(APPEND label "s")
      else()
        string(APPEND label "m")
        math(EXPR minutes "${value} / 60")
        math(EXPR seconds "${value} % 60")
        set(args ${minutes} ${seconds})
      endif()
    endif()
    set(text)
    foreach(line ${texts})
      if(line MATCHES "^${label} (.*)$")
        set(text "${CMAKE_MATCH_1}")
        break()
      endif()
    endforeach()
    if(NOT form EQUAL 0)
      foreach(a ${args})
        string(REGEX REPLACE "^([^%]*)%d" "\\1${a}" text "${text}")
      endforeach()
    endif()
    list(APPEND earned_texts "${text}")
  endif()
  math(EXPR j "${j} + 1")
endforeach()
list(LENGTH earned_texts count)
if(count LESS 7 OR count GREATER downs)
  message(FATAL_ERROR "the fight earned ${count} bonuses (${earned_texts}): the road wants more than the full "
                      "list's six rows and no more than its ${downs} DOWN presses can reach")
endif()
math(EXPR last "${count} - 1")

# The full list: the list box set up again with six rows.
road_pick(opened events "\"ListBox::Setup\",\"args\":.\"#[0-9]+\",6.")
list(GET opened 0 opened)
string(REGEX MATCH "\"(#[0-9]+)\"" _ "${opened}")
set(list_box ${CMAKE_MATCH_1})
string(REGEX MATCH "\"frame\":([0-9]+)" _ "${opened}")
set(opened_at ${CMAKE_MATCH_1})
set(cursor_rows)
set(row_texts)
set(first_bar)
foreach(line ${events})
  if(NOT line MATCHES "\"args\":.\"${list_box}\"" OR NOT line MATCHES "\"frame\":([0-9]+)")
    continue()
  endif()
  set(frame ${CMAKE_MATCH_1})
  if(frame LESS opened_at)
    continue()
  endif()
  if(line MATCHES "\"ListBox::SetCursor\",\"args\":.\"#[0-9]+\",([0-9]+).")
    list(APPEND cursor_rows ${CMAKE_MATCH_1})
  elseif(line MATCHES "\"ListBox::DrawRowDefault\",\"args\":.\"#[0-9]+\",([0-9]+).")
    if(NOT frame EQUAL last_frame)
      set(last_frame ${frame})
      set(last_rows)
    endif()
    list(APPEND last_rows ${CMAKE_MATCH_1})
  elseif(line MATCHES "\"ListBox::DrawColumnText\",\"args\":.\"#[0-9]+\",([0-9]+),0,\"([^\"]*)\"")
    set(row_text_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
  elseif(line MATCHES "\"ListBox::DrawCursorBar\",\"args\":.\"#[0-9]+\",-?[0-9]+,(-?[0-9]+),")
    if(NOT DEFINED first_bar_y)
      set(first_bar_y ${CMAKE_MATCH_1})
    endif()
    set(last_bar_y ${CMAKE_MATCH_1})
  endif()
endforeach()

# DOWN walks the cursor one row a press to the last bonus, and no further.
set(want_rows)
foreach(row RANGE 1 ${last})
  list(APPEND want_rows ${row})
endforeach()
if(NOT cursor_rows STREQUAL want_rows)
  message(FATAL_ERROR "the full list's cursor went to rows '${cursor_rows}', not '${want_rows}' "
                      "(${count} bonuses)")
endif()
# Its last frame: the last six rows, the cursor bar on the bottom one
# (rows 16 pixels high, 8 apart).
math(EXPR top "${count} - 6")
set(want_rows)
foreach(row RANGE ${top} ${last})
  list(APPEND want_rows ${row})
endforeach()
math(EXPR want_bar_y "${first_bar_y} + 5 * 24")
if(NOT last_rows STREQUAL want_rows OR NOT last_bar_y EQUAL want_bar_y)
  message(FATAL_ERROR "the full list's last frame drew rows '${last_rows}' with the cursor bar at y "
                      "${last_bar_y}, not rows '${want_rows}' with it at ${want_bar_y}")
endif()
# Every row shows its bonus's text.
foreach(row RANGE 0 ${last})
  list(GET earned_texts ${row} want)
  if(NOT DEFINED row_text_${row} OR NOT row_text_${row} STREQUAL want)
    message(FATAL_ERROR "row ${row} of the full list showed '${row_text_${row}}', not '${want}'")
  endif()
endforeach()
