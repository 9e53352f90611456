# The club's rival road: a rival visit on the sample disc and its
# conversation battle, won by praise (CHOICE 0, the default) or fought by
# out-ordering the rival with a drink (1) or a dish (2).
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DRIVAL_PACK=<pack> -DOUT=<dir> [-DCHOICE=n] [-DSEED=n]
#         -P nightclub_rival_road.cmake
#
# The club pack RIVAL_PACK holds a rival visit (hostess 0, likability past
# 40, the rival not beaten, praise kind 1). The pad presses CIRCLE every
# other frame; at the battle's choice it presses DOWN CHOICE times before
# CIRCLE. The drink then takes the menu's first row, the whisky she
# dislikes (a poor answer); the dish menu gets DOWN once, to the fruit
# platter she likes (a great answer). hostcore runs the
# same way from the same seed, so a first run finds the frame the praise
# starts on; the next runs hold CIRCLE there for the two seconds that
# decide, with the hostess's head (a right answer of kind 1, a node of the
# second skeleton her figure carries, from the disc's "CD_SKELETON") at the
# view's centre, and answer each heat-action prompt with the button it drew (from
# the run before). With seed 23 the visit also has a heat action after its
# first talk, the extension and the helper hostess; it plays to its bill,
# which carries the heat action's reward discount, and its end.
cmake_policy(SET CMP0057 NEW)
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
foreach(v HOSTCORE DISC RIVAL_PACK OUT)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "nightclub_rival_road.cmake: -D${v}= is required")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})
set(frames 4000)
set(start_money 30000)
if(NOT DEFINED SEED)
  set(SEED 23)
endif()
# The battle's choice: 0 praise, 1 out-order the rival with a drink, 2 with a dish.
if(NOT DEFINED CHOICE)
  set(CHOICE 0)
endif()
set(seed ${SEED})

# CIRCLE every other frame; held from frame `hold` for `hold_frames` (none
# when 0); ARGN: heat prompts "FRAME:BUTTON", each answered with its button
# (pressed every fourth frame from the end of the panel's opening) and no
# CIRCLE for the prompt's time.
function(write_pad path hold hold_frames)
  set(pad "")
  math(EXPR hold_end "${hold} + ${hold_frames}")
  foreach(f RANGE 0 ${frames})
    math(EXPR odd "${f} % 2")
    if(odd)
      set(b 0)
    else()
      set(b 0x2000)
    endif()
    if(hold_frames GREATER 0 AND f GREATER_EQUAL hold AND f LESS hold_end)
      set(b 0x2000)
    endif()
    # The battle's choice: DOWN once per row past the first, then CIRCLE.
    if(DEFINED choice_frame AND CHOICE GREATER 0)
      math(EXPR into "${f} - ${choice_frame}")
      math(EXPR decide "1 + 2 * ${CHOICE}")
      if(into GREATER_EQUAL 0 AND into LESS_EQUAL decide)
        math(EXPR beat "${into} % 2")
        if(into EQUAL decide)
          set(b 0x2000)
        elseif(beat EQUAL 1)
          set(b 0x0040)
        else()
          set(b 0)
        endif()
      endif()
    endif()
    # The dish menu: DOWN once to the second row, then CIRCLE.
    if(DEFINED menu_frame)
      math(EXPR into "${f} - ${menu_frame}")
      if(into EQUAL 1)
        set(b 0x0040)
      elseif(into EQUAL 3)
        set(b 0x2000)
      elseif(into GREATER_EQUAL 0 AND into LESS 3)
        set(b 0)
      endif()
    endif()
    foreach(plan ${ARGN})
      string(REPLACE ":" ";" plan "${plan}")
      list(GET plan 0 at)
      list(GET plan 1 button)
      math(EXPR into "${f} - ${at}")
      if(into GREATER_EQUAL 0 AND into LESS 76)
        math(EXPR beat "${into} % 4")
        if(into GREATER_EQUAL 16 AND beat EQUAL 0)
          set(b ${button})
        else()
          set(b 0)
        endif()
      endif()
    endforeach()
    string(APPEND pad "${f} ${b}\n")
  endforeach()
  file(WRITE ${path} "${pad}")
endfunction()

function(run_rival name pad)
  road_run(${HOSTCORE} --disc ${DISC} --disc-file res/nightclub.pack=${RIVAL_PACK} --seed ${seed} --scene 3
           --frames ${frames} --pad ${pad} --trace ${OUT}/${name}.jsonl --records-out ${OUT}/${name}.json)
  set(out "${out}" PARENT_SCOPE)
  if(NOT out MATCHES "scene 3 \\(nightclub\\) args 0 0 0\nend: [0-9]+ frames, 1 scenes, no scene left\npending: none")
    message(FATAL_ERROR "the club did not end its visit by itself:\n${out}")
  endif()
endfunction()

# The first run: where the praise starts (the event after "battle1").
write_pad(${OUT}/rival_find.pad 0 0)
run_rival(rival_find ${OUT}/rival_find.pad)
file(STRINGS ${OUT}/rival_find.jsonl found REGEX
  "\"op\":\"(NightclubState::Play\",\"args\":.\"battle1\"|NightclubEventManager::Start|MessageWindow::OpenSelect)")
set(praise_frame "")
set(after_battle OFF)
foreach(line ${found})
  if(line MATCHES "\"battle1\"")
    set(after_battle ON)
  elseif(after_battle AND line MATCHES "OpenSelect" AND line MATCHES "\"frame\":([0-9]+),")
    # A trace line's frame is the one before the pad line acted on: the
    # select waits from the next pad frame on.
    math(EXPR choice_frame "${CMAKE_MATCH_1} + 1")
  elseif(after_battle AND line MATCHES "\"frame\":([0-9]+),")
    set(praise_frame ${CMAKE_MATCH_1})
    break()
  endif()
endforeach()
if(praise_frame STREQUAL "")
  message(FATAL_ERROR "the rival visit reached no battle praise")
endif()

# The dish is the one she likes (the fruit platter, the menu's second row):
# a run with the battle's choice made finds the frame its menu takes input.
if(CHOICE EQUAL 2)
  write_pad(${OUT}/rival_menu.pad 0 0)
  run_rival(rival_menu ${OUT}/rival_menu.pad)
  file(STRINGS ${OUT}/rival_menu.jsonl found REGEX
    "\"op\":\"(NightclubState::Play\",\"args\":.\"battle1\"|ListBox::SetActive\",\"args\":.\"#[0-9]+\",1)")
  set(after_battle OFF)
  foreach(line ${found})
    if(line MATCHES "\"battle1\"")
      set(after_battle ON)
    elseif(after_battle AND line MATCHES "\"frame\":([0-9]+),")
      set(menu_frame ${CMAKE_MATCH_1})
      break()
    endif()
  endforeach()
  if(NOT DEFINED menu_frame)
    message(FATAL_ERROR "the battle's dish menu never took input")
  endif()
endif()

# The second run holds CIRCLE from the praise's start past its half-second
# opening and the two seconds that decide. Each heat-action prompt it meets
# is answered with its drawn button on the next run, until every prompt of
# the visit has its answer.
set(plans "")
set(hold_frames 100)
if(CHOICE GREATER 0)
  set(hold_frames 0)  # the order events take no hold
endif()
foreach(attempt RANGE 1 4)
  write_pad(${OUT}/rival_praise.pad ${praise_frame} ${hold_frames} ${plans})
  run_rival(rival_praise ${OUT}/rival_praise.pad)
  file(STRINGS ${OUT}/rival_praise.jsonl prompts REGEX "\"op\":\"NightclubEventHeatAction::Prompt\"")
  set(added OFF)
  foreach(line ${prompts})
    string(REGEX MATCH "\"frame\":([0-9]+),.*\"args\":.([0-9]+)," m "${line}")
    set(plan "${CMAKE_MATCH_1}:${CMAKE_MATCH_2}")
    if(NOT plan IN_LIST plans)
      list(APPEND plans ${plan})
      set(added ON)
      break()
    endif()
  endforeach()
  if(NOT added)
    break()
  endif()
endforeach()
if(added)
  message(FATAL_ERROR "the heat-action prompts kept changing: ${plans}")
endif()
file(STRINGS ${OUT}/rival_praise.jsonl events REGEX
  "\"op\":\"(NightclubState::Play|NightclubStateManager::ChangeState|SetMoney|PlayRecords_AddClubBill|SceneManager::EndScene)\"")
if(CHOICE EQUAL 0)
  set(answer "PRAISE_GREAT_A")
else()
  set(answer "ORDER_POOR")
  if(CHOICE EQUAL 2)
    set(answer "ORDER_GREAT")
  endif()
endif()
road_expect_in_order(events "the rival visit's"
  "\"op\":\"NightclubStateManager::ChangeState\",\"args\":.700.}"
  "\"op\":\"NightclubState::Play\",\"args\":.\"battlestart1\""
  "\"op\":\"NightclubState::Play\",\"args\":.\"battle1\""
  "\"op\":\"NightclubState::Play\",\"args\":.\"battle1R\",\"${answer}\""
  "\"op\":\"NightclubState::Play\",\"args\":.\"battlerival[12]\""
  "\"op\":\"NightclubState::Play\",\"args\":.\"account1\""
  "\"op\":\"SetMoney\""
  "\"op\":\"PlayRecords_AddClubBill\""
  "\"op\":\"SceneManager::EndScene\",\"args\":.3.}")
if(CHOICE EQUAL 0)
  # The praise points are nodes of the hostess's second skeleton: its six
  # nodes built from the disc's model data and carried by her figure.
  file(STRINGS ${OUT}/rival_praise.jsonl skeleton REGEX "\"op\":\"(ModelData::CreateSkeleton|Figure::SetSkeleton)\"")
  road_expect_in_order(skeleton "the hostess's skeleton"
    "\"op\":\"ModelData::CreateSkeleton\",\"args\":.0,6.}"
    "\"op\":\"Figure::SetSkeleton\",\"args\":.\"#[0-9]+\",6.}")
  road_expect_in_order(events "the praised rival visit's"
    "\"op\":\"NightclubStateManager::ChangeState\",\"args\":.600.}"
    "\"op\":\"NightclubState::Play\",\"args\":.\"heataction[A-C]1\""
    "\"op\":\"NightclubState::Play\",\"args\":.\"heataction[A-C]2\""
    "\"op\":\"NightclubState::Play\",\"args\":.\"extension3\""
    "\"op\":\"NightclubStateManager::ChangeState\",\"args\":.200.}"
    "\"op\":\"NightclubStateManager::ChangeState\",\"args\":.201.}"
    "\"op\":\"NightclubStateManager::ChangeState\",\"args\":.202.}"
    "\"op\":\"NightclubState::Play\",\"args\":.\"account1\"")
  # The club's effects come with their textures from the disc. The heat
  # action shows the captured picture over the club: the overlay, set on the
  # capture surface and off from the start, is drawn while the prompt runs
  # and off again after it; the club lets it go at the end.
  file(STRINGS ${OUT}/rival_praise.jsonl overlay REGEX
    "\"op\":\"(ScreenOverlay::[A-Za-z]+|NightclubEventHeatAction::Prompt|EffectPack::Load)\"")
  road_expect_in_order(overlay "the heat action's overlay"
    "\"op\":\"EffectPack::Load\",\"args\":.\"#[0-9]+\",[1-9][0-9]*,\"#[0-9]+\",[1-9][0-9]*."
    "\"op\":\"ScreenOverlay::SetTarget\"" "\"op\":\"ScreenOverlay::SetEnabled\",\"args\":.0.}"
    "\"op\":\"ScreenOverlay::Draw\",.*,0.}"
    "\"op\":\"ScreenOverlay::SetEnabled\",\"args\":.1.}" "\"op\":\"NightclubEventHeatAction::Prompt\""
    "\"op\":\"ScreenOverlay::Draw\",.*,1.}"
    "\"op\":\"ScreenOverlay::SetEnabled\",\"args\":.0.}" "\"op\":\"ScreenOverlay::Draw\",.*,0.}"
    "\"op\":\"ScreenOverlay::Release\"")
endif()

# Written back: the money left and the club's bill total make the start
# money; the hostess's record (hostess 0, at byte 128 of the club record)
# counts the visit and the battle.
file(READ ${OUT}/rival_praise.json records)
string(JSON money GET "${records}" PlayerData money)
string(JSON bill GET "${records}" PlayRecords words 572)
math(EXPR total "${money} + ${bill}")
if(NOT total EQUAL start_money OR bill LESS_EQUAL 0)
  message(FATAL_ERROR "money left ${money} and bill ${bill} do not settle the visit from ${start_money}")
endif()
# The bill shows its rows before the total paid: seat, hostess, items and
# service, four nodes each. The heat action's reward is a discount, so the
# total is below their sum.
file(STRINGS ${OUT}/rival_praise.jsonl texts REGEX "\"op\":\"CSENode::SetText\"")
set(total_at -1)
set(i 0)
foreach(line ${texts})
  if(line MATCHES "\"args\":.\"#[0-9]+\",\"${bill}\"")
    set(total_at ${i})
    break()
  endif()
  math(EXPR i "${i} + 1")
endforeach()
if(total_at LESS 16)
  message(FATAL_ERROR "the bill did not show the ${bill} paid after its rows")
endif()
set(rows 0)
foreach(back 16 12 8 4)
  math(EXPR at "${total_at} - ${back}")
  list(GET texts ${at} line)
  if(NOT line MATCHES "\",\"([0-9]+)\"")
    message(FATAL_ERROR "a row of the bill is no amount: ${line}")
  endif()
  math(EXPR rows "${rows} + ${CMAKE_MATCH_1}")
endforeach()
# The reward's text, from the message table, is the one the script shows.
file(STRINGS ${OUT}/rival_praise.jsonl reward REGEX "\"op\":\"TextVariable::SetText\",\"args\":.\"Reward: ")
if(reward AND NOT bill LESS rows)
  message(FATAL_ERROR "the bill of ${bill} carries no reward discount on its rows of ${rows}")
elseif(NOT reward AND NOT bill EQUAL rows)
  message(FATAL_ERROR "the bill of ${bill} is not its rows' ${rows} without a discount")
endif()
if(CHOICE EQUAL 0 AND NOT reward)
  message(FATAL_ERROR "the heat action's reward text was not set")
endif()
string(JSON visits GET "${records}" ClubState hostess_visits 0)
string(JSON battles GET "${records}" ClubState words 144)
# The answer moved her vacillate value (from 0): great by 2, good by 1,
# poor not at all (it does not fall below 0).
string(JSON vacillate ERROR_VARIABLE none GET "${records}" ClubState words 140)
if(NOT vacillate)
  set(vacillate 0)
endif()
file(STRINGS ${OUT}/rival_praise.jsonl answered REGEX "\"battle1R\",\"[A-Z_]+\"")
if(answered MATCHES "GREAT")
  set(want_vacillate 2)
elseif(answered MATCHES "GOOD")
  set(want_vacillate 1)
else()
  set(want_vacillate 0)
endif()
if(NOT visits EQUAL 3 OR NOT battles EQUAL 1 OR NOT vacillate EQUAL want_vacillate)
  message(FATAL_ERROR "hostess record written back: visits ${visits}, battles ${battles}, vacillate ${vacillate}")
endif()
