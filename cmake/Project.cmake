# Shared build helpers.

# hs_add_subdirs(<dir>...): add each directory that already exists, so that
# parts of the tree can land one at a time.
function(hs_add_subdirs)
  foreach(d ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/CMakeLists.txt)
      add_subdirectory(${d})
    endif()
  endforeach()
endfunction()

# hs_test_compile_options(<target>): how test sources are compiled; they are
# most of every build's compile time, while the product code they call does
# the work at run time. Every build compiles them at -O0: the plain Release
# build's libraries stay at -O3 (that build is there for optimiser-dependent
# faults in the product code) and its test objects compile a quarter faster
# than at -O1; the sanitized libraries are at -O1, sanitized test sources take
# twice as long at -O1, and the ThreadSanitizer build's (RelWithDebInfo) half
# as long as at -O2. Builds with debug info keep line tables only (-g1:
# sanitizer reports keep file and line, the compile a fifth less time).
# Sanitized test sources leave out the dynamic-type check (vptr), a quarter of
# their compile: it guards the calls a test makes through its own fixtures and
# mocks, while the product libraries and every program built from them (the
# runner the roads use, the fuzz targets) keep it.
function(hs_test_compile_options target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-O0> "$<$<CONFIG:Debug,RelWithDebInfo>:-O0;-g1>")
  if(HS_SANITIZE)
    target_compile_options(${target} PRIVATE -fno-sanitize=vptr)
  endif()
endfunction()

# hs_add_gtest(<name> SOURCES <files...> LIBS <libs...> [EXPORTS] [COST <seconds>] [SHARDS <n>])
# One test executable per library or overlay. CTest runs it as HS_TEST_SHARDS
# shards (gtest's own sharding), so the number of processes does not grow with
# the number of test cases; a failing shard prints the failing cases by name.
# EXPORTS links the stand-in whole and exports it, for tests that load overlay images.
# COST is about what one shard takes in the sanitizer build: on a fresh build
# tree (no timings of an earlier run) ctest starts the costliest tests first,
# so that a long one does not run alone at the end. SHARDS raises the number
# of shards for an executable whose shards would come near the per-test limit.
set(HS_TEST_SHARDS 4 CACHE STRING "CTest shards per test executable")
function(hs_add_gtest name)
  cmake_parse_arguments(T "EXPORTS" "COST;SHARDS" "SOURCES;LIBS" ${ARGN})
  set(shards ${HS_TEST_SHARDS})
  if(T_SHARDS AND T_SHARDS GREATER shards)
    set(shards ${T_SHARDS})
  endif()
  add_executable(${name} ${T_SOURCES})
  hs_test_compile_options(${name})
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${HS_UNITY_TESTS} UNITY_BUILD_BATCH_SIZE ${HS_UNITY_BATCH})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  if(T_EXPORTS)
    set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ON)
    target_link_libraries(${name} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,hostcore_lib>" ${CMAKE_DL_LIBS})
  endif()
  math(EXPR last "${shards} - 1")
  foreach(i RANGE 0 ${last})
    math(EXPR n "${i} + 1")
    add_test(NAME ${name}/${n}of${shards} COMMAND ${name} --gtest_brief=1
      WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    set_tests_properties(${name}/${n}of${shards} PROPERTIES
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${i};HS_BUILD_DIR=${CMAKE_BINARY_DIR};HS_DISC_DIR=${HS_DISC_DIR}")
    if(T_COST)
      set_tests_properties(${name}/${n}of${shards} PROPERTIES COST ${T_COST})
    endif()
  endforeach()
endfunction()

# hs_add_bench(<name> SOURCES <files...> LIBS <libs...>)
function(hs_add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
