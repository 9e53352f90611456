# The sample disc's places road, checked by where it leads and what it wrote.
#
#   cmake -DHOSTCORE=<exe> -DDISC=<dir> -DOUT=<dir> -DPAD=<file> -P places_road.cmake
#
# The town is opened on the prepared town places (the arcade's door open, the
# street's mail trigger armed, companion 2 walking along; the arcade, a
# special place, sends the companion away). L held as the street is entered forces a
# crime at the east area's crime point: its thug appears, the objective
# banner names it and the countdown opens. The player walks through the door
# it stands on into the arcade (place 501) and back; the running crime is
# kept on the way and taken back with its thug. Half way the banner shows
# the crime's second-stage text. The countdown runs out and the crime fails; after 20 seconds in the
# street the mail trigger sends its mail and the town brings up the notice
# (mode 14), which opens the phone's mail page.
include(${CMAKE_CURRENT_LIST_DIR}/../../../support/RoadEvents.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/TownRoad.cmake)
road_require(places_road.cmake HOSTCORE DISC OUT PAD)

town_road_in_town(places_road town_places 720 CALLS CSENode::PlayAnimation,CSENode::SetText,GameMenu::Open,MailRecord::Send,MissionPanel::SetMessage,MissionPanel::Open,SePlayer::PlayByKey)

# 0x000C0001 (786433) is the crime; 0xC1000001 and 0xC1000002 (3238002689,
# 3238002690) its title and start text, 0xC1000003 (3238002691) the
# second-stage text at half time, 0xC1000005 (3238002693) its failure text;
# 0x00000810 (2064) the mail trigger; 1716344379 and 1564491469 the
# arcade door's cues on entering and leaving ("se_door_metal_open",
# "se_door_metal_close"). Back in the street the district's route graph
# (four way points) is loaded again for its walkers. The crime's thug is placed again when
# the kept crime is taken back (the player steps through the door).
file(STRINGS ${OUT}/places_road.jsonl events REGEX
  "\"op\":\"(CityState::(Enter|Mode)|PlaceLoader::(Request|Enter|Door|Routes)|SePlayer::PlayByKey|CrimeEventManager::(Start|Characters|Failed)|MissionPanel::(SetMessage|Open)|ActionEventPlane::Place|MailTriggerManager::Fired|MailRecord::Send|GameMenu::Open)\"")
road_expect_in_order(events "the places road's"
  "\"frame\":0,\"op\":\"CityState::Enter\",\"args\":\\[0\\]"
  "\"frame\":0,\"op\":\"CrimeEventManager::Start\",\"args\":\\[786433\\]"
  "\"frame\":0,\"op\":\"CrimeEventManager::Characters\",\"args\":\\[1\\]"
  "\"frame\":0,\"op\":\"MissionPanel::SetMessage\",\"args\":\\[3238002689,3238002690\\]"
  "\"op\":\"ActionEventPlane::Place\",\"args\":\\[501\\]"
  "\"op\":\"PlaceLoader::Request\",\"args\":\\[501\\]"
  "\"op\":\"CityState::Mode\",\"args\":\\[4\\]"
  "\"op\":\"SePlayer::PlayByKey\",\"args\":\\[1716344379\\]"
  "\"op\":\"PlaceLoader::Enter\",\"args\":\\[501\\]"
  "\"op\":\"PlaceLoader::Door\",\"args\":\\[0\\]"
  "\"op\":\"CrimeEventManager::Characters\",\"args\":\\[1\\]"
  "\"op\":\"CityState::Mode\",\"args\":\\[0\\]"
  "\"op\":\"PlaceLoader::Request\",\"args\":\\[0\\]"
  "\"op\":\"SePlayer::PlayByKey\",\"args\":\\[1564491469\\]"
  "\"op\":\"PlaceLoader::Enter\",\"args\":\\[0\\]"
  "\"op\":\"PlaceLoader::Routes\",\"args\":\\[4\\]"
  "\"op\":\"PlaceLoader::Door\",\"args\":\\[1\\]"
  "\"op\":\"MissionPanel::SetMessage\",\"args\":\\[3238002689,3238002691\\]"
  "\"op\":\"MissionPanel::SetMessage\",\"args\":\\[3238002689,3238002693\\]"
  "\"op\":\"CrimeEventManager::Failed\",\"args\":\\[786433\\]"
  "\"op\":\"MailTriggerManager::Fired\",\"args\":\\[2064\\]"
  "\"op\":\"CityState::Mode\",\"args\":\\[14\\]"
  "\"op\":\"GameMenu::Open\",\"args\":\\[5,0,3,")

# The countdown window: opened with the crime (0x940DE0E3, 2483937507), open
# (0x97D194E1, 2547094753), its time run down to zero, closed when the crime
# failed (0x8D09B175, 2366222709), in the frame it failed.
file(STRINGS ${OUT}/places_road.jsonl timer REGEX
  "\"op\":\"(CSENode::(PlayAnimation|SetText)|CrimeEventManager::Failed)\"")
road_expect_in_order(timer "the countdown window's"
  "\"frame\":0,\"op\":\"CSENode::PlayAnimation\",\"args\":.\"#[0-9]+\",2483937507,"
  "\"op\":\"CSENode::PlayAnimation\",\"args\":.\"#[0-9]+\",2547094753,"
  "\"op\":\"CSENode::SetText\",\"args\":.\"#[0-9]+\",\"00:07:"
  "\"op\":\"CSENode::SetText\",\"args\":.\"#[0-9]+\",\"00:00:00\""
  "\"op\":\"CrimeEventManager::Failed\""
  "\"op\":\"CSENode::PlayAnimation\",\"args\":.\"#[0-9]+\",2366222709,")

# The records: back in the street, the crime failed on its countdown (a
# plain failure records no crime result: only the scripts' wait does) and
# nothing kept; the mail sent (key 0x810, value 7, arguments 1 and 2), the firing
# flag raised.
town_road_record(place places_road CityState place)
town_road_record(result_key places_road CityState crime_result 0)
town_road_record(result places_road CityState crime_result 1)
town_road_record(saved places_road CityState crime_saved_valid)
town_road_record(last_point places_road CityState crime_last_point)
town_road_record(sent places_road MailData sent_count)
town_road_record(sent_key places_road MailData last_sent 1)
town_road_record(sent_value places_road MailData last_sent 2)
if(NOT place EQUAL 0 OR NOT result_key EQUAL 0 OR NOT result EQUAL 0 OR NOT saved EQUAL 0 OR
   NOT last_point EQUAL 1 OR NOT sent EQUAL 1 OR NOT sent_key EQUAL 2064 OR NOT sent_value EQUAL 7)
  message(FATAL_ERROR "the records read place ${place} (not 0), crime result ${result_key}/${result} (not 0/0), "
                      "saved crime ${saved} (not 0), last point ${last_point} (not 1), mails sent ${sent} (not 1), "
                      "last mail ${sent_key}/${sent_value} (not 2064/7): ${OUT}/places_road.json")
endif()

# The arcade dismissed the companion: no current companion.
town_road_record(companion places_road CompanionData id)
if(NOT companion EQUAL -1)
  message(FATAL_ERROR "the companion ${companion} was not sent away in the arcade: ${OUT}/places_road.json")
endif()
