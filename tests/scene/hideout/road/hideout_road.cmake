# The sample disc's hideout road, checked by where it leads.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPAD=<file> -DBOOK_PAD=<file> -DCOMPLETION_PAD=<file>
#         -DLISTS_PAD=<file> -P hideout_road.cmake
#
# hostcore --scene 7 0 0 0 from a prepared game (back_at_the_hideout) opens
# the top menu; the pad opens each page in turn and backs out of each to its
# row: item sort (the bag sorted), friends, change clothes (the white suit
# chosen), the completion menu and its heat-action list, the results; then
# saves and answers yes to the leave question. The hideout ends after the
# fade and the leave cue, with no request of its own. A second run takes
# the profile-book row: the book and the hideout's return are queued. A
# third opens the hostess, title, dish and card lists from the completion
# menu (COMPLETION_PAD); two more open the crime and the mini-game lists
# (LISTS_PAD).
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
foreach(v HOSTCORE DISC OUT PAD BOOK_PAD COMPLETION_PAD LISTS_PAD)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "hideout_road.cmake: -D${v}= is required")
  endif()
endforeach()

file(REMOVE_RECURSE ${OUT}/save)
file(MAKE_DIRECTORY ${OUT}/save)
road_run(${HOSTCORE} --disc ${DISC} --scene 7 0 0 0 --frames 1500 --pad ${PAD} --save ${OUT}/save
         --load ${DISC}/prepared/back_at_the_hideout.sav --trace-events ${OUT}/hideout_road.jsonl
         --trace-calls CityState::SetCostume,MoviePlayer::Open,MoviePlayer::Play,MoviePlayer::Stop,SceneManager::EndLoading,SceneManager::EndScene,SceneManager::PushScene
         --records-out ${OUT}/hideout_road.json)
if(NOT out MATCHES "end: [0-9]+ frames, 1 scenes, no scene left\npending: none")
  message(FATAL_ERROR "the hideout did not end into an empty queue:\n${out}")
endif()
if(NOT EXISTS ${OUT}/save/GAMEDATA.SAV)
  message(FATAL_ERROR "the save entry wrote no save file")
endif()

# Menus entered in order with the cursor each was entered at: a return
# restores the row its page was opened from.
file(STRINGS ${OUT}/hideout_road.jsonl events
     REGEX "\"op\":\"(Hideout::EnterMenu|ItemSortWindow::Sort|CityState::SetCostume|SaveDataDialog::Saved|Hideout::BeginLeave|SceneManager::EndScene|SceneManager::PushScene|SceneManager::AppendScene)\"")
road_expect_in_order(events "the hideout's"
  "EnterMenu\",\"args\":\\[0,0\\]"
  "EnterMenu\",\"args\":\\[1,0\\]" "ItemSortWindow::Sort" "EnterMenu\",\"args\":\\[0,0\\]"
  "EnterMenu\",\"args\":\\[2,0\\]" "EnterMenu\",\"args\":\\[0,1\\]"
  "EnterMenu\",\"args\":\\[3,0\\]" "CityState::SetCostume\",\"args\":\\[1\\]" "EnterMenu\",\"args\":\\[0,2\\]"
  "EnterMenu\",\"args\":\\[4,0\\]" "EnterMenu\",\"args\":\\[8,0\\]" "EnterMenu\",\"args\":\\[4,3\\]"
  "EnterMenu\",\"args\":\\[0,3\\]"
  "EnterMenu\",\"args\":\\[12,0\\]" "EnterMenu\",\"args\":\\[0,4\\]"
  "SaveDataDialog::Saved" "Hideout::BeginLeave" "SceneManager::EndScene\",\"args\":\\[3\\]")
foreach(e ${events})
  if(e MATCHES "PushScene|AppendScene")
    message(FATAL_ERROR "the hideout queued a request of its own: ${e}")
  endif()
endforeach()

# The scene ends only after the 1.0 s fade (30 frames) and the leave cue.
string(REGEX MATCH "\"frame\":([0-9]+),\"op\":\"Hideout::BeginLeave\"" m "${events}")
set(leave_frame ${CMAKE_MATCH_1})
string(REGEX MATCH "\"frame\":([0-9]+),\"op\":\"SceneManager::EndScene\"" m "${events}")
set(end_frame ${CMAKE_MATCH_1})
math(EXPR waited "${end_frame} - ${leave_frame}")
if(waited LESS 30)
  message(FATAL_ERROR "the hideout ended ${waited} frames after the leave began, before its fade")
endif()

# Written back: the white suit (costume 1) and the bag sorted by item id.
file(READ ${OUT}/hideout_road.json records)
string(JSON costume GET "${records}" CityState costume)
if(NOT costume EQUAL 1)
  message(FATAL_ERROR "the costume written back is ${costume}, not the white suit (1)")
endif()
foreach(slot_item "0;7" "1;12" "2;40")
  list(GET slot_item 0 slot)
  list(GET slot_item 1 item)
  string(JSON got GET "${records}" ItemStore bag_items ${slot})
  if(NOT got EQUAL item)
    message(FATAL_ERROR "bag slot ${slot} holds item ${got} after the sort, not ${item}")
  endif()
endforeach()
string(JSON empty ERROR_VARIABLE missing GET "${records}" ItemStore bag_items 3)
if(NOT missing)
  message(FATAL_ERROR "bag slot 3 still holds item ${empty} after the sort")
endif()

# The profile book: {7, 0, 0, 5} and then {211, 0, 0, 0} pushed; the run
# stops in the book (the pad leaves it open) with the hideout's return pending.
road_run(${HOSTCORE} --disc ${DISC} --scene 7 0 0 0 --frames 300 --pad ${BOOK_PAD}
         --trace-events ${OUT}/hideout_book.jsonl
         --trace-calls CityState::SetCostume,MoviePlayer::Open,MoviePlayer::Play,MoviePlayer::Stop,SceneManager::EndLoading,SceneManager::EndScene,SceneManager::PushScene)
file(STRINGS ${OUT}/hideout_book.jsonl events
     REGEX "\"op\":\"(SceneManager::PushScene|SceneManager::EndLoading|SceneManager::EndScene)\"")
road_expect_in_order(events "the profile book's"
  "PushScene\",\"args\":\\[7,0,0,5\\]" "PushScene\",\"args\":\\[211,0,0,0\\]" "EndLoading" "EndScene\",\"args\":\\[3\\]")
if(NOT out MATCHES "scene 211 \\(book\\) args 0 0 0")
  message(FATAL_ERROR "the runner did not reach the profile book:\n${out}")
endif()
if(NOT out MATCHES "pending: 7 \\(0 0 5\\)")
  message(FATAL_ERROR "the hideout's return is not pending behind the book:\n${out}")
endif()

# The completion lists, from the same prepared game: what each list showed
# (rows filled and locked), the pages turned, the new marks the cursor left
# behind written back, and each return on the list's own row.
road_run(${HOSTCORE} --disc ${DISC} --scene 7 0 0 0 --frames 1470 --pad ${COMPLETION_PAD}
         --load ${DISC}/prepared/back_at_the_hideout.sav --trace-events ${OUT}/hideout_completion.jsonl
         --trace-calls CityState::SetCostume,MoviePlayer::Open,MoviePlayer::Play,MoviePlayer::Stop,SceneManager::EndLoading,SceneManager::EndScene,SceneManager::PushScene
         --records-out ${OUT}/hideout_completion.json)
file(STRINGS ${OUT}/hideout_completion.jsonl events
     REGEX "\"op\":\"(Hideout::(EnterMenu|HostessList|HostessPage|HostessPageShown|ListRows|CardViewer)|MoviePlayer::(Open|Play|Stop))\"")
road_expect_in_order(events "the completion lists'"
  "EnterMenu\",\"args\":\\[0,0\\]" "EnterMenu\",\"args\":\\[4,0\\]"
  # Hostesses: three met, four locked; slot 2 (hostess 5) opened, then slot 5.
  "EnterMenu\",\"args\":\\[5,0\\]" "HostessList\",\"args\":\\[3,4\\]"
  "HostessPage\",\"args\":\\[2,5\\]" "HostessPageShown\",\"args\":\\[2\\]" "HostessPageShown\",\"args\":\\[5\\]"
  "EnterMenu\",\"args\":\\[4,0\\]"
  # Titles: 4 held and 96 locked in all, 2 and 23 on the street tab.
  "EnterMenu\",\"args\":\\[9,0\\]" "ListRows\",\"args\":\\[0,4,96\\]" "ListRows\",\"args\":\\[1,2,23\\]"
  "EnterMenu\",\"args\":\\[4,4\\]"
  # Dishes: two eaten of six at the noodle stand, none at the grill house,
  # one at the sushi bar.
  "EnterMenu\",\"args\":\\[7,0\\]" "ListRows\",\"args\":\\[0,2,4\\]" "ListRows\",\"args\":\\[1,0,6\\]"
  "ListRows\",\"args\":\\[2,1,5\\]" "EnterMenu\",\"args\":\\[4,2\\]"
  # Cards: sets 0 and 2 owned, 1 and 3 locked, no group row; set 2's page
  # with two cards, set 0's with six and its movie played and stopped.
  "EnterMenu\",\"args\":\\[6,0\\]" "ListRows\",\"args\":\\[0,2,2\\]"
  "CardViewer\",\"args\":\\[2,2\\]" "CardViewer\",\"args\":\\[0,6\\]"
  "MoviePlayer::Open\",\"args\":\\[\"psmf/tc_brawler.pmf\"\\]" "MoviePlayer::Play" "MoviePlayer::Stop"
  "EnterMenu\",\"args\":\\[4,1\\]"
  "EnterMenu\",\"args\":\\[0,3\\]")
file(READ ${OUT}/hideout_completion.json records)
# Looked at: hostess 5 (her page opened), card set 2 (its page opened:
# cards 12-17, bits 4-7 of byte 33), dish 601 and title 1 (the cursor left
# them).
foreach(byte_value "0;37" "33;240" "64;3" "128;3")
  list(GET byte_value 0 byte)
  list(GET byte_value 1 want)
  string(JSON got GET "${records}" PlayRecords completion_seen ${byte})
  if(NOT got EQUAL want)
    message(FATAL_ERROR "completion_seen[${byte}] is ${got} after the lists, not ${want}")
  endif()
endforeach()

# The crime list (menu 11) and the mini-game list (menu 10), each opened by
# the hideout's request: the first tab counts every entry (crimes: one
# cleared, nineteen still a question mark; mini-games: all three, none
# hidden), R turns to the first category's, and CROSS goes back to the
# completion menu. The cleared crime the cursor left is no longer new: its
# mark is written back (completion_seen byte 192).
foreach(list_rows "11;0,1,19;1,1,9" "10;0,3,0;1,1,0")
  list(GET list_rows 0 menu)
  list(GET list_rows 1 all)
  list(GET list_rows 2 first)
  road_run(${HOSTCORE} --disc ${DISC} --scene 7 ${menu} 0 0 --frames 160 --pad ${LISTS_PAD}
           --load ${DISC}/prepared/back_at_the_hideout.sav --trace-events ${OUT}/hideout_list_${menu}.jsonl
           --trace-calls SceneManager::EndScene --records-out ${OUT}/hideout_list_${menu}.json)
  file(STRINGS ${OUT}/hideout_list_${menu}.jsonl events REGEX "\"op\":\"Hideout::(EnterMenu|ListRows)\"")
  road_expect_in_order(events "list ${menu}'s"
    "EnterMenu\",\"args\":\\[${menu},0\\]" "ListRows\",\"args\":\\[${all}\\]"
    "ListRows\",\"args\":\\[${first}\\]" "EnterMenu\",\"args\":\\[4,0\\]")
endforeach()
file(READ ${OUT}/hideout_list_11.json records)
string(JSON seen ERROR_VARIABLE missing GET "${records}" PlayRecords completion_seen 192)
if(missing OR NOT seen EQUAL 1)
  message(FATAL_ERROR "the crime the cursor left is still new (completion_seen[192] ${seen})")
endif()
