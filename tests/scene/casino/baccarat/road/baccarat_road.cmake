# Baccarat rounds from a prepared game: bets, cards, payouts and chips.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DSRC=<dir> -P baccarat_road.cmake
#
# hostcore --scene 111 starts from the sample disc's evening in town (5000
# chips, bets of 100 to 1000) and plays road/baccarat_rounds.pad: 100 on
# Banker, then 100 on Player. Each round's cards are read from the table as
# the outcome is counted (the card faces drawn in the Player's and the
# Banker's places) and checked against the drawing rules: who draws a third
# card, who wins, and what the bet pays (Banker 195, Player 200, nothing on
# a loss). The chips written back and the records follow from the payouts.
# The pad waits on the game, so every seed plays both rounds; --seed 10
# deals a Player third card in the first round and the same seed repeats.
include(${CMAKE_CURRENT_LIST_DIR}/../../../../support/RoadEvents.cmake)
road_require(baccarat_road.cmake HOSTCORE DISC OUT SRC)

# With -DITEMS=1 the road plays road/baccarat_items.pad from the prepared
# game with baccarat's two items in the bag, on several seeds: item 60 (kind
# 313) used on a Banker bet deals the Banker a natural 9 and the bet pays;
# item 61 (kind 314) on a Player bet deals the Player a natural 9.
function(play_rounds name seed)
  set(pad ${SRC}/baccarat_rounds.pad)
  set(save ${DISC}/prepared/evening_in_town.sav)
  if(ITEMS)
    set(pad ${SRC}/baccarat_items.pad)
    set(save ${DISC}/prepared/luck_at_the_baccarat_table.sav)
  endif()
  road_run(${HOSTCORE} --disc ${DISC} --scene 111 --frames 2000 --pad ${pad} --seed ${seed}
           --load ${save} --trace-events ${OUT}/${name}.jsonl
           --trace-calls CSENodeClone::Draw,CountUp::Start,MessageWindow::OpenChoice,PlayRecords_AddCount,PlayRecords_AddValue,SceneManager::EndScene,SetCasinoChips
           --records-out ${OUT}/${name}.json --trace-digest ${OUT}/${name}.digest --verbose)
  if(NOT out MATCHES "scene 111 \\(casino\\) args 0 0 0\nend: [0-9]+ frames, 1 scenes, no scene left")
    message(FATAL_ERROR "the player did not leave the table (--seed ${seed}):\n${out}")
  endif()
  if(console MATCHES "MessageTable: no text[^\n]*")
    message(FATAL_ERROR "the table showed a text the disc does not hold: ${CMAKE_MATCH_0}")
  endif()
endfunction()

# The baccarat point of a card face (suit x 13 + number, ace 0).
function(card_point face var)
  math(EXPR n "${face} % 13 + 1")
  if(n GREATER_EQUAL 10)
    set(n 0)
  endif()
  set(${var} ${n} PARENT_SCOPE)
endfunction()

# Whether the Banker draws on `banker` (two cards) against the Player's
# third card point `third`.
function(banker_draws_on banker third var)
  set(draws 0)
  if(banker LESS_EQUAL 2)
    set(draws 1)
  elseif(banker EQUAL 3 AND NOT third EQUAL 8)
    set(draws 1)
  elseif(banker EQUAL 4 AND third GREATER_EQUAL 2 AND third LESS_EQUAL 7)
    set(draws 1)
  elseif(banker EQUAL 5 AND third GREATER_EQUAL 4 AND third LESS_EQUAL 7)
    set(draws 1)
  elseif(banker EQUAL 6 AND third GREATER_EQUAL 6 AND third LESS_EQUAL 7)
    set(draws 1)
  endif()
  set(${var} ${draws} PARENT_SCOPE)
endfunction()

# Check the round whose outcome is counted at `frame`: the hands on the
# table follow the drawing rules, and `side` (Player or Banker, bet 100)
# wins `paid` (0 when lost). Sets `winner_out` to Player, Banker or Tie.
function(check_round lines_var frame side paid)
  road_pick(cards ${lines_var} "^{\"frame\":${frame},\"op\":\"CSENodeClone::Draw\"")
  set(player "")
  set(banker "")
  foreach(c ${cards})
    string(REGEX MATCH "\"args\":\\[\"#[0-9]+\",([0-9]+),([0-9]+),[0-9]+\\]" _ "${c}")
    card_point(${CMAKE_MATCH_1} p)
    # The Player's places lie left of the table's middle, the Banker's right.
    if(CMAKE_MATCH_2 LESS 240)
      list(APPEND player ${p})
    else()
      list(APPEND banker ${p})
    endif()
  endforeach()
  list(LENGTH player np)
  list(LENGTH banker nb)
  if(np LESS 2 OR np GREATER 3 OR nb LESS 2 OR nb GREATER 3)
    message(FATAL_ERROR "frame ${frame}: hands of ${np} and ${nb} cards (${cards})")
  endif()
  list(GET player 0 p0)
  list(GET player 1 p1)
  list(GET banker 0 b0)
  list(GET banker 1 b1)
  math(EXPR pv "(${p0} + ${p1}) % 10")
  math(EXPR bv "(${b0} + ${b1}) % 10")
  set(first_two_out ${pv} ${bv} PARENT_SCOPE)
  # The Player draws below 6 unless either side holds a natural.
  set(player_draws 0)
  if(pv LESS 6 AND bv LESS 8)
    set(player_draws 1)
  endif()
  math(EXPR want_np "2 + ${player_draws}")
  if(NOT np EQUAL want_np)
    message(FATAL_ERROR "frame ${frame}: Player ${pv} against Banker ${bv} holds ${np} cards")
  endif()
  if(player_draws)
    list(GET player 2 third)
    banker_draws_on(${bv} ${third} banker_draws)
    math(EXPR pv "(${pv} + ${third}) % 10")
  else()
    set(banker_draws 0)
    if(pv LESS 8 AND bv LESS 6)
      set(banker_draws 1)
    endif()
  endif()
  math(EXPR want_nb "2 + ${banker_draws}")
  if(NOT nb EQUAL want_nb)
    message(FATAL_ERROR "frame ${frame}: the Banker on ${bv} holds ${nb} cards (Player: ${player})")
  endif()
  if(banker_draws)
    list(GET banker 2 third)
    math(EXPR bv "(${bv} + ${third}) % 10")
  endif()
  if(pv GREATER bv)
    set(winner Player)
  elseif(bv GREATER pv)
    set(winner Banker)
  else()
    set(winner Tie)
  endif()
  set(want 0)
  if(winner STREQUAL side)
    if(side STREQUAL "Banker")
      set(want 195)
    else()
      set(want 200)
    endif()
  endif()
  if(NOT paid EQUAL want)
    message(FATAL_ERROR "frame ${frame}: Player ${pv} (${player}), Banker ${bv} (${banker}): "
                        "${winner} won, yet the ${side} bet of 100 paid ${paid}")
  endif()
  set(winner_out ${winner} PARENT_SCOPE)
endfunction()

if(ITEMS)
  foreach(seed 10 3)
    play_rounds(items${seed} ${seed})
    road_trace_lines(lines ${OUT}/items${seed}.jsonl "\"op\":\"(CSENodeClone::Draw|CountUp::Start|ItemWindow::Choose)\"")
    road_pick(used lines "\"op\":\"ItemWindow::Choose\"")
    road_expect_in_order(used "the item window's (--seed ${seed})"
      "\"args\":\\[60\\]" "\"args\":\\[61\\]")
    road_pick(outcomes lines "\"op\":\"CountUp::Start\",\"args\":\\[0,")
    list(LENGTH outcomes rounds)
    if(NOT rounds EQUAL 2)
      message(FATAL_ERROR "${rounds} rounds were settled, not 2 (--seed ${seed}): ${outcomes}")
    endif()
    # Round 1: the Banker's natural on a Banker bet (pays 195); round 2: the
    # Player's natural on a Player bet (pays 200).
    set(sides Banker Player)
    set(pays 195 200)
    foreach(i RANGE 1)
      list(GET sides ${i} side)
      list(GET pays ${i} pay)
      list(GET outcomes ${i} o)
      string(REGEX MATCH "^{\"frame\":([0-9]+)," _ "${o}")
      check_round(lines ${CMAKE_MATCH_1} ${side} ${pay})
      # first_two_out: the Player's and the Banker's two-card values.
      math(EXPR at "1 - ${i}")
      list(GET first_two_out ${at} natural)
      if(NOT natural EQUAL 9 OR NOT winner_out STREQUAL side)
        message(FATAL_ERROR "round ${i} (--seed ${seed}): the item dealt the ${side} ${natural}, and ${winner_out} won")
      endif()
    endforeach()
    road_expect_records(${OUT}/items${seed}.json "\"chips\": 5195,")
  endforeach()
  return()
endif()

play_rounds(seed10 10)
road_trace_lines(lines ${OUT}/seed10.jsonl "\"op\":\"(CSENodeClone::Draw|CountUp::Start|SetCasinoChips|PlayRecords_AddValue|PlayRecords_AddCount|SceneManager::EndScene)\"")
# Each round's outcome: the result menu counts the pay up from 0.
road_pick(outcomes lines "\"op\":\"CountUp::Start\",\"args\":\\[0,")
list(LENGTH outcomes rounds)
if(NOT rounds EQUAL 2)
  message(FATAL_ERROR "${rounds} rounds were settled, not 2: ${outcomes}")
endif()
set(chips 5000)
set(won 0)
set(sides Banker Player)
foreach(i RANGE 1)
  list(GET sides ${i} side)
  list(GET outcomes ${i} o)
  string(REGEX MATCH "^{\"frame\":([0-9]+),.*\\[0,([0-9]+)\\]" _ "${o}")
  set(frame ${CMAKE_MATCH_1})
  # A lost bet shows its stake counted away, a won one its pay.
  set(paid ${CMAKE_MATCH_2})
  road_pick(paying lines "^{\"frame\":${frame},\"op\":\"CountUp::Start\",\"args\":\\[[1-9]")
  if(NOT paying)
    set(paid 0)
  endif()
  check_round(lines ${frame} ${side} ${paid})
  math(EXPR chips "${chips} - 100 + ${paid}")
  math(EXPR won "${won} + ${paid}")
  message(STATUS "round ${i}: ${winner_out} won, the ${side} bet paid ${paid}")
endforeach()
road_pick(events lines "\"op\":\"(SetCasinoChips|PlayRecords_AddCount|SceneManager::EndScene)\"")
road_expect_in_order(events "the baccarat table's"
  "\"op\":\"PlayRecords_AddCount\",\"args\":\\[18,1\\]"
  "\"op\":\"SetCasinoChips\",\"args\":\\[4900,[0-9]+\\]"
  "\"op\":\"PlayRecords_AddCount\",\"args\":\\[18,1\\]"
  "\"op\":\"SetCasinoChips\",\"args\":\\[${chips},[0-9]+\\]"
  "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]")
road_expect_records(${OUT}/seed10.json "\"money\": 250000, \"chips\": ${chips},"
                    "\"totals\": {\"18\": ${won}}, \"counters\": {\"18\": 2}")

play_rounds(seed10_again 10)
road_same_digest("the baccarat road" ${OUT}/seed10.digest ${OUT}/seed10_again.digest)
