# The sample disc's crime road, checked by where it leads and what it wrote.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPAD=<file> -P crime_road.cmake
#
# The town is opened on the prepared town crime (story chapter 2, the last
# crime at point 1). L held as the street is entered forces a crime: point 1
# may not come twice running, so crime 0x000C0002 breaks out at point 2 and
# its thug appears north of the player. The player walks up to him and talks
# to him; his script raises the crime's success flag, and once it has ended
# the crime is solved: the result dialog opens, circle closes it and the
# reward is paid.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/TownRoad.cmake)
road_require(crime_road.cmake HOSTCORE DISC OUT PAD)

town_road_in_town(crime_road town_crime 200 CALLS CrimeEventState::RecordSolvedCrime,CrimeEventState::SetCrimeResult,MissionPanel::SetMessage,MissionPanel::Draw)

# 0x000C0002 (786434) is the crime, 0xC1000011 and 0xC1000012 (3238002705,
# 3238002706) its title and start text; 0x21E58DC8 (568692168) the crimes'
# success flag; 13 the east area, the crime's place, 2 its point; 176 the
# result dialog's priority; 5000 the crime's money. The town draws its
# banner open from the crime's start until the thug's script closes it.
file(STRINGS ${OUT}/crime_road.jsonl events REGEX
  "\"op\":\"(CrimeEventManager::(Start|Characters|Failed)|MissionPanel::(SetMessage|Draw)|ActionCitizenAccess::Access|SeqModuleH::FlagSet|CrimeEventState::(SetCrimeResult|RecordSolvedCrime)|LayoutDialog::(Open|Close)|CityEventHub::GrantReward)\"")
road_expect_in_order(events "the crime road's"
  "\"frame\":0,\"op\":\"CrimeEventManager::Start\",\"args\":\\[786434\\]"
  "\"frame\":0,\"op\":\"CrimeEventManager::Characters\",\"args\":\\[1\\]"
  "\"frame\":0,\"op\":\"MissionPanel::SetMessage\",\"args\":\\[3238002705,3238002706\\]"
  "\"frame\":0,\"op\":\"MissionPanel::Draw\",\"args\":\\[1\\]"
  "\"frame\":60,\"op\":\"ActionCitizenAccess::Access\""
  "\"op\":\"SeqModuleH::FlagSet\",\"args\":\\[568692168\\]"
  "\"frame\":6[01],\"op\":\"MissionPanel::Draw\",\"args\":\\[0\\]"
  "\"op\":\"CrimeEventState::SetCrimeResult\",\"args\":\\[786434,1\\]"
  "\"op\":\"CrimeEventState::RecordSolvedCrime\",\"args\":\\[13,2,786434\\]"
  "\"op\":\"LayoutDialog::Open\",\"args\":\\[176\\]"
  "\"frame\":150,\"op\":\"LayoutDialog::Close\",\"args\":\\[176\\]"
  "\"op\":\"CityEventHub::GrantReward\",\"args\":\\[5000\\]")
if(events MATCHES "CrimeEventManager::Failed")
  message(FATAL_ERROR "the crime failed:\n${events}")
endif()

# The records: the crime solved (result 1) and counted, nothing kept; the
# reward paid: 250,000 + 5,000 and 100 experience.
town_road_record(result_key crime_road CityState crime_result 0)
town_road_record(result crime_road CityState crime_result 1)
town_road_record(solved crime_road CityState crimes_solved)
town_road_record(saved crime_road CityState crime_saved_valid)
town_road_record(money crime_road PlayerData money)
town_road_record(experience crime_road PlayerData experience)
if(NOT result_key EQUAL 786434 OR NOT result EQUAL 1 OR NOT solved EQUAL 1 OR NOT saved EQUAL 0 OR
   NOT money EQUAL 255000 OR NOT experience EQUAL 100)
  message(FATAL_ERROR "the records read crime result ${result_key}/${result} (not 786434/1), crimes solved "
                      "${solved} (not 1), saved crime ${saved} (not 0), money ${money} (not 255000), experience "
                      "${experience} (not 100): ${OUT}/crime_road.json")
endif()
