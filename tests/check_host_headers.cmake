# One engine concept, one header: every class, struct and namespace of the
# engine's declarations is opened in exactly one header of HOST, and no
# header is named after a consumer (a scene overlay, or a "Kit" of services
# gathered for one). Forward declarations (`class X;`) are not openings.
# Run as: cmake -DHOST=<dir of headers> -P check_host_headers.cmake
if(NOT HOST)
  message(FATAL_ERROR "check_host_headers: HOST not given")
endif()
file(GLOB headers "${HOST}/*.h")
if(NOT headers)
  message(FATAL_ERROR "check_host_headers: no headers in ${HOST}")
endif()

# The overlays (scene/<overlay> and the shared scene code); a host header
# whose name begins with one must be an engine record or module listed here.
set(overlays arbeit battle book casino catlounge city credits dojo dossier edit
  floorstaff hideout minigame movie net nightclub parlormenus passageway prologue
  ranking slot storage targetrange tilehall title vectorplay)
set(engine_records BookRecords BattleRecords BattleSetup BattleSupport CasinoSession CatLounge CityState
  CityDataHolder DossierPanel EditData NetBoard NetExchange NetMission NetMissions NetMode NetState)

set(bad "")
set(opened "")
foreach(h ${headers})
  get_filename_component(name ${h} NAME_WE)
  string(TOLOWER "${name}" lname)
  if(name MATCHES "Kit")
    string(APPEND bad "  ${name}.h: a grab-bag named after its users (\"Kit\")\n")
  endif()
  list(FIND engine_records ${name} listed)
  if(listed EQUAL -1)
    foreach(o ${overlays})
      string(FIND "${lname}" "${o}" at)
      if(at EQUAL 0)
        string(APPEND bad "  ${name}.h: named after the overlay \"${o}\"\n")
      endif()
    endforeach()
  endif()
  file(STRINGS ${h} lines REGEX "^(class|struct|namespace)[ \t]+[A-Za-z_][A-Za-z_0-9]*[^;]*{")
  foreach(line ${lines})
    string(REGEX REPLACE "^(class|struct|namespace)[ \t]+([A-Za-z_][A-Za-z_0-9]*).*" "\\2" id "${line}")
    if(DEFINED where_${id} AND NOT where_${id} STREQUAL name)
      string(APPEND bad "  ${id}: opened in ${where_${id}}.h and ${name}.h\n")
    endif()
    set(where_${id} ${name})
  endforeach()
endforeach()
if(bad)
  message(FATAL_ERROR "host headers break the one-concept-one-header rule:\n${bad}")
endif()
