# The books' road on the sample disc.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DSRC=<dir> -DOUT=<dir> -P book_road.cmake
#
# From a game that owns the pages' fighting style with the book at level 1:
# the target book of the first district opens its first two pages and the
# pad chooses the first as the current target: the page is written back as
# seen and the book ends with transition 3. The profile book advances the
# first profile to its first stage (chapter 0 is reached), the cursor
# leaves it (its new mark cleared) and the tabs go round both ways. Neither
# book queues a request of its own. Each run is made twice and must repeat
# its trace and its digest of every host call and event.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
foreach(v HOSTCORE DISC SRC OUT)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "book_road.cmake: -D${v}= is required")
  endif()
endforeach()
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

set(runs "target:210 0:choose_target.pad" "profile:211 0 0:browse_tabs.pad")
foreach(run ${runs})
  string(REPLACE ":" ";" run "${run}")
  list(GET run 0 name)
  list(GET run 1 scene)
  list(GET run 2 pad)
  separate_arguments(scene)
  foreach(take a b)
    road_run(${HOSTCORE} --disc ${DISC} --scene ${scene} --pad ${SRC}/${pad} --frames 300
             --load ${DISC}/prepared/reading_the_books.sav
             --trace-events ${OUT}/${name}_${take}.jsonl --records-out ${OUT}/${name}_${take}.json
             --trace-digest ${OUT}/${name}_${take}.digest
             --trace-calls SceneManager::PushScene,SceneManager::EndScene,SceneManager::EndLoading,GameFlagSet,TabWindow::SelectTab,MessageWindow::OpenQuestion)
  endforeach()
  file(SHA256 ${OUT}/${name}_a.jsonl a)
  file(SHA256 ${OUT}/${name}_b.jsonl b)
  if(NOT a STREQUAL b)
    message(FATAL_ERROR "${name}: the same run did not repeat its trace")
  endif()
  road_same_digest("the book road ${name}" ${OUT}/${name}_a.digest ${OUT}/${name}_b.digest)
  file(STRINGS ${OUT}/${name}_a.jsonl events REGEX "\"op\":\"(SceneManager::(PushScene|EndScene|EndLoading)|GameFlagSet|TabWindow::SelectTab|MessageWindow::OpenQuestion)\"")
  foreach(e ${events})
    if(e MATCHES "PushScene")
      message(FATAL_ERROR "${name}: the book queued a request of its own: ${e}")
    endif()
  endforeach()
  set(events_${name} ${events})
  road_expect_in_order(events "${name}'s" "\"op\":\"SceneManager::EndLoading\"" "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]")
endforeach()

# The first page chosen: a question naming the page (the disc's text), then
# the page's target flag and the "a target exists" flag set; the page seen
# (2), the others untouched.
road_expect_in_order(events_target "the target book's"
  "\"op\":\"MessageWindow::OpenQuestion\",\"args\":.1,0,0,0,\"Chase The Harbour Brawler[?]\",1."
  "\"op\":\"GameFlagSet\"" "\"op\":\"GameFlagSet\"" "\"op\":\"SceneManager::EndScene\"")
road_expect_records(${OUT}/target_a.json "\"target_level\": 1" "\"target_pages\": {\"0\": 2, \"1\": 1}")
# Tabs 1, 2, round to 0, round back to 2.
road_expect_in_order(events_profile "the profile book's" "SelectTab\",\"args\":\\[1,0\\]"
  "SelectTab\",\"args\":\\[2,0\\]" "SelectTab\",\"args\":\\[0,0\\]" "SelectTab\",\"args\":\\[2,0\\]")
# Profile 1 at stage 1, its new mark cleared; profile 2 (chapter 1) not reached.
road_expect_records(${OUT}/profile_a.json "\"profile_marks\": {\"1\": 1}")
