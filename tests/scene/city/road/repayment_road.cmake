# The sample disc's repayment road, checked by where it leads and what it
# wrote.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPAD=<file> -P repayment_road.cmake
#
# The town is opened on the prepared "repayment_on_the_street": repayment
# 0x000D0001 is open with its progress and threshold at 10, its meeting in
# the east area. Entering the area places the debtor (record 506) 30 north
# of the player; he comes up by himself (no button) and his talk
# "town_debtor" accepts the repayment. Once it has ended the screen fades
# out and in with the debtor gone, the dialog shows what he pays, circle
# closes it and the instalment at 10 is paid: 3000 and 30 experience, the
# next payment waiting for 20.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/TownRoad.cmake)
foreach(v HOSTCORE DISC OUT PAD)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "repayment_road.cmake: -D${v}= is required")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})

town_road_twice(repayment_road CALLS CrimeEventState::SetRepaymentThreshold,CrimeEventState::CloseRepayment,ScreenFader::FadeFromTo,SequenceEngine::Start
                --disc ${DISC} --scene 1 --frames 200 --seed 7
                --load ${DISC}/prepared/repayment_on_the_street.sav --pad ${PAD})

# 506 the debtor's record; "town_debtor" (3594389998) at "talk" (338486351); the fades
# to black (4278190080) and back; 176 the dialog's priority; 851969 the
# repayment, 20 its next threshold.
file(STRINGS ${OUT}/repayment_road.jsonl events REGEX
  "\"op\":\"(RepaymentManager::(Debtor|Paid)|ActionCitizenAccess::Access|ScreenFader::FadeFromTo|LayoutDialog::(Open|Close)|CityEventHub::GrantReward|CrimeEventState::(SetRepaymentThreshold|CloseRepayment))\"|\"op\":\"SequenceEngine::Start\",\"args\":\\[3594389998,")
road_expect_in_order(events "the repayment road's"
  "\"frame\":0,\"op\":\"RepaymentManager::Debtor\",\"args\":\\[506\\]"
  "\"frame\":1,\"op\":\"ActionCitizenAccess::Access\""
  "\"op\":\"SequenceEngine::Start\",\"args\":\\[3594389998,338486351\\]"
  "\"op\":\"ScreenFader::FadeFromTo\",\"args\":\\[0,4278190080,0.5\\]"
  "\"op\":\"ScreenFader::FadeFromTo\",\"args\":\\[4278190080,0,0.5\\]"
  "\"op\":\"LayoutDialog::Open\",\"args\":\\[176\\]"
  "\"frame\":120,\"op\":\"LayoutDialog::Close\",\"args\":\\[176\\]"
  "\"op\":\"CityEventHub::GrantReward\",\"args\":\\[3000\\]"
  "\"op\":\"CrimeEventState::SetRepaymentThreshold\",\"args\":\\[851969,20\\]"
  "\"op\":\"RepaymentManager::Paid\",\"args\":\\[3000\\]")
if(events MATCHES "CloseRepayment")
  message(FATAL_ERROR "an instalment that is not the last closed the repayment:\n${events}")
endif()

# The records: the repayment still open (word 3) at progress 10 with its
# threshold at 20 (word 5); 250,000 + 3000 and 30 experience.
town_road_record(open repayment_road CityState repayments 3)
town_road_record(threshold repayment_road CityState repayments 5)
town_road_record(money repayment_road PlayerData money)
town_road_record(experience repayment_road PlayerData experience)
if(NOT open EQUAL 1 OR NOT threshold EQUAL 20 OR NOT money EQUAL 253000 OR NOT experience EQUAL 30)
  message(FATAL_ERROR "the records read the repayment open ${open} (not 1) with threshold ${threshold} (not 20), "
                      "money ${money} (not 253000), experience ${experience} (not 30): ${OUT}/repayment_road.json")
endif()
