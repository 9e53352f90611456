# Two town runners linked by the ad hoc transport meet in a network town.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPAD=<file> -DPORT=<n> -P net_town_road.cmake
#
# Both open the street (scene 1) on the prepared evening in town over the
# link (ids 0 and 1). Runner 0's pad walks its player away from the start and
# stops; runner 1 stands. Each town makes the other's character on its first
# state record (companion slot 0, id 1000 + the peer's member number), and
# runner 1 replays runner 0's walk: where runner 1 shows its peer at the end
# is where runner 0's player stood, as runner 0 wrote it back; runner 0 shows
# runner 1's player at its start.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
foreach(v HOSTCORE DISC OUT PAD PORT)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "net_town_road.cmake: -D${v}= is required")
  endif()
endforeach()
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

set(frames 400)
set(common --disc ${DISC} --scene 1 --frames ${frames} --seed 7 --load ${DISC}/prepared/evening_in_town.sav)
# Both at once: the first runner writes its output to a file, so the pipe
# between them stays empty.
execute_process(
  COMMAND sh -c "exec \"$0\" \"$@\" > '${OUT}/town_0.out'" ${HOSTCORE} ${common} --pad ${PAD}
          --trace ${OUT}/town_0.jsonl --records-out ${OUT}/town_0.json --adhoc 0:1:${PORT}
  COMMAND ${HOSTCORE} ${common} --trace ${OUT}/town_1.jsonl --records-out ${OUT}/town_1.json --adhoc 1:0:${PORT}
  RESULTS_VARIABLE codes OUTPUT_VARIABLE out1 ERROR_VARIABLE console TIMEOUT 120)
file(READ ${OUT}/town_0.out out0)
if(NOT codes STREQUAL "0;0")
  message(FATAL_ERROR "the runners exited with ${codes}:\n${out0}\n${out1}\n${console}")
endif()
foreach(out "${out0}" "${out1}")
  if(NOT out MATCHES "end: ${frames} frames, 1 scenes" OR out MATCHES "error:")
    message(FATAL_ERROR "a runner did not stay in the town:\n${out}\n${console}")
  endif()
endforeach()

# Each made the other's character once, in slot 0.
foreach(pair "0;1001" "1;1000")
  list(GET pair 0 runner)
  list(GET pair 1 id)
  file(STRINGS ${OUT}/town_${runner}.jsonl made REGEX "\"op\":\"CompanionManager::AddNetworkPeer\"")
  if(NOT made MATCHES "^[^;]*\"args\":\\[0,${id}\\][^;]*$")
    message(FATAL_ERROR "runner ${runner} did not make its peer ${id} once:\n${made}")
  endif()
endforeach()

# The players' positions as written back: runner 0 walked, runner 1 stood,
# and each is a network player of its own number.
file(READ ${OUT}/town_0.json records0)
file(READ ${OUT}/town_1.json records1)
string(JSON own0 GET "${records0}" NetState own_player)
string(JSON own1 GET "${records1}" NetState own_player)
if(NOT own0 EQUAL 0 OR NOT own1 EQUAL 1)
  message(FATAL_ERROR "the runners are players ${own0} and ${own1}, not 0 and 1")
endif()
string(JSON x0 ERROR_VARIABLE none GET "${records0}" PlayerData town_position 0)
string(JSON z0 ERROR_VARIABLE none GET "${records0}" PlayerData town_position 2)
string(JSON walked1 LENGTH "${records1}" PlayerData town_position)
if(NOT x0 LESS -50 OR NOT z0 LESS -20 OR NOT walked1 EQUAL 0)
  message(FATAL_ERROR "runner 0 should have walked south-west and runner 1 stood: (${x0}, ${z0}), ${walked1}")
endif()

# The whole units of a coordinate ("-114.70" -> "-114").
function(whole value out)
  string(REGEX REPLACE "\\..*" "" w "${value}")
  set(${out} "${w}" PARENT_SCOPE)
endfunction()
whole(${x0} wx)
whole(${z0} wz)
# In the last frame runner 1 shows a character where runner 0's player stood
# (its own player stays at the start), and runner 0 one at runner 1's start.
math(EXPR last "${frames} - 1")
file(STRINGS ${OUT}/town_1.jsonl shown1 REGEX "\"frame\":${last},\"op\":\"Figure::SetPosition\"")
if(NOT shown1 MATCHES "\"args\":\\[\"#[0-9]+\",${wx}\\.[0-9]+,0,${wz}\\.[0-9]+\\]")
  message(FATAL_ERROR "runner 1 does not show its peer at (${x0}, ${z0}):\n${shown1}")
endif()
file(STRINGS ${OUT}/town_0.jsonl shown0 REGEX "\"frame\":${last},\"op\":\"Figure::SetPosition\"")
if(NOT shown0 MATCHES "\"args\":\\[\"#[0-9]+\",0,0,0\\]")
  message(FATAL_ERROR "runner 0 does not show its peer at runner 1's start:\n${shown0}")
endif()
