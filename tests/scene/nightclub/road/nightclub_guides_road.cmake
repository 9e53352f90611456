# The club's how-to guides on a rival visit of the sample disc.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DRIVAL_PACK=<pack> -DOUT=<dir> -P nightclub_guides_road.cmake
#
# The club pack RIVAL_PACK holds the rival roads' visit (hostess 0, rival not beaten):
# its talk, conversation battle and heat action each open their how-to
# guide the first time. The pad presses CIRCLE every other frame until a
# guide opens by itself (a cue line waits for it), reads the guide for two
# seconds (nothing pressed) and closes it with SELECT (CIRCLE would go to
# the talk's message window under it first), three times, then CIRCLE every
# other frame to the visit's end: the conversation guide, the battle's
# and the heat action's open in that order, each once, each remembered in
# the club record (guides-shown word 7), and while one is open the visit
# stands still (nothing else happens between its opening and its closing).
# The visit plays to its end. A player who has read them all (the prepared
# game club_guides_read) meets none on the same visit.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
road_require(nightclub_guides_road.cmake HOSTCORE DISC RIVAL_PACK OUT)
file(MAKE_DIRECTORY ${OUT})
set(pad "")
set(at 0)
foreach(mash 200 400 2000 1000)
  math(EXPR last "${at} + ${mash} - 2")
  foreach(f RANGE ${at} ${last} 2)
    math(EXPR up "${f} + 1")
    string(APPEND pad "${f} 0x2000\n${up} 0\n")
  endforeach()
  math(EXPR at "${at} + ${mash}")
  if(NOT mash EQUAL 1000)
    math(EXPR close "${at} + 60")
    math(EXPR up "${close} + 1")
    string(APPEND pad "${at} on OperationGuide::Open\n${close} 0x0001\n${up} 0\n")
    math(EXPR at "${close} + 2")
  endif()
endforeach()
file(WRITE ${OUT}/club_guides.pad "${pad}")
# The player who has read them: CIRCLE every other frame (no guide to wait for).
set(pad "")
foreach(f RANGE 0 3600 2)
  math(EXPR up "${f} + 1")
  string(APPEND pad "${f} 0x2000\n${up} 0\n")
endforeach()
file(WRITE ${OUT}/mash.pad "${pad}")
set(calls OperationGuide::Open,ClubState::SetNormalGuideShown,ClubState::SetHeatGuideShown,ClubState::SetBattleGuideShown,SceneManager::EndScene)

function(visit name pad)
  road_run(${HOSTCORE} --disc ${DISC} --disc-file res/nightclub.pack=${RIVAL_PACK} --seed 23 --scene 3
           --frames 6000 --pad ${OUT}/${pad} ${ARGN} --trace-events ${OUT}/${name}.jsonl --trace-calls ${calls}
           --records-out ${OUT}/${name}.json)
  if(NOT out MATCHES "scene 3 \\(nightclub\\) args 0 0 0\nend: [0-9]+ frames, 1 scenes, no scene left")
    message(FATAL_ERROR "the club did not end its visit by itself (${name}):\n${out}")
  endif()
endfunction()

visit(first club_guides.pad)
road_trace_lines(events ${OUT}/first.jsonl "\"op\":\"")
road_pick(guides events "\"op\":\"(OperationGuide::(Open|Close)|ClubState::Set[A-Za-z]+GuideShown|SceneManager::EndScene)\"")
road_expect_in_order(guides "the rival visit's guides"
  "\"op\":\"OperationGuide::Open\"" "\"op\":\"ClubState::SetNormalGuideShown\"" "\"op\":\"OperationGuide::Close\""
  "\"op\":\"OperationGuide::Open\"" "\"op\":\"ClubState::SetBattleGuideShown\"" "\"op\":\"OperationGuide::Close\""
  "\"op\":\"OperationGuide::Open\"" "\"op\":\"ClubState::SetHeatGuideShown\"" "\"op\":\"OperationGuide::Close\""
  "\"op\":\"SceneManager::EndScene\",\"args\":.3.")
road_expect_count(guides "\"op\":\"OperationGuide::Open\"" 3 "guides opened")
# From each guide's opening to its closing only the guide is at work: the
# script, the states and the message windows wait.
set(open_at -1)
foreach(line ${events})
  string(REGEX MATCH "^{\"frame\":([0-9]+),\"op\":\"([^\"]+)\"" _ "${line}")
  set(frame ${CMAKE_MATCH_1})
  set(op ${CMAKE_MATCH_2})
  if(op STREQUAL "OperationGuide::Open")
    set(open_at ${frame})
  elseif(op STREQUAL "OperationGuide::Close")
    math(EXPR read "${frame} - ${open_at}")
    if(read LESS 60)
      message(FATAL_ERROR "the guide opened at frame ${open_at} closed after ${read} frames, before its SELECT")
    endif()
    set(open_at -1)
  elseif(open_at GREATER_EQUAL 0 AND NOT op MATCHES "^(OperationGuide::|ClubState::Set)")
    message(FATAL_ERROR "the visit went on while the guide opened at frame ${open_at} was open: ${line}")
  endif()
endforeach()
road_expect_records(${OUT}/first.json "\"72\": 7,")

visit(read mash.pad --load ${DISC}/prepared/club_guides_read.sav)
road_trace_lines(events ${OUT}/read.jsonl "\"op\":\"(OperationGuide::Open|SceneManager::EndScene)\"")
road_expect_count(events "\"op\":\"OperationGuide::Open\"" 0 "guides opened for a player who has read them")
