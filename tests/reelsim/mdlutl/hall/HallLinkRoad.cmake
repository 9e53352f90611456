# Two consoles on the ad hoc link, two reelsim processes: the receiver (node
# 0, an empty save) waits for offers; the sender (node 1, the hall road's
# save) sends its hall. Both run in real time from their pad scripts' first
# buttons (the frames before are the same in number at any speed), which
# they reach together (each waits there for the other: they boot at their
# own speeds, seconds apart on a busy host), so that the scripts keep pace. Checks that the receiver took the hall into list 1, drew and saved it, and
# that its save holds the sender's hall block byte for byte.
#
#   cmake -DREELSIM=<exe> -DDISC=<dir> -DSAVES=<sender's save dir> -DOUT=<dir>
#         -DSEND_PAD=<file> -DRECEIVE_PAD=<file> [-DLATE=SEND|RECEIVE -DSKEW=<frames>] -P HallLinkRoad.cmake
#
# With SKEW, the LATE console's player is slower: every pause of its pad
# script lasts SKEW frames more, so each of its answers on the link's screens
# comes that much later and the other console waits for it.
foreach(v REELSIM DISC SAVES OUT SEND_PAD RECEIVE_PAD)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "HallLinkRoad.cmake: -D${v}= is required")
  endif()
endforeach()
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/receive)
file(COPY ${SAVES}/ DESTINATION ${OUT}/send)
if(SKEW)
  file(STRINGS ${${LATE}_PAD} lines)
  set(late "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^0 \\*([0-9]+)(.*)$")
      math(EXPR n "${CMAKE_MATCH_1} + ${SKEW}")
      set(line "0 *${n}${CMAKE_MATCH_2}")
    endif()
    string(APPEND late "${line}\n")
  endforeach()
  file(WRITE ${OUT}/late.pad "${late}")
  set(${LATE}_PAD ${OUT}/late.pad)
endif()
set(common --disc ${DISC} --start 4 --realtime)
# Both at once: a pipeline runs its commands together. The receiver writes
# its output to a file, so the pipe between them stays empty.
execute_process(
  COMMAND sh -c "exec \"$0\" \"$@\" > '${OUT}/receive.out'" ${REELSIM} ${common} --saves ${OUT}/receive
          --pad ${RECEIVE_PAD} --adhoc 0:${OUT}/link.sock
  COMMAND ${REELSIM} ${common} --saves ${OUT}/send --pad ${SEND_PAD} --adhoc 1:${OUT}/link.sock
  RESULTS_VARIABLE codes OUTPUT_VARIABLE sent ERROR_VARIABLE log TIMEOUT 100)
file(READ ${OUT}/receive.out received)
file(WRITE ${OUT}/send.out "${sent}")
if(NOT codes STREQUAL "0;0")
  message(FATAL_ERROR "the consoles exited with ${codes}:\n${received}\n${sent}\n${log}")
endif()
# List 1 draws the received hall's row (name, number, rate, machines,
# average games, 1 in N) and no new-hall item.
if(NOT received MATCHES "hd: data link ended, a hall received\nhd: list 1: 1 halls\nhd: list rows: \"Lucky Hall\" 01 60 29 500 1/1666, first at 20,60\nhd: save done")
  message(FATAL_ERROR "the receiver did not take and save the hall:\n${received}")
endif()
# The offer dialogs draw the hall's name and (a list-0 hall) the fixed
# date text on both sides; the sender's list the receiver's nickname, the
# receiver's offer dialog the requester's.
set(texts "hd: data link offer texts: \"Lucky Hall\" \"--/--/-- data\"\n")
if(NOT received MATCHES "${texts}hd: data link requester \"node1\"\nhd: data link ended" OR NOT sent MATCHES "${texts}(hd: data link receiver \"\"\n)*hd: data link receiver \"node0\"\n")
  message(FATAL_ERROR "the offer's texts or the receiver's nickname were not drawn:\n${received}\n${sent}")
endif()
if(NOT sent MATCHES "hd: data link ended\n")
  message(FATAL_ERROR "the sender's link did not end:\n${sent}")
endif()
if("${received}${sent}" MATCHES "files cannot be read")
  message(FATAL_ERROR "a console missed files of the disc:\n${received}\n${sent}")
endif()
if("${received}${sent}" MATCHES "data link message row")
  message(FATAL_ERROR "the link showed a message:\n${received}\n${sent}")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/HallImage.cmake)
# The one hall of a save: its list and its block.
function(saved_hall dir list_out block_out)
  read_save(${dir})
  one_hall("${dir}: ")
  word(${hall}+12 4 size)
  word(${hall}+16 4 list)
  math(EXPR block "${hall} + 20")
  bytes(${block} ${size} data)
  string(FIND "${hex}" "4c00750063006b0079002000480061006c006c00" named)
  if(named LESS 0)
    message(FATAL_ERROR "${dir}: the name \"Lucky Hall\" is not in the save")
  endif()
  set(${list_out} ${list} PARENT_SCOPE)
  set(${block_out} ${data} PARENT_SCOPE)
endfunction()
saved_hall(${OUT}/send send_list send_block)
saved_hall(${OUT}/receive receive_list receive_block)
expect("sender's list" ${send_list} 0)
expect("receiver's list" ${receive_list} 1)
string(LENGTH "${send_block}" length)
if(length LESS 100 OR NOT send_block STREQUAL receive_block)
  message(FATAL_ERROR "the received hall differs from the sent one:\n${send_block}\n${receive_block}")
endif()
