# Two runners play one endless battle over the ad hoc link.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DSRC=<dir> -P battle_endless_adhoc.cmake
#
# The sample disc, with the start file SRC/endless_adhoc_start_info.xml read
# as config/start_info.xml through --disc-file, is run by two hostcore
# processes, peer 0 and peer 1, each playing its own fighter from its pad
# script against two boxers. As enemies are knocked out, the next ones enter
# in waves on both machines: each brought in from the next request record
# (643), loaded on both sides before either presents it (644), presented
# (645). The fourth knockout reaches the endless count: both runners must see
# the same waves, blows and fighters in the same frames, decide a knockout
# won by the player's side and write back the won result (--records-out).
#
# In a network battle a computer fighter takes the pad record of its slot:
# peer 0, the host, relays the boxers' AI input for the slots no runner
# plays, so both machines move them alike and they strike back. Both pads
# wait for the boxers' first blow on a player, then dash at an enemy and
# punch, again and again until the battle is decided; both close the
# network result with CIRCLE.
foreach(v HOSTCORE DISC OUT SRC)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "battle_endless_adhoc.cmake: -D${v}= is required")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/TwoRunners.cmake)
# With SKEW, peer LATE (1 when not given) taps through the network result
# SKEW frames after the other.
set(pad0 ${SRC}/endless_adhoc_peer0.pad)
set(pad1 ${SRC}/endless_adhoc_peer1.pad)
road_late_runner(pad0 pad1 AFTER "BattleFlow::State 111$")
set(apart)
if(SKEW)
  set(apart APART)
endif()
two_runners_run(endless_adhoc ${SRC}/endless_adhoc_start_info.xml ${pad0} ${pad1} RECORDS FRAMES 4000 ${apart}
                CALLS AdhocSendMessage,AdhocSession::SendInputTo)

# Both runners print the same decision.
string(REGEX MATCHALL "battle: the player's side won by knockout \\(slot [0-9], fighter 10[12]\\)" won "${console}")
list(LENGTH won decided)
if(NOT decided EQUAL 2)
  message(FATAL_ERROR "the runners did not both decide a knockout won by the players:\n${console}")
endif()

# The same waves, messages, blows, knockouts and fighters on both machines.
set(watched "BattleEntryQueue::[A-Za-z]+|AdhocSendMessage|ActionAttack::StrikeHit|BattleJudge::(LogEvent|Result)")
foreach(peer 0 1)
  file(STRINGS ${OUT}/endless_adhoc_${peer}.jsonl events_${peer} REGEX "\"op\":\"(${watched})\"")
  file(STRINGS ${OUT}/endless_adhoc_${peer}.jsonl fighters_${peer} REGEX "\"op\":\"BattleFighterManager::FighterState\"")
endforeach()
if(NOT events_0 STREQUAL events_1)
  message(FATAL_ERROR "the runners' waves or blows differ: ${OUT}/endless_adhoc_0.jsonl, ${OUT}/endless_adhoc_1.jsonl")
endif()
# A late peer's battle runs on after the other has left it: the fighters
# agree for as long as both ran it.
if(SKEW)
  list(LENGTH fighters_0 n0)
  list(LENGTH fighters_1 n1)
  if(n0 LESS n1)
    list(SUBLIST fighters_1 0 ${n0} fighters_1)
  else()
    list(SUBLIST fighters_0 0 ${n1} fighters_0)
  endif()
endif()
if(NOT fighters_0 STREQUAL fighters_1)
  message(FATAL_ERROR "the runners' fighters drifted apart: ${OUT}/endless_adhoc_0.jsonl, ${OUT}/endless_adhoc_1.jsonl")
endif()

set(waves ${events_0})
list(FILTER waves INCLUDE REGEX "BattleEntryQueue::|AdhocSendMessage\",\"args\":.64[345],|BattleJudge::Result")
road_expect_in_order(waves "the ad hoc waves'"
  "\"BattleEntryQueue::Wave\",\"args\":.0,1."
  "\"BattleEntryQueue::BringIn\",\"args\":.[23],4,0."
  "\"AdhocSendMessage\",\"args\":.643,[23],4."
  "\"AdhocSendMessage\",\"args\":.644,0,1."
  "\"BattleEntryQueue::Present\",\"args\":.1,0."
  "\"AdhocSendMessage\",\"args\":.645,0,1."
  "\"BattleEntryQueue::Wave\",\"args\":.1,1."
  "\"BattleEntryQueue::BringIn\",\"args\":.[23],5,1."
  "\"AdhocSendMessage\",\"args\":.643,[23],5."
  "\"AdhocSendMessage\",\"args\":.644,1,1."
  "\"BattleEntryQueue::Present\",\"args\":.1,0."
  "\"AdhocSendMessage\",\"args\":.645,1,1."
  "\"BattleJudge::Result\",\"args\":.0,\"knockout\",\"player\",")
set(entries ${waves})
list(FILTER entries INCLUDE REGEX "BattleEntryQueue::Wave")
list(LENGTH entries count)
if(NOT count EQUAL 2)
  message(FATAL_ERROR "${count} waves entered, not 2:\n${waves}")
endif()
# Four knockouts, landed by both players: the endless count.
set(knockouts ${events_0})
list(FILTER knockouts INCLUDE REGEX "\"BattleJudge::LogEvent\",\"args\":.257,")
list(LENGTH knockouts count)
if(NOT count EQUAL 4 OR NOT knockouts MATCHES "257,0," OR NOT knockouts MATCHES "257,1,")
  message(FATAL_ERROR "not four knockouts shared by both players:\n${knockouts}")
endif()

# The enemies fought back: blows from the slots no runner plays landed on
# the players, driven by the host's relay alone.
set(enemy_blows ${events_0})
list(FILTER enemy_blows INCLUDE REGEX "\"ActionAttack::StrikeHit\",\"args\":.[23],[01],")
if(NOT enemy_blows)
  message(FATAL_ERROR "no enemy landed a blow on a player:\n${events_0}")
endif()
file(STRINGS ${OUT}/endless_adhoc_0.jsonl relayed_0 LIMIT_COUNT 1 REGEX "\"op\":\"AdhocSession::SendInputTo\"")
file(STRINGS ${OUT}/endless_adhoc_1.jsonl relayed_1 LIMIT_COUNT 1 REGEX "\"op\":\"AdhocSession::SendInputTo\"")
if(NOT relayed_0 OR relayed_1)
  message(FATAL_ERROR "the enemies' input was not relayed by the host alone")
endif()

# Written back on both machines: won.
foreach(peer 0 1)
  file(READ ${OUT}/endless_adhoc_${peer}.json records)
  string(JSON result GET "${records}" BattleSetup mode_word)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "peer ${peer} wrote back the result ${result}, not 0 (won)")
  endif()
endforeach()
