# The slot hand-over whatever the way in, and a loader that refuses.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DPAD=<visit.pad> -DOUT=<dir> -P slot_ways_in_road.cmake
#
# 1. The slot scene opened straight from prepared games whose exec-link
#    record was never prepared by the town: the run prepares it as the
#    town's request would (the game's boot program, the purse brought in);
#    reelsim plays the visit's pad and boots the game again, which resumes
#    at the town with the purse less what the visit spent.
# 2. A damaged or missing loader table (--disc-file loadexec.tbl=...): the
#    simulator cannot start; the run names the table and fails.
# 3. A disc whose table has no row for the game's boot program: reelsim
#    cannot boot the game again and fails, saying the visit's results did
#    not go back.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
foreach(v HOSTCORE DISC PAD OUT)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "slot_ways_in_road.cmake: -D${v}= is required")
  endif()
endforeach()
file(REMOVE_RECURSE ${OUT})

# 1. Straight in, from games that never went through the town's slot corner.
foreach(save evening_in_town by_the_slot_hall after_work)
  set(dir ${OUT}/${save})
  file(MAKE_DIRECTORY ${dir}/tmp)
  set(records ${dir}/records.json)
  road_run(${CMAKE_COMMAND} -E env TMPDIR=${dir}/tmp HS_REELSIM_PAD=${PAD}
           ${HOSTCORE} --disc ${DISC} --load ${DISC}/prepared/${save}.sav --scene 150 --then 1 0 0 0
           --frames 6 --records-out ${records})
  file(READ ${records} json)
  string(JSON purse GET "${json}" PlayerData money)
  string(REPLACE "\n" ";" lines "${out}")
  road_expect_in_order(lines "${save}: the run's"
    "^scene 150 \\(slot\\) args 0 0 0"
    "^hand-over: the game starts the slot simulator"
    "^slot simulator: visit of [0-9]+ frames: "
    "^return boot: the game resumes at scene 1$"
    "^scene 1 \\(city\\) args 0 0 0")
  slot_handover_clean("${out}" ${dir}/tmp)
  # The record as it went: the boot program's first word ("disc", from byte
  # 4 + 0x10), the scene to resume at and the purse brought in.
  file(STRINGS ${records} link REGEX "\"ExecLink\"")
  foreach(word "\"20\": 1668508004[,}]" "\"276\": 1[,}]" "\"308\": ${purse}[,}]")
    if(NOT link MATCHES "${word}")
      message(FATAL_ERROR "${save}: the boot block handed over lacks ${word}: ${link}")
    endif()
  endforeach()
  slot_visit_end("${out}")
  # The whole purse went in: it comes back as the simulator left it, less
  # the visit's rental.
  file(READ ${records}.received back)
  string(JSON back_purse GET "${back}" PlayerData money)
  if(NOT back_purse EQUAL money OR NOT back_purse LESS purse)
    message(FATAL_ERROR "${save}: the purse came back as ${back_purse}, not ${money} (${purse} before the visit)")
  endif()
endforeach()

# 4. The slot scene reached through a queued request: behind another scene
#    (--then), and behind a visit (the request the boot block carries back).
#    Each visit starts from a prepared record, the purse brought in the
#    pocket at that moment (a save's own prepared record is kept only when
#    the run opens the slot scene first), and each comes back and goes on,
#    the whole queue behind it kept (with nothing queued, the title).
#    <save>|<run's requests>|<scenes after each visit>
foreach(c "evening_in_town|--scene 153 0 --then 150 --then 1 0 0 0|1"
          "after_work|--scene 153 0 --then 150 --then 150|150;0"
          "slot_rental_visit|--scene 150 --then 150|150;0"
          "by_the_slot_hall|--scene 150 --then 150 --then 150 --then 1 0 0 0|150;150;1")
  string(REPLACE "|" ";" c "${c}")
  list(GET c 0 save)
  list(GET c 1 requests)
  list(SUBLIST c 2 -1 resumes)
  separate_arguments(requests)
  set(dir ${OUT}/chain_${save})
  file(MAKE_DIRECTORY ${dir}/tmp)
  set(records ${dir}/records.json)
  road_run(${CMAKE_COMMAND} -E env TMPDIR=${dir}/tmp HS_REELSIM_PAD=${PAD}
           ${HOSTCORE} --disc ${DISC} --load ${DISC}/prepared/${save}.sav ${requests} --frames 200
           --records-out ${records})
  slot_handover_clean("${out}" ${dir}/tmp)
  set(at ${records})
  set(rest "${out}")
  foreach(resume ${resumes})
    # The record handed over: the game's boot program and, as the purse, the
    # pocket as the visit began (a save's 5000 kept on a first scene).
    file(READ ${at} json)
    string(JSON pocket GET "${json}" PlayerData money)
    string(JSON boot GET "${json}" ExecLink words 20)
    string(JSON purse GET "${json}" ExecLink words 308)
    set(want ${pocket})
    if(save STREQUAL "slot_rental_visit" AND at STREQUAL records)
      set(want 5000)
    endif()
    if(NOT boot EQUAL 1668508004 OR NOT purse EQUAL want)
      message(FATAL_ERROR "${save}: ${at}: the hand-over's record: boot word ${boot}, purse ${purse} (want ${want}):\n${out}")
    endif()
    # The visit's end, and the pocket back: less what the purse lost.
    string(FIND "${rest}" "slot simulator: visit of" v)
    string(SUBSTRING "${rest}" ${v} -1 rest)
    slot_visit_end("${rest}")
    string(SUBSTRING "${rest}" 10 -1 rest)
    file(READ ${at}.received back)
    string(JSON back_pocket GET "${back}" PlayerData money)
    math(EXPR expect "${pocket} - (${purse} - ${money})")
    if(NOT back_pocket EQUAL expect OR NOT money LESS purse)
      message(FATAL_ERROR "${save}: the pocket came back as ${back_pocket}, not ${expect} (${pocket} before, purse ${purse} -> ${money})")
    endif()
    if(NOT rest MATCHES "^[^\n]*\n[^\n]*\nreturn boot: the game resumes at scene ${resume}\n")
      message(FATAL_ERROR "${save}: the game did not resume at scene ${resume}:\n${out}")
    endif()
    set(at ${at}.return)
  endforeach()
  if(NOT out MATCHES "\nend: [0-9]+ frames, [0-9]+ scenes, stopped at the frame limit" OR out MATCHES "refused")
    message(FATAL_ERROR "${save}: the chain did not go on to its end:\n${out}")
  endif()
endforeach()

# 2. The loader's table missing or damaged: no visit, the run fails naming it.
file(MAKE_DIRECTORY ${OUT}/tables)
file(WRITE ${OUT}/tables/empty.tbl "")
file(WRITE ${OUT}/tables/three_words.tbl "disc0:/PSP_GAME/USRDIR/slot/reelsim.prx PSP_GAME/USRDIR/slot/reelsim.prx x\n")
file(WRITE ${OUT}/tables/no_program.tbl "disc0:/PSP_GAME/USRDIR/slot/reelsim.prx PSP_GAME/none.prx\n")
file(WRITE ${OUT}/tables/no_row.tbl "disc0:/PSP_GAME/SYSDIR/BOOT.BIN PSP_GAME/SYSDIR/BOOT.BIN\n")
foreach(c "empty.tbl|loadexec.tbl is damaged|1"
          "no_row.tbl|has no row for the boot path|0"
          "three_words.tbl|loadexec.tbl is damaged|1"
          "no_program.tbl|not an executable file below the disc root|1")
  string(REPLACE "|" ";" c "${c}")
  list(GET c 0 table)
  list(GET c 1 why)
  list(GET c 2 fails)
  execute_process(COMMAND ${HOSTCORE} --disc ${DISC} --load ${DISC}/prepared/slot_visit.sav --scene 150
                          --then 1 0 0 0 --frames 30 --disc-file loadexec.tbl=${OUT}/tables/${table}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE console)
  if(NOT console MATCHES "the loader refused disc0:/PSP_GAME/USRDIR/slot/reelsim.prx \\(-[0-9]+: [^\n]*${why}")
    message(FATAL_ERROR "${table}: the refusal does not say '${why}':\n${out}\n${console}")
  endif()
  if(out MATCHES "hand-over: the game starts")
    message(FATAL_ERROR "${table}: the simulator was started:\n${out}")
  endif()
  # A table without the row is the game's own refusal: it goes on without the
  # visit. A damaged table or a missing program is a damaged disc.
  if(fails AND NOT (rc EQUAL 1 AND console MATCHES "ExecLink: the slot simulator cannot start"))
    message(FATAL_ERROR "${table}: exit ${rc}, the damaged disc not said:\n${out}\n${console}")
  endif()
  if(NOT fails AND NOT (rc EQUAL 0 AND out MATCHES "\nscene 1 \\(city\\)"))
    message(FATAL_ERROR "${table}: exit ${rc}, the game did not go on at the town:\n${out}\n${console}")
  endif()
endforeach()

# 3. A disc whose table lacks the game's row: the simulator runs, the way back fails.
file(COPY ${DISC}/ DESTINATION ${OUT}/disc)
file(WRITE ${OUT}/disc/loadexec.tbl "disc0:/PSP_GAME/USRDIR/slot/reelsim.prx PSP_GAME/USRDIR/slot/reelsim.prx\n")
file(MAKE_DIRECTORY ${OUT}/noreturn/tmp)
execute_process(COMMAND ${CMAKE_COMMAND} -E env TMPDIR=${OUT}/noreturn/tmp HS_REELSIM_FRAMES=4
                        ${HOSTCORE} --disc ${OUT}/disc --load ${DISC}/prepared/slot_visit.sav --scene 150
                        --then 1 0 0 0 --frames 6
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE console)
if(rc EQUAL 0 OR NOT out MATCHES "reelsim: the boot of the game was refused \\(-1\\)"
   OR NOT console MATCHES "the visit's results were not handed back")
  message(FATAL_ERROR "a refused way back: exit ${rc}\n${out}\n${console}")
endif()
file(REMOVE_RECURSE ${OUT}/disc)
