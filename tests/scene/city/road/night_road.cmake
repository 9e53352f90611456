# The sample disc's night road: the town's timed events on the street,
# checked by the trace and what the records hold at the end.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPAD=<file> -P night_road.cmake
#
# The town is opened on the prepared "night_on_the_street": hostess 1, whose
# club is in the street's district, is known and her hostess flag is set
# with 590 of the ten club minutes spent; the job offers are enabled; the
# sound zone north of the start is there. The player walks through the zone
# (its ambience on, then off again) and stands on the street for three
# minutes. The slot machine's setting is drawn on entering and every minute;
# the club time reaches ten minutes after ten seconds; at three minutes the
# late-visit invitation, an advertising mail and a job offer are drawn (seed
# 34 lets all three chances hit). One run only: three minutes of frames
# write a trace of 80 MB.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/TownRoad.cmake)
foreach(v HOSTCORE DISC OUT PAD)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "night_road.cmake: -D${v}= is required")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})

road_run(${HOSTCORE} --disc ${DISC} --scene 1 --frames 5420 --seed 34 --load ${DISC}/prepared/night_on_the_street.sav
         --pad ${PAD} --trace-events ${OUT}/night_road.jsonl --trace-calls ExecLinkRecord::SetSlotSetting,GameFlagSet,StreamPlayer::PlaySlot --records-out ${OUT}/night_road.json)
if(NOT out MATCHES "scene 1 \\(city\\) args 0 0 0\nend: 5420 frames, 1 scenes")
  message(FATAL_ERROR "the road did not stay in the town:\n${out}")
endif()

# Stream slot 1 is the zone ambience, slot 0 the street's night ambience.
# Flags: 2307979614 (0x8990F95E) the club time; 1467338902
# "caba_late_112_1" (hostess 1's invitation); 954208062 (0x38E00F3E) a
# mail of district 0; 3982424145 (0xED5EF851) a job offer of district 0.
file(STRINGS ${OUT}/night_road.jsonl events REGEX
  "\"op\":\"(GameFlagSet|ExecLinkRecord::SetSlotSetting|StreamPlayer::PlaySlot)\"")
road_expect_in_order(events "the night road's"
  "\"frame\":0,\"op\":\"ExecLinkRecord::SetSlotSetting\",\"args\":\\[[1-6]\\]"
  "\"op\":\"StreamPlayer::PlaySlot\",\"args\":\\[1,120,0,0\\]"
  "\"op\":\"StreamPlayer::PlaySlot\",\"args\":\\[0,120,0,0\\]"
  "\"frame\":300,\"op\":\"GameFlagSet\",\"args\":\\[2307979614\\]"
  "\"frame\":1799,\"op\":\"ExecLinkRecord::SetSlotSetting\",\"args\":\\[[1-6]\\]"
  "\"frame\":3599,\"op\":\"ExecLinkRecord::SetSlotSetting\",\"args\":\\[[1-6]\\]"
  "\"frame\":5399,\"op\":\"GameFlagSet\",\"args\":\\[1467338902\\]"
  "\"frame\":5399,\"op\":\"GameFlagSet\",\"args\":\\[954208062\\]"
  "\"frame\":5399,\"op\":\"GameFlagSet\",\"args\":\\[3982424145\\]"
  "\"frame\":5399,\"op\":\"ExecLinkRecord::SetSlotSetting\",\"args\":\\[6\\]")

# The records: the club time held at 600 seconds; the flags' words (by the
# byte offset of each word): the club time's (7976), the invitation's
# (14864), the mail's (484) and the job offer's (7944); the machine's
# setting 6 (the boot block's word at 296 of the exec-link record).
town_road_record(club_time night_road CityState club_time)
town_road_record(club_flag night_road GameFlags words 7976)
town_road_record(late night_road GameFlags words 14864)
town_road_record(mail night_road GameFlags words 484)
town_road_record(job night_road GameFlags words 7944)
town_road_record(setting night_road ExecLink words 296)
if(NOT club_time EQUAL 600 OR NOT club_flag EQUAL 1073741824 OR NOT late EQUAL 4194304 OR
   NOT mail EQUAL 1073741824 OR NOT job EQUAL 131072 OR NOT setting EQUAL 6)
  message(FATAL_ERROR "the records read club time ${club_time} (not 600), flag words ${club_flag}, ${late}, "
                      "${mail}, ${job} (not 1073741824, 4194304, 1073741824, 131072), setting ${setting} (not 6): "
                      "${OUT}/night_road.json")
endif()
