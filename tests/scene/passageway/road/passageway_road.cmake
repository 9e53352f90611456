# The passages' road on the sample disc.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DSRC=<dir> -DOUT=<dir> -P passageway_road.cmake
#
# Passage 1 with its prompt won and lost: the next passage and the won or
# lost fight are pushed, and a lost prompt costs 30 health. Passage 0 pushes
# the next passage and its fight; passage 8 sets the town's place and the
# player's town position and pushes the closing movies around the last
# fight. Each passage loads once, ends with transition 3, and the run goes
# on into the queued fight until the frame limit. Every run is made twice
# and must repeat its trace and its digest of every host call and event.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
foreach(v HOSTCORE DISC SRC OUT)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "passageway_road.cmake: -D${v}= is required")
  endif()
endforeach()
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

# name: passage: pad script: the frame the passage ends: pushed requests
# "id,arg" in order
set(runs
  "won:1:prompt_won.pad:236:15,2|2,11010"
  "lost:1:prompt_lost.pad:236:15,2|2,11011"
  "first:0:walk.pad:151:15,1|2,11000"
  "last:8:walk.pad:152:4,101|2,11040|4,100")
foreach(run ${runs})
  string(REPLACE ":" ";" run "${run}")
  list(GET run 0 name)
  list(GET run 1 passage)
  list(GET run 2 pad)
  list(GET run 3 end_frame)
  list(GET run 4 pushed)
  foreach(take a b)
    road_run(${HOSTCORE} --disc ${DISC} --scene 15 ${passage} --pad ${SRC}/${pad} --frames 400
             --load ${DISC}/prepared/chased_through_the_alleys.sav
             --trace-events ${OUT}/${name}_${take}.jsonl --records-out ${OUT}/${name}_${take}.json
             --trace-digest ${OUT}/${name}_${take}.digest
             --trace-calls SceneManager::PushScene,SceneManager::EndScene,SceneManager::EndLoading)
  endforeach()
  set(full_out "${out}")
  # The fight's set-up takes over the player's health: it is read back from
  # a run stopped as the passage ends, with the chase's requests pending.
  road_run(${HOSTCORE} --disc ${DISC} --scene 15 ${passage} --pad ${SRC}/${pad} --frames ${end_frame}
           --load ${DISC}/prepared/chased_through_the_alleys.sav --records-out ${OUT}/${name}_end.json)
  set(pending_line "${out}")
  file(SHA256 ${OUT}/${name}_a.jsonl a)
  file(SHA256 ${OUT}/${name}_b.jsonl b)
  if(NOT a STREQUAL b)
    message(FATAL_ERROR "${name}: the same run did not repeat its trace")
  endif()
  road_same_digest("the passage road ${name}" ${OUT}/${name}_a.digest ${OUT}/${name}_b.digest)
  string(REPLACE "\n" ";" lines "${full_out}")
  string(REPLACE "|" ";" pushed "${pushed}")
  list(GET pushed -1 next)
  string(REPLACE "," ";" next "${next}")
  list(GET next 0 next_id)
  list(GET next 1 next_arg)
  # The run goes on into the request pushed last, which runs first.
  road_expect_in_order(lines "${name}'s run" "^scene 15 \\(passageway\\) args ${passage} 0 0"
                       "^scene ${next_id} \\([a-z]+\\) args ${next_arg} 0 0")
  set(want)
  foreach(p ${pushed})
    list(APPEND want "\"op\":\"SceneManager::PushScene\",\"args\":\\[${p},0,0\\]")
  endforeach()
  list(APPEND want "\"op\":\"SceneManager::EndScene\",\"args\":\\[3\\]")
  file(STRINGS ${OUT}/${name}_a.jsonl events
       REGEX "\"op\":\"SceneManager::(PushScene|EndScene|EndLoading)\"")
  road_expect_in_order(events "${name}'s" ${want})
  # Counted up to the passage's own end (the fight after it loads too).
  set(loads 0)
  set(pushes 0)
  foreach(e ${events})
    if(e MATCHES "EndScene")
      break()
    elseif(e MATCHES "EndLoading")
      math(EXPR loads "${loads} + 1")
    elseif(e MATCHES "PushScene")
      math(EXPR pushes "${pushes} + 1")
    endif()
  endforeach()
  list(LENGTH pushed count)
  if(NOT pushes EQUAL count)
    message(FATAL_ERROR "${name}: ${pushes} requests pushed, ${count} expected:\n${events}")
  endif()
  if(NOT loads EQUAL 1)
    message(FATAL_ERROR "${name}: the passage ended its loading ${loads} times, once expected")
  endif()
  set(records_${name} ${OUT}/${name}_end.json)
  if(NOT pending_line MATCHES "stopped at the frame limit \\(before the next scene\\)")
    message(FATAL_ERROR "${name}: the passage had not ended at frame ${end_frame}:\n${pending_line}")
  endif()
endforeach()

# 300 health points before: the won prompt keeps them, the lost one takes 30.
road_expect_records(${records_won} "\"health\": 300,")
road_expect_records(${records_lost} "\"health\": 270,")
road_expect_records(${records_last} "\"place\": 550," "\"town_position\": {\"0\": 116, \"2\": -72}")
