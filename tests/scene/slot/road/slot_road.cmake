# The slot hand-over road on the sample disc, checked by where it leads.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -P slot_road.cmake
#
# From a prepared game whose exec-link record holds a visit's inputs,
# hostcore opens the slot scene with the town's request queued behind it.
# The scene packs the records and the boot block into video memory and the
# process becomes reelsim (the disc's loadexec.tbl), which runs module 1
# (here its test screen for four frames, HS_REELSIM_FRAMES: no game played,
# so the results equal the inputs) and boots the game again; the game reads the records back and resumes at the town. The
# records at the hand-over (--records-out) and as they came back (the same
# path + ".received") are compared; the town's run leaves its own (".return").
# --verbose: the simulator prints the parameters it takes and hands back.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
foreach(v HOSTCORE DISC OUT)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "slot_road.cmake: -D${v}= is required")
  endif()
endforeach()
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/tmp)
set(records ${OUT}/records.json)
# The temporary directory is the road's own: the video-memory file must be gone afterwards.
road_run(${CMAKE_COMMAND} -E env TMPDIR=${OUT}/tmp HS_REELSIM_FRAMES=4
         ${HOSTCORE} --disc ${DISC} --load ${DISC}/prepared/slot_visit.sav --scene 150 --then 1 0 0 0
         --frames 6 --records-out ${records} --verbose)

# Game, reelsim and game in turn, in this order.
string(REPLACE "\n" ";" lines "${out}")
road_expect_in_order(lines "the runs'"
  "^scene 150 \\(slot\\) args 0 0 0"
  "^hand-over: the game starts the slot simulator"
  "^-------- FROM --------"
  "^BootSceneId: 1$"
  "^Money1: 20000$"
  "^slot simulator: no game played in 4 frames"
  "^-------- TO --------"
  "^return boot: the game resumes at scene 1$"
  "^scene 1 \\(city\\) args 0 0 0")
slot_handover_clean("${out}" ${OUT}/tmp)

# Every record but the exec-link one as it was at the hand-over.
foreach(f ${records} ${records}.received ${records}.return)
  if(NOT EXISTS ${f})
    message(FATAL_ERROR "${f} was not written")
  endif()
endforeach()
file(STRINGS ${records} before)
file(STRINGS ${records}.received after)
list(FILTER before EXCLUDE REGEX "\"ExecLink\"")
list(FILTER after EXCLUDE REGEX "\"ExecLink\"")
if(NOT before STREQUAL after)
  string(REPLACE ";" "\n" b "${before}")
  string(REPLACE ";" "\n" a "${after}")
  message(FATAL_ERROR "the records changed across the visit:\nbefore:\n${b}\nafter:\n${a}")
endif()
# Block B (from byte 4 of the record) came back: Size 356, Type 0, the SDK
# version, and each Out field equal to its input (module 1 plays no game).
file(STRINGS ${records}.received link REGEX "\"ExecLink\"")
foreach(word "\"4\": 356" "\"12\": 101056528" "\"308\": 20000" "\"312\": 20000" "\"316\": 50" "\"320\": 50"
             "\"324\": 1234" "\"328\": 1234" "\"332\": 4" "\"336\": 4" "\"340\": 6" "\"344\": 6" "\"348\": 2"
             "\"352\": 2" "\"356\": 321" "\"276\": 1[,}]")
  if(NOT link MATCHES "${word}")
    message(FATAL_ERROR "the returned boot block lacks ${word}: ${link}")
  endif()
endforeach()
# The town ran on the records that came back: it placed the player.
road_expect_records(${records}.return "\"money\": 120000" "\"camera_area\": 13")
