# The whole game, checked by the scenes it enters and what they leave.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPAD=<file> -DVISIT_PAD=<file>
#         [-DMODE=road|twice|reload|job] -P whole_game_road.cmake
#
# Four ctests share the script, and only two run the long road: the road
# itself (MODE road), which also writes the records as runs cut at the
# job's shift and at the last save would leave them (--records-at), and
# `whole_game_road_twice` (MODE twice: a second run must write the first
# one's files byte for byte); `whole_game_road_reload` (MODE reload: the
# save and its load at the title) and `whole_game_road_job` (MODE job: the
# records across the job's shift) read the road's files. The seeds mode
# plays the whole game on other seeds; `whole_game_road_busy_west` (MODE
# busy_west) plays seed 15 up to the gang boss's pay, where the town's own
# crime holds the west area when the player first crosses into it.
#
# hostcore --scene 0 --seed 7 with data/roads/whole_game.pad (its comments
# give every step and frame): the title starts a new game, the prologue hands
# the chapter to the town, the player wins the street fight (battle 4000) by
# knockout, then walks into the street's venue entrances in turn: the club,
# whose visit bills the fight's pay; the massage job; the hideout, whose save
# row saves the game; and the slot hall's entrance: the slot scene (150) hands
# the game to reelsim, which plays a short visit from its own pad (VISIT_PAD:
# a rental, three games, the exit window) and boots the game again; the run
# goes on in the town on the same timeline; back at the hideout the game is
# saved again, after the visit. Then the money the parlours need: with L held
# as the player crosses into the west area a crime breaks out there, whose
# gang boss gives in when talked to and pays 60,000; and the casino's
# entrance: the counter sells 50 chips for 5,000 and seats the player at
# blackjack for one hand, then the town again; a paying job, a shift at the
# gelato stand; the mahjong parlour, whose front menu sells 50,000 points for
# 50,000 and whose table plays an east round; and the hideout a last time,
# whose save the reload checks. The town is entered again after each.
# The table's computer seats think at the pace the pad was timed for
# (--think-share 6000: every decision within the seat's thinking frames).
# Checked: the
# scenes in order (ids of the scene table), the outcome of each from the
# trace's hand-overs and the records written at the end, and that a second
# run writes the same trace and records byte for byte. Then a new boot with
# the save folder of a run cut at the save loads the game at the title
# (load_at_title.pad) and continues it into the town: its records are the
# ones the last hideout visit saved.
include(${CMAKE_CURRENT_LIST_DIR}/../support/RoadEvents.cmake)
foreach(v HOSTCORE DISC OUT PAD VISIT_PAD)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "whole_game_road.cmake: -D${v}= is required")
  endif()
endforeach()
# The town entered again after the last hideout visit at 12638: 36 frames of it.
set(FRAMES 12674)
# The last hideout's last frame: the records as it saved them.
set(SAVED_FRAMES 12638)
# The gelato stand after the casino: its first frame (the purse as the casino
# left it) and the town's first frame after the shift (the pay in the purse).
set(JOB_AT 4845)
set(JOB_BACK 6375)

if(NOT DEFINED LOAD_PAD)
  set(LOAD_PAD ${CMAKE_CURRENT_LIST_DIR}/../scene/title/road/load_at_title.pad)
endif()

# run_whole(<name> <frames> <runner options>...): the road into OUT/<name>_save,
# on seed SEED (7 when not set).
function(run_whole name frames)
  if(NOT DEFINED SEED)
    set(SEED 7)
  endif()
  file(REMOVE_RECURSE ${OUT}/${name}_save)
  file(MAKE_DIRECTORY ${OUT}/${name}_save ${OUT}/${name}_tmp)
  road_run(${CMAKE_COMMAND} -E env TMPDIR=${OUT}/${name}_tmp HS_REELSIM_PAD=${VISIT_PAD}
           ${HOSTCORE} --disc ${DISC} --scene 0 --frames ${frames} --seed ${SEED} --pad ${PAD} --save ${OUT}/${name}_save
           --records-out ${OUT}/${name}.json --think-share 6000 --verbose ${ARGN})  # --verbose: the slot's dump
  set(out "${out}" PARENT_SCOPE)
endfunction()


# The scenes the whole game enters, in order: title, prologue, town, the
# street fight, town, club, town, massage, town, hideout, town, slot hall,
# and after the simulator's return boot the town again, the hideout, the
# town, the casino's counter, its blackjack table, the counter, the town, the
# gelato stand, the town, the parlour's counter, front menu, rule scene,
# table, rule scene and counter, the town, the hideout and the town.
set(want
  "scene 0 (title) args 0 0 0"
  "scene 9 (prologue) args 0 0 0"
  "scene 1 (city) args 0 0 0"
  "scene 2 (battle) args 4000 0 0"
  "scene 1 (city) args 0 0 0"
  "scene 3 (nightclub) args 0 0 0"
  "scene 1 (city) args 0 0 0"
  "scene 105 (arbeit) args 0 0 0"
  "scene 1 (city) args 0 0 0"
  "scene 7 (hideout) args 0 0 0"
  "scene 1 (city) args 0 0 0"
  "scene 150 (slot) args 0 0 0"
  "scene 1 (city) args 0 0 0"
  "scene 7 (hideout) args 0 0 0"
  "scene 1 (city) args 0 0 0"
  "scene 119 (parlormenus) args 0 0 0"
  "scene 110 (casino) args 0 0 0"
  "scene 119 (parlormenus) args 0 0 0"
  "scene 1 (city) args 0 0 0"
  "scene 102 (arbeit) args 0 0 0"
  "scene 1 (city) args 0 0 0"
  "scene 136 (parlormenus) args 0 0 0"
  "scene 132 (tilehall) args 0 0 0"
  "scene 131 (tilehall) args 0 0 0"
  "scene 130 (tilehall) args 0 0 0"
  "scene 131 (tilehall) args 0 0 0"
  "scene 136 (parlormenus) args 0 0 0"
  "scene 1 (city) args 0 0 0"
  "scene 7 (hideout) args 0 0 0"
  "scene 1 (city) args 0 0 0")

include(${CMAKE_CURRENT_LIST_DIR}/../scene/tilehall/road/TableRoad.cmake)

if(MODE STREQUAL "seeds")
  # The same pad on other seeds (SEEDS), whose walkers, fight, cards and
  # tiles differ: it waits on each scene, the fight's end, the blackjack
  # question and each scoop, and plays the whole game all the same. Each
  # run: the same scenes in order; the fight, entered at the new game's full
  # health (300), won by knockout; the shift paid;
  # the table's game settled (scores summing to 0); three saves after the
  # visit; and the records at the end: the crime solved, the purse (what the
  # visit handed back + 60,000 - 5,000 + the pay - 50,000), one blackjack visit,
  # one mahjong game and the points it left (the pack less fee and stake plus
  # a tenth of the final score).
  string(REPLACE "," ";" SEEDS "${SEEDS}")
  foreach(SEED ${SEEDS})
    # A long east round at the table takes up to 11,000 frames.
    run_whole(seed${SEED} 26000 --trace-events ${OUT}/seed${SEED}.jsonl)
    string(REGEX MATCHALL "scene [0-9]+ \\([a-z]+\\) args [-0-9]+ [-0-9]+ [-0-9]+" scenes "${out}")
    if(NOT scenes STREQUAL want OR NOT out MATCHES "\nend: 26000 frames, 30 scenes, stopped at the frame limit")
      string(REPLACE ";" "\n" got "${scenes}")
      message(FATAL_ERROR "seed ${SEED}: the road entered other scenes than the whole game's:\n${got}\n${out}")
    endif()
    road_trace_lines(before ${OUT}/seed${SEED}.jsonl "\"op\":\"(BattleJudge::Result|FighterAction::Change)\"")
    road_trace_lines(after ${OUT}/seed${SEED}.jsonl.return
      "\"op\":\"(Gelato::Paid|GameMain::(GameEnd|Points)|SaveDataDialog::Saved)\"")
    road_expect_in_order(before "seed ${SEED}'s"
      "^{\"frame\":[0-9]+,\"op\":\"FighterAction::Change\",\"args\":.0,0,0,300,"
      "\"op\":\"BattleJudge::Result\",\"args\":.0,\"knockout\",\"player\"")
    road_expect_in_order(after "seed ${SEED}'s return boot's"
      "\"op\":\"SaveDataDialog::Saved\""
      "\"op\":\"Gelato::Paid\",\"args\":.[1-9]"
      "\"op\":\"GameMain::GameEnd\""
      "\"op\":\"GameMain::Points\""
      "\"op\":\"SaveDataDialog::Saved\"")
    table_road_check_settlement("seed ${SEED}'s table" "${after}")
    string(REGEX MATCH "Gelato::Paid\",\"args\":.([0-9]+)" _ "${after}")
    set(pay ${CMAKE_MATCH_1})
    file(READ ${OUT}/seed${SEED}.json.return json)
    string(JSON purse GET "${json}" PlayerData money)
    string(JSON solved GET "${json}" CityState crimes_solved)
    string(JSON visits GET "${json}" PlayRecords counters 17)
    string(JSON points GET "${json}" MiniGameRecords mahjong_points)
    string(JSON played GET "${json}" MiniGameRecords words 244)
    string(JSON score GET "${json}" MiniGameRecords words 296)
    if(score GREATER 2147483647)
      math(EXPR score "${score} - 4294967296")
    endif()
    # The purse the slot visit handed back: the fight's 12,000 less the club's
    # bill (its orders differ by seed) less the rental's 1,000.
    file(READ ${OUT}/seed${SEED}.json.received json)
    string(JSON visit_purse GET "${json}" PlayerData money)
    if(NOT visit_purse GREATER 0 OR NOT visit_purse LESS 11000)
      message(FATAL_ERROR "seed ${SEED}: the slot visit handed back a purse of ${visit_purse}")
    endif()
    math(EXPR want_purse "${visit_purse} + 60000 - 5000 + ${pay} - 50000")
    math(EXPR want_points "50000 - 200 - 3000 + ${score} / 10")
    if(NOT purse EQUAL want_purse OR NOT solved EQUAL 1 OR NOT visits EQUAL 1 OR NOT played EQUAL 1
       OR NOT points EQUAL want_points)
      message(FATAL_ERROR "seed ${SEED}: the records end with purse ${purse} (${want_purse}), ${solved} crimes solved (1), "
                          "${visits} blackjack visits (1), ${played} mahjong games (1), points ${points} (${want_points})")
    endif()
  endforeach()
  return()
endif()

if(MODE STREQUAL "busy_west")
  # Seed 15: after the club the town starts its own crime (0x000C0001, 15
  # seconds) as the player comes out, and it still runs when the player
  # crosses into the west area with L held, so that crossing forces none.
  # The pad walks back east and west again until the gang boss's crime
  # starts: the town's crime fails first, then the boss's starts, he gives
  # in and pays 60,000, all after the slot visit's return boot.
  set(SEED 15)
  run_whole(busy_west 4900 --trace-events ${OUT}/busy_west.jsonl)
  road_trace_lines(crimes ${OUT}/busy_west.jsonl.return
    "\"op\":\"(CrimeEventManager::(Start|Failed)|CityEventHub::GrantReward)\"")
  road_expect_in_order(crimes "seed 15's return boot's"
    "\"op\":\"CrimeEventManager::Failed\",\"args\":.786433.}"
    "\"op\":\"CrimeEventManager::Start\",\"args\":.786435.}"
    "\"op\":\"CityEventHub::GrantReward\",\"args\":.60000.}")
  file(READ ${OUT}/busy_west.json.return json)
  string(JSON solved GET "${json}" CityState crimes_solved)
  if(NOT solved EQUAL 1)
    message(FATAL_ERROR "seed 15: ${solved} crimes solved at frame 4900 (1: the gang boss's)")
  endif()
  return()
endif()

if(MODE STREQUAL "twice")
  # After the road's own test (its fixture): the same run again.
  run_whole(again ${FRAMES} --trace ${OUT}/again.jsonl)
  foreach(f jsonl json jsonl.return json.received json.return)
    if(NOT EXISTS ${OUT}/first.${f})
      message(FATAL_ERROR "no ${OUT}/first.${f}: whole_game_road runs first")
    endif()
    file(SHA256 ${OUT}/first.${f} first)
    file(SHA256 ${OUT}/again.${f} again)
    if(NOT first STREQUAL again)
      message(FATAL_ERROR "two runs of the road wrote different files: ${OUT}/first.${f}, ${OUT}/again.${f}")
    endif()
  endforeach()
  return()
endif()

if(MODE STREQUAL "reload")
  # The game as the last hideout visit saved it (the road's records as at
  # its last frame), and a new boot that loads the road's save at the title:
  # the records are the same, but for the stored-position byte the title's
  # continue sets for the town. The town after the hideout saves nothing, so
  # the road's save folder at its end is the one the hideout left.
  foreach(f first.out saved.json first_save/GAMEDATA.SAV)
    if(NOT EXISTS ${OUT}/${f})
      message(FATAL_ERROR "no ${OUT}/${f}: whole_game_road runs first")
    endif()
  endforeach()
  file(READ ${OUT}/first.out out)
  slot_visit_end("${out}")
  # The load runs on a copy: the road's folder stays as the road left it.
  file(REMOVE_RECURSE ${OUT}/reload_save)
  file(COPY ${OUT}/first_save/ DESTINATION ${OUT}/reload_save)
  road_run(${HOSTCORE} --disc ${DISC} --scene 0 --frames 1000 --seed 7 --pad ${LOAD_PAD} --save ${OUT}/reload_save
           --stop-at 1 --no-trace --records-out ${OUT}/loaded.json)
  if(NOT out MATCHES "scene 0 \\(title\\) args 0 0 0\nscene 1 args 0 0 0: the run stops here\n")
    message(FATAL_ERROR "the title did not load the game into the town:\n${out}")
  endif()
  file(READ ${OUT}/saved.json saved)
  file(READ ${OUT}/loaded.json loaded)
  string(REPLACE "\"use_stored_position\": 1," "\"use_stored_position\": 0," loaded "${loaded}")
  if(NOT saved MATCHES "\"use_stored_position\": 0," OR NOT loaded STREQUAL saved)
    message(FATAL_ERROR "the loaded game differs from the saved one: ${OUT}/saved.json, ${OUT}/loaded.json")
  endif()
  # The save came after every venue: the slot visit's returned block B,
  # the purse after the crime, the chips, the shift and the parlour's points,
  # the chips, the crime solved, the blackjack visit counted, the shift's
  # wage, the parlour's points after its game.
  road_expect_records(${OUT}/loaded.json "\"312\": 1540," "\"320\": ${medals}," "\"money\": 7685," "\"chips\": 50,"
    "\"crimes_solved\": 1," "\"17\": 1" "\"gelato_wage\": 1145," "\"mahjong_points\": 47300,")
  return()
endif()

if(MODE STREQUAL "job")
  # The gelato shift's pay in the records: the run cut at the stand's first
  # frame and the one cut at the town's first frame after it hold purses that
  # differ by exactly the pay the road's trace shows, the job records of one
  # paid, cleared rank-attempt shift with the trace's hits, the stand's play
  # counter (27) at 1, its perfect scoops in play record total 2, and nothing
  # else changed.
  if(NOT EXISTS ${OUT}/gelato.jsonl)
    message(FATAL_ERROR "no ${OUT}/gelato.jsonl: whole_game_road runs first")
  endif()
  # The shift's pay and hits as the road's trace has them.
  file(STRINGS ${OUT}/gelato.jsonl gelato)
  set(paid "${gelato}")
  list(FILTER paid INCLUDE REGEX "\"op\":\"Gelato::Paid\"")
  set(hits "${gelato}")
  list(FILTER hits INCLUDE REGEX "\"op\":\"Gelato::Hit\"")
  list(LENGTH hits hit_count)
  if(NOT paid MATCHES "^{\"frame\":[0-9]+,\"op\":\"Gelato::Paid\",\"args\":\\[([1-9][0-9]*)\\]}$")
    message(FATAL_ERROR "the road's gelato shift was not paid once: ${paid}")
  endif()
  set(pay ${CMAKE_MATCH_1})
  # The road's records as the runs cut at the stand's first frame and at the
  # town's first frame after it would leave them.
  foreach(f job_before.json job_after.json)
    if(NOT EXISTS ${OUT}/${f})
      message(FATAL_ERROR "no ${OUT}/${f}: whole_game_road runs first")
    endif()
  endforeach()
  file(READ ${OUT}/job_before.json before)
  file(READ ${OUT}/job_after.json after)
  string(JSON purse_before GET "${before}" PlayerData money)
  string(JSON purse_after GET "${after}" PlayerData money)
  math(EXPR want "${purse_before} + ${pay}")
  if(NOT purse_after EQUAL want)
    message(FATAL_ERROR "the purse went ${purse_before} -> ${purse_after} across the gelato shift that paid ${pay}")
  endif()
  road_expect_records(${OUT}/job_after.json "\"gelato_wage\": ${pay}," "\"gelato_clears\": 1,"
    "\"gelato_rank_attempt\": 1," "\"gelato_hits\": ${hit_count}")
  string(JSON played GET "${after}" PlayRecords counters 27)
  if(NOT played EQUAL 1)
    message(FATAL_ERROR "the stand's play counter (27) reads ${played} after one shift")
  endif()
  # The shift's perfect scoops add to play record total 2.
  set(perfect "${hits}")
  list(FILTER perfect INCLUDE REGEX "\"op\":\"Gelato::Hit\",\"args\":\\[4,")
  list(LENGTH perfect perfect)
  string(JSON perfect_total ERROR_VARIABLE none GET "${after}" PlayRecords totals 2)
  if(none)
    set(perfect_total 0)  # the records leave 0 out
  endif()
  if(NOT perfect_total EQUAL perfect)
    message(FATAL_ERROR "play record total 2 reads ${perfect_total} after a shift of ${perfect} perfect scoops")
  endif()
  set(shift_fields PlayerData.money PlayRecords.counters.27 PlayRecords.totals.2 JobRecords.gelato_flags JobRecords.gelato_clears
      JobRecords.gelato_combo_passes JobRecords.gelato_rank_attempt JobRecords.gelato_wage JobRecords.gelato_hits)
  road_records_apart(before ${OUT}/job_before.json ${shift_fields})
  road_records_apart(after ${OUT}/job_after.json ${shift_fields})
  if(NOT before STREQUAL after)
    message(FATAL_ERROR "records other than the purse and the shift's job records changed across the gelato shift:"
                        " ${OUT}/job_before.json, ${OUT}/job_after.json")
  endif()
  return()
endif()

file(REMOVE ${OUT}/first.out ${OUT}/gelato.jsonl ${OUT}/job_before.json ${OUT}/job_after.json ${OUT}/saved.json)
run_whole(first ${FRAMES} --trace ${OUT}/first.jsonl --records-at ${JOB_AT} ${OUT}/job_before.json
          --records-at ${JOB_BACK} ${OUT}/job_after.json --records-at ${SAVED_FRAMES} ${OUT}/saved.json)
# The reload reads the slot visit's end from the road's output.
file(WRITE ${OUT}/first.out "${out}")

# The scenes entered, in order: title, prologue, town, the street fight,
# town, club, town, massage, town, hideout, town, slot hall, and after the
# simulator's return boot the town again, the hideout, the town, the casino's
# counter, its blackjack table, the counter, the town, the gelato stand, the
# town, the parlour's counter, front menu, rule scene, table, rule scene and
# counter, the town, the hideout and the town.
string(REGEX MATCHALL "scene [0-9]+ \\([a-z]+\\) args [-0-9]+ [-0-9]+ [-0-9]+" scenes "${out}")
string(REPLACE "\n" ";" lines "${out}")
road_expect_in_order(lines "the slot hall's"
  "^scene 150 \\(slot\\) args 0 0 0"
  "^hand-over: the game starts the slot simulator"
  "^BootSceneId: 1$"
  "^Money1: 2540$"
  "^Medal1: 0$"
  "^slot simulator: visit of [0-9]+ frames: "
  "^return boot: the game resumes at scene 1$"
  "^scene 1 \\(city\\) args 0 0 0"
  "^scene 7 \\(hideout\\) args 0 0 0"
  "^scene 1 \\(city\\) args 0 0 0"
  "^scene 119 \\(parlormenus\\) args 0 0 0"
  "^scene 110 \\(casino\\) args 0 0 0"
  "^scene 119 \\(parlormenus\\) args 0 0 0"
  "^scene 1 \\(city\\) args 0 0 0"
  "^scene 102 \\(arbeit\\) args 0 0 0"
  "^scene 1 \\(city\\) args 0 0 0"
  "^scene 136 \\(parlormenus\\) args 0 0 0"
  "^scene 132 \\(tilehall\\) args 0 0 0"
  "^scene 131 \\(tilehall\\) args 0 0 0"
  "^scene 130 \\(tilehall\\) args 0 0 0"
  "^scene 131 \\(tilehall\\) args 0 0 0"
  "^scene 136 \\(parlormenus\\) args 0 0 0"
  "^scene 1 \\(city\\) args 0 0 0"
  "^scene 7 \\(hideout\\) args 0 0 0"
  "^scene 1 \\(city\\) args 0 0 0"
  # The count takes in the scenes before the hand-over: every one listed above.
  "^end: ${FRAMES} frames, 30 scenes, stopped at the frame limit")
if(NOT scenes STREQUAL want)
  string(REPLACE ";" "\n" got "${scenes}")
  message(FATAL_ERROR "the road entered other scenes than title, prologue, then the fight, club, job, hideout, slot hall, hideout and casino each followed by the town:\n${got}")
endif()

# Each venue's outcome as it happened: the fight won by knockout and its
# pay (10,000 and 2,000 more from the bonuses' money multiplier), the club's bill taken from that
# purse (not the club's sample start money) and the hostess's visit
# recorded; the massage's score (560 in the karaoke's score entry) and new
# best total; the hideout's save; the town opened after each.
road_trace_lines(events ${OUT}/first.jsonl
  "\"op\":\"(OverlayLoader::ConstructScene|BattleJudge::Result|AddMoney|SetMoney|PlayRecords_AddClubBill|NightclubLocalParam::VisitEnd|JobRecords::SubmitKaraokeScore|JobRecords::SetMassageBest|Hideout::EnterMenu|SaveDataDialog::Saved|Hideout::BeginLeave)\"")
road_expect_in_order(events "the road's"
  "\"op\":\"OverlayLoader::ConstructScene\",\"args\":.\"SceneTitle\""
  "\"op\":\"OverlayLoader::ConstructScene\",\"args\":.\"ScenePrologue\""
  "\"op\":\"OverlayLoader::ConstructScene\",\"args\":.\"SceneCity\""
  "\"op\":\"OverlayLoader::ConstructScene\",\"args\":.\"SceneBattle\""
  "\"op\":\"BattleJudge::Result\",\"args\":.0,\"knockout\",\"player\""
  "\"op\":\"AddMoney\",\"args\":.10000."
  "\"op\":\"AddMoney\",\"args\":.2000."
  "\"op\":\"OverlayLoader::ConstructScene\",\"args\":.\"SceneCity\""
  "\"op\":\"OverlayLoader::ConstructScene\",\"args\":.\"SceneNightclub\""
  "\"op\":\"SetMoney\",\"args\":.2540."
  "\"op\":\"PlayRecords_AddClubBill\",\"args\":.544,9460."
  "\"op\":\"NightclubLocalParam::VisitEnd\",\"args\":.3,46,46,"
  "\"op\":\"OverlayLoader::ConstructScene\",\"args\":.\"SceneCity\""
  "\"op\":\"OverlayLoader::ConstructScene\",\"args\":.\"SceneMassage\""
  "\"op\":\"JobRecords::SubmitKaraokeScore\",\"args\":.560."
  "\"op\":\"JobRecords::SetMassageBest\",\"args\":.760."
  "\"op\":\"OverlayLoader::ConstructScene\",\"args\":.\"SceneCity\""
  "\"op\":\"OverlayLoader::ConstructScene\",\"args\":.\"SceneHideout\""
  "\"op\":\"Hideout::EnterMenu\",\"args\":.0,0."
  "\"op\":\"SaveDataDialog::Saved\""
  "\"op\":\"Hideout::BeginLeave\""
  "\"op\":\"OverlayLoader::ConstructScene\",\"args\":.\"SceneCity\"")
foreach(e ${events})
  if(e MATCHES "\"SetMoney\",\"args\":.30000")
    message(FATAL_ERROR "the club's sample start money replaced the purse the player walked in with")
  endif()
endforeach()

# The records at the end: the purse (12,000 less the bill), the bill in the
# play records (word 572), the massage's experience (the top grade's 50), score,
# best total and visit count (play total 12), the visit's hostess record.
road_expect_records(${OUT}/first.json "\"money\": 2540," "\"572\": 9460" "\"game_phase\": 1,"
  "\"experience\": 50," "\"karaoke_last_score\": 560," "\"massage_best\": 760" "\"totals\": {\"12\": 1}")
if(NOT EXISTS ${OUT}/first_save/GAMEDATA.SAV)
  message(FATAL_ERROR "the hideout's save wrote no save file")
endif()
file(READ ${OUT}/first.json records)
# Hostess 0's record (ClubState +128): her third visit, the likability the
# visit's end wrote (VisitEnd's 46), also her highest.
string(JSON visits ERROR_VARIABLE none GET "${records}" ClubState hostess_visits 0)
string(JSON highest ERROR_VARIABLE none GET "${records}" ClubState hostess_highest 0)
string(JSON liking ERROR_VARIABLE none GET "${records}" ClubState words 132)
if(NOT visits EQUAL 3 OR NOT liking EQUAL 46 OR NOT highest EQUAL 46)
  message(FATAL_ERROR "the club's visit left no hostess record (ClubState +128):\n${records}")
endif()

# The slot visit: the machine's own counts at its end against block B as it
# came back (ExecLink words from byte 4: Size, Money1 = the purse walked in
# with, Money2, Medal2 = medals held plus credit, GameCount2), the purse less
# the rental; and the town entered again, holding the same purse.
slot_visit_end("${out}")
if(NOT money EQUAL 1540 OR NOT games EQUAL 3 OR medals EQUAL 0)
  message(FATAL_ERROR "the visit was not a rental and three games: money ${money}, games ${games}, medals ${medals}")
endif()
file(STRINGS ${OUT}/first.json.received link REGEX "\"ExecLink\"")
foreach(word "\"4\": 356[,}]" "\"308\": 2540[,}]" "\"312\": ${money}[,}]" "\"320\": ${medals}[,}]"
             "\"328\": ${games}[,}]" "\"276\": 1[,}]")
  if(NOT link MATCHES "${word}")
    message(FATAL_ERROR "the returned boot block lacks ${word}: ${link}")
  endif()
endforeach()
foreach(f first.json first.json.received first.json.return)
  file(READ ${OUT}/${f} json)
  string(JSON purse GET "${json}" PlayerData money)
  list(APPEND purses ${purse})
endforeach()
# At the end: 1,540 + the crime's 60,000 - the chips' 5,000 + the shift's 1,145
# - the parlour's 50,000 points.
if(NOT purses STREQUAL "2540;1540;7685")
  message(FATAL_ERROR "the purse went ${purses} across the slot visit and to the road's end, not 2540;1540;7685")
endif()
road_records_apart(before ${OUT}/first.json ExecLink PlayerData.money)
road_records_apart(after ${OUT}/first.json.received ExecLink PlayerData.money)
if(NOT before STREQUAL after)
  message(FATAL_ERROR "records other than the exec-link and the purse changed across the slot visit")
endif()
# After the visit, in the return boot's trace: the town, the hideout's save
# and the town again; the crime (0x000C0003 = 786435) forced in the west area
# (12, point 3), its boss talked to, his script raising the crimes' success
# flag (0x21E58DC8 = 568692168), the crime solved and paid; the casino's
# counter selling 50 chips for 5,000 of the 61,540, the blackjack table
# counting the visit (play record counter 17), taking the bet of 10 and
# giving it back (a push, added to the counter's total), the town again, the
# gelato stand and the town, the parlour (checked below) and the town, the
# last hideout's save and the town.
# The return boot's trace is read once for the checks below: the lines of
# each check's operations.
set(back_ops "OverlayLoader::ConstructScene|Hideout::EnterMenu|SaveDataDialog::Saved|Hideout::BeginLeave|CrimeEventManager::(Start|Failed)|ActionCitizenAccess::Access|SeqModuleH::FlagSet|CrimeEventState::(SetCrimeResult|RecordSolvedCrime)|CityEventHub::GrantReward|AddMoney|SetMoney|SetCasinoChips|PlayRecords_Add(Count|Value)|MessageWindow::OpenChoice")
set(shift_ops "OverlayLoader::ConstructScene|PlayRecords_AddCount|JobRecords::SetGelatoRankAttempt|Gelato::End|Gelato::Paid|Gelato::Hit|AddMoney|JobRecords::AddGelatoWage|SceneManager::EndScene")
set(mj_ops "OverlayLoader::ConstructScene|SceneManager::(Append|Push)Scene|SetMoney|GameMain::(GameEnd|Points)")
road_trace_lines(returned ${OUT}/first.jsonl.return "\"op\":\"(${back_ops}|${shift_ops}|${mj_ops})\"")
set(back "${returned}")
list(FILTER back INCLUDE REGEX "\"op\":\"(${back_ops})\"")
road_expect_in_order(back "the return boot's"
  "\"op\":\"OverlayLoader::ConstructScene\",\"args\":.\"SceneCity\""
  "\"op\":\"OverlayLoader::ConstructScene\",\"args\":.\"SceneHideout\""
  "\"op\":\"Hideout::EnterMenu\",\"args\":.0,0."
  "\"op\":\"SaveDataDialog::Saved\""
  "\"op\":\"Hideout::BeginLeave\""
  "\"op\":\"OverlayLoader::ConstructScene\",\"args\":.\"SceneCity\""
  "\"op\":\"CrimeEventManager::Start\",\"args\":.786435."
  "\"op\":\"ActionCitizenAccess::Access\""
  "\"op\":\"SeqModuleH::FlagSet\",\"args\":.568692168."
  "\"op\":\"CrimeEventState::SetCrimeResult\",\"args\":.786435,1."
  "\"op\":\"CrimeEventState::RecordSolvedCrime\",\"args\":.12,3,786435."
  "\"op\":\"CityEventHub::GrantReward\",\"args\":.60000."
  "\"op\":\"AddMoney\",\"args\":.60000."
  "\"op\":\"OverlayLoader::ConstructScene\",\"args\":.\"SceneCasinomenu\""
  "\"op\":\"SetMoney\",\"args\":.56540."
  "\"op\":\"SetCasinoChips\",\"args\":.50,"
  "\"op\":\"OverlayLoader::ConstructScene\",\"args\":.\"SceneBlackjack\""
  "\"op\":\"PlayRecords_AddCount\",\"args\":.17,1."
  "\"op\":\"SetCasinoChips\",\"args\":.40,"
  "\"op\":\"PlayRecords_AddValue\",\"args\":.17,10."
  "\"op\":\"SetCasinoChips\",\"args\":.50,"
  "\"op\":\"MessageWindow::OpenChoice\",\"args\":.0,0,\"Play another round\\?\""
  "\"op\":\"OverlayLoader::ConstructScene\",\"args\":.\"SceneCasinomenu\""
  "\"op\":\"OverlayLoader::ConstructScene\",\"args\":.\"SceneCity\""
  "\"op\":\"OverlayLoader::ConstructScene\",\"args\":.\"SceneGelato\""
  "\"op\":\"OverlayLoader::ConstructScene\",\"args\":.\"SceneCity\""
  "\"op\":\"OverlayLoader::ConstructScene\",\"args\":.\"SceneHideout\""
  "\"op\":\"Hideout::EnterMenu\",\"args\":.0,0."
  "\"op\":\"SaveDataDialog::Saved\""
  "\"op\":\"Hideout::BeginLeave\""
  "\"op\":\"OverlayLoader::ConstructScene\",\"args\":.\"SceneCity\"")
if(back MATCHES "CrimeEventManager::Failed")
  message(FATAL_ERROR "the west area's crime failed")
endif()
# The records at the road's end: the crime solved and counted (result of
# 786435, one solved, none kept), its 200 experience on the massage's 50;
# the chips (50 bought, the pushed bet back), one blackjack visit (counter
# 17) and its total.
road_expect_records(${OUT}/first.json.return "\"crime_result\": {\"0\": 786435, \"1\": 1}," "\"crimes_solved\": 1,"
  "\"crime_saved_valid\": 0," "\"experience\": 250," "\"money\": 7685," "\"chips\": 50,")
file(READ ${OUT}/first.json.return json)
string(JSON counter GET "${json}" PlayRecords counters 17)
string(JSON total GET "${json}" PlayRecords totals 17)
if(NOT counter EQUAL 1 OR NOT total EQUAL 10)
  message(FATAL_ERROR "the blackjack visit left play record counter 17 at ${counter} (not 1), its total at ${total} (not 10)")
endif()

# The gelato stand: the town's "gelato" entrance opens it at JOB_AT; the
# shift counts its play, is a rank attempt, ends cleared and pays at its
# result window (the trace's pay, added to the purse and to the job's
# wages), and the town is entered again at JOB_BACK. The road's final
# records keep the job's wages. The shift's pay and hits go to
# OUT/gelato.jsonl for MODE job, which so reads no long trace.
set(shift "${returned}")
list(FILTER shift INCLUDE REGEX "\"op\":\"(${shift_ops})\"")
set(gelato "${shift}")
list(FILTER gelato INCLUDE REGEX "\"op\":\"Gelato::(Paid|Hit)\"")
list(JOIN gelato "\n" gelato)
file(WRITE ${OUT}/gelato.jsonl "${gelato}\n")
string(REGEX MATCH "\"op\":\"Gelato::Paid\",\"args\":\\[([1-9][0-9]*)\\]" _ "${shift}")
set(pay ${CMAKE_MATCH_1})
if(NOT pay)
  message(FATAL_ERROR "the gelato shift paid nothing: ${OUT}/first.jsonl.return")
endif()
road_expect_in_order(shift "the gelato shift's"
  "^{\"frame\":${JOB_AT},\"op\":\"OverlayLoader::ConstructScene\",\"args\":.\"SceneGelato\""
  "\"op\":\"PlayRecords_AddCount\",\"args\":.27,1."
  "\"op\":\"JobRecords::SetGelatoRankAttempt\",\"args\":.1."
  "\"op\":\"Gelato::End\",\"args\":.1."
  "\"op\":\"Gelato::Paid\",\"args\":.${pay}."
  "\"op\":\"AddMoney\",\"args\":.${pay}."
  "\"op\":\"JobRecords::AddGelatoWage\",\"args\":.${pay}."
  "\"op\":\"SceneManager::EndScene\",\"args\":.3."
  "^{\"frame\":${JOB_BACK},\"op\":\"OverlayLoader::ConstructScene\",\"args\":.\"SceneCity\"")
road_expect_records(${OUT}/first.json.return "\"gelato_wage\": ${pay},")

# The mahjong parlour: the town's entrance queues the counter (136), the
# parlour's front menu (132) and the town; the counter is left to the front
# menu, which sells the smallest pack (50,000 points for 50,000 money) and
# opens the rule scene (131): an east round at rate 中 (pattern 0: fee 200,
# stake 3,000) at the table (130); the table hands back to the rule scene,
# which is cancelled to the counter (136), and the counter is left to the
# town. The final scores sum to 0 and the seats' points with the sticks make
# four starting hands (table_road_check_settlement).
set(mj "${returned}")
list(FILTER mj INCLUDE REGEX "\"op\":\"(${mj_ops})\"")
set(parlour)
foreach(e ${mj})
  if(e MATCHES "^{\"frame\":([0-9]+),")
    if(CMAKE_MATCH_1 GREATER_EQUAL JOB_BACK)
      list(APPEND parlour "${e}")
    endif()
  endif()
endforeach()
road_expect_in_order(parlour "the parlour visit's"
  "\"op\":\"SceneManager::AppendScene\",\"args\":.136,0,0,0."
  "\"op\":\"SceneManager::AppendScene\",\"args\":.132,0,0,0."
  "\"op\":\"SceneManager::AppendScene\",\"args\":.1,0,0,0."
  "\"op\":\"OverlayLoader::ConstructScene\",\"args\":.\"SceneMahjongmenu\""
  "\"op\":\"OverlayLoader::ConstructScene\",\"args\":.\"SceneMahjongMenu\""
  "\"op\":\"SetMoney\",\"args\":.7685."
  "\"op\":\"SceneManager::PushScene\",\"args\":.131,0,0,0."
  "\"op\":\"OverlayLoader::ConstructScene\",\"args\":.\"SceneMahjongRule\""
  "\"op\":\"SceneManager::PushScene\",\"args\":.130,0,0,0."
  "\"op\":\"OverlayLoader::ConstructScene\",\"args\":.\"SceneTilehall\""
  "\"op\":\"GameMain::GameEnd\""
  "\"op\":\"SceneManager::PushScene\",\"args\":.131,0,0,0."
  "\"op\":\"OverlayLoader::ConstructScene\",\"args\":.\"SceneMahjongRule\""
  "\"op\":\"SceneManager::PushScene\",\"args\":.136,0,0,0."
  "\"op\":\"OverlayLoader::ConstructScene\",\"args\":.\"SceneMahjongmenu\""
  "\"op\":\"OverlayLoader::ConstructScene\",\"args\":.\"SceneCity\"")
table_road_check_settlement(parlour "${parlour}")
set(games ${parlour})
list(FILTER games INCLUDE REGEX "GameMain::GameEnd")
list(LENGTH games games)
if(NOT games EQUAL 1)
  message(FATAL_ERROR "the parlour's table played ${games} games, not 1")
endif()
# The records at the road's end (no venue after the parlour touches them):
# the purse less the 50,000 the points cost (57,685 -> 7,685); the
# statistics count one game (mini-game word 244, statistics word 59) and
# hold its final score (word 296, statistics word 72, the own seat's
# final_tensu); the parlour points are the pack less the fee and the stake
# plus a tenth of that score (rate 0.1, truncated toward zero); the saved
# rule set is pattern 0 (word 1588; the records leave 0 out).
file(READ ${OUT}/first.json.return json)
string(JSON purse GET "${json}" PlayerData money)
string(JSON points GET "${json}" MiniGameRecords mahjong_points)
string(JSON played GET "${json}" MiniGameRecords words 244)
string(JSON score GET "${json}" MiniGameRecords words 296)
string(JSON pattern ERROR_VARIABLE none GET "${json}" MiniGameRecords words 1588)
if(none)
  set(pattern 0)
endif()
if(score GREATER 2147483647)
  math(EXPR score "${score} - 4294967296")
endif()
math(EXPR want "50000 - 200 - 3000 + ${score} / 10")
if(NOT purse EQUAL 7685 OR NOT played EQUAL 1 OR NOT pattern EQUAL 0 OR NOT points EQUAL want)
  message(FATAL_ERROR "the parlour left purse ${purse} (7685), ${played} games (1), pattern ${pattern} (0), "
                      "points ${points} (${want} for the final score ${score})")
endif()
