# The helpers that tests/tests.cmake, the one list of tests, calls: each reads a test's needs and
# registers it the way its platform runs it. On Linux every test program's cases are found with
# gtest_discover_tests. On Windows ctest runs the programs under wine through scripts/wine-run (the
# CMAKE_CROSSCOMPILING_EMULATOR); wine takes about a second to start a process, so a program either has
# its cases found and run one process each (WINDOWS each), runs whole in one wine process as one ctest
# entry whose output shows each case and the reason of each that skips (WINDOWS whole), or runs as a
# few named gtest filters (WINDOWS runs), or is left out with the reason (WINDOWS no).
enable_testing()
if(NOT WIN32)
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)

# Tests run in a scratch folder of the build tree: the program works on files of its working folder.
set(TEST_SCRATCH_DIR ${CMAKE_BINARY_DIR}/test-scratch)
file(MAKE_DIRECTORY ${TEST_SCRATCH_DIR})

if(WIN32)
  # The Linux build (scripts/test builds it): the Windows programs are compared with its files, and the
  # tests take the sample photos it draws.
  set(LINUX_BUILD_DIR ${CMAKE_SOURCE_DIR}/build CACHE PATH "The Linux build the Windows programs are compared with")
  set(TEST_SAMPLE_PHOTOS_DIR ${LINUX_BUILD_DIR}/sample-photos)
  # Wine starts slowly, so listing a program's cases gets more time.
  set(TEST_DISCOVERY_TIMEOUT 120)
  set(WINE_RUN ${CMAKE_SOURCE_DIR}/scripts/wine-run)
  set(TEST_OS_PLATFORM_SOURCE tests/test_os_windows.cpp)
else()
  set(TEST_SAMPLE_PHOTOS_DIR ${SAMPLE_PHOTOS_DIR})
  set(TEST_DISCOVERY_TIMEOUT 30)
  set(TEST_OS_PLATFORM_SOURCE tests/test_os_posix.cpp)
endif()

# What the tests ask of the operating system beyond the program's file calls (tests/test_os.h).
add_library(attendance_test_os STATIC tests/test_os.cpp ${TEST_OS_PLATFORM_SOURCE})
target_include_directories(attendance_test_os PUBLIC tests)
target_link_libraries(attendance_test_os PUBLIC attendance_core GTest::gtest)

# attendance_add_test(NAME LIBS <libraries> [NEEDS <needs>...] WINDOWS <how> [LINUX no "<why>"])
# builds tests/NAME.cpp and registers it. NEEDS:
#   display        it shows windows on the one display: its cases run one at a time, nothing else meanwhile
#   cli            attendance-cli built first, its path in ATTENDANCE_CLI
#   sample_data    the sample class folder data/sample in SAMPLE_CLASS_DIR
#   sample_photos  the sample class's photos drawn by the Linux build: the folder in SAMPLE_PHOTOS_DIR,
#                  its first photo in SAMPLE_PHOTO
# WINDOWS: each | whole | runs <suffix>=<gtest filter>... (ctest names NAME.<suffix>) | no "<why>".
function(attendance_add_test name)
  cmake_parse_arguments(PARSE_ARGV 1 TEST "" "" "LIBS;NEEDS;WINDOWS;LINUX")
  if(TEST_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "attendance_add_test(${name}): unknown arguments ${TEST_UNPARSED_ARGUMENTS}")
  endif()
  foreach(need IN LISTS TEST_NEEDS)
    if(NOT need MATCHES "^(display|cli|sample_data|sample_photos)$")
      message(FATAL_ERROR "attendance_add_test(${name}): unknown need ${need}")
    endif()
  endforeach()
  if("${TEST_WINDOWS}" STREQUAL "")
    message(FATAL_ERROR "attendance_add_test(${name}): say how it runs under wine: WINDOWS each, whole, runs or no")
  endif()
  list(POP_FRONT TEST_WINDOWS windows_mode)
  if(NOT windows_mode MATCHES "^(each|whole|runs|no)$")
    message(FATAL_ERROR "attendance_add_test(${name}): WINDOWS ${windows_mode} is none of each, whole, runs, no")
  endif()
  if(windows_mode MATCHES "^(runs|no)$" AND "${TEST_WINDOWS}" STREQUAL "")
    message(FATAL_ERROR "attendance_add_test(${name}): WINDOWS ${windows_mode} needs the reason or the runs")
  endif()
  if(windows_mode STREQUAL "runs")
    foreach(run IN LISTS TEST_WINDOWS)
      if(NOT run MATCHES "^[A-Za-z0-9_]+=.")
        message(FATAL_ERROR "attendance_add_test(${name}): WINDOWS runs takes <suffix>=<gtest filter>, not ${run}")
      endif()
    endforeach()
  endif()
  set(left_out_on_linux FALSE)
  if(DEFINED TEST_LINUX OR "LINUX" IN_LIST TEST_KEYWORDS_MISSING_VALUES)
    list(LENGTH TEST_LINUX linux_words)
    if(NOT linux_words EQUAL 2 OR NOT TEST_LINUX MATCHES "^no;.")
      message(FATAL_ERROR "attendance_add_test(${name}): LINUX takes only no and the reason")
    endif()
    set(left_out_on_linux TRUE)
  endif()
  if((WIN32 AND windows_mode STREQUAL "no") OR (NOT WIN32 AND left_out_on_linux))
    return()
  endif()

  add_executable(${name} tests/${name}.cpp)
  target_link_libraries(${name} PRIVATE ${TEST_LIBS} attendance_test_os GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE tests)
  if("cli" IN_LIST TEST_NEEDS)
    add_dependencies(${name} attendance-cli)
    target_compile_definitions(${name} PRIVATE ATTENDANCE_CLI="$<TARGET_FILE:attendance-cli>")
  endif()
  if("sample_data" IN_LIST TEST_NEEDS)
    target_compile_definitions(${name} PRIVATE SAMPLE_CLASS_DIR="${CMAKE_SOURCE_DIR}/data/sample")
  endif()
  if("sample_photos" IN_LIST TEST_NEEDS)
    if(NOT WIN32)
      add_dependencies(${name} sample_photos)
    endif()
    target_compile_definitions(${name} PRIVATE SAMPLE_PHOTOS_DIR="${TEST_SAMPLE_PHOTOS_DIR}"
      SAMPLE_PHOTO="${TEST_SAMPLE_PHOTOS_DIR}/S24001.bmp")
  endif()
  set(serial)
  if("display" IN_LIST TEST_NEEDS)
    set(serial RUN_SERIAL TRUE)
  endif()

  if(NOT WIN32 OR windows_mode STREQUAL "each")
    if(serial)
      gtest_discover_tests(${name} WORKING_DIRECTORY ${TEST_SCRATCH_DIR} DISCOVERY_TIMEOUT ${TEST_DISCOVERY_TIMEOUT}
        PROPERTIES ${serial})
    else()
      gtest_discover_tests(${name} WORKING_DIRECTORY ${TEST_SCRATCH_DIR} DISCOVERY_TIMEOUT ${TEST_DISCOVERY_TIMEOUT})
    endif()
  elseif(windows_mode STREQUAL "whole")
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${TEST_SCRATCH_DIR})
    set_tests_properties(${name} PROPERTIES TIMEOUT 600 ${serial})
  else()
    foreach(run IN LISTS TEST_WINDOWS)
      string(REGEX MATCH "^([A-Za-z0-9_]+)=(.+)$" matched "${run}")
      add_test(NAME ${name}.${CMAKE_MATCH_1} COMMAND ${name} --gtest_filter=${CMAKE_MATCH_2}
        WORKING_DIRECTORY ${TEST_SCRATCH_DIR})
      set_tests_properties(${name}.${CMAKE_MATCH_1} PROPERTIES TIMEOUT 120 ${serial})
    endforeach()
  endif()
endfunction()

# attendance_script_test(NAME ON linux|windows RUN <script> <arguments>... [NEEDS display|alone]
#   [TIMEOUT <seconds>] [LABELS <labels>...]) registers a bash script of the source tree as a test on one
# platform. display and alone both keep every other test from running meanwhile.
function(attendance_script_test name)
  cmake_parse_arguments(PARSE_ARGV 1 SCRIPT "" "ON;TIMEOUT" "RUN;NEEDS;LABELS")
  if(SCRIPT_UNPARSED_ARGUMENTS OR NOT SCRIPT_RUN OR NOT SCRIPT_ON MATCHES "^(linux|windows)$")
    message(FATAL_ERROR "attendance_script_test(${name}): give ON linux|windows and RUN <script> <arguments>")
  endif()
  foreach(need IN LISTS SCRIPT_NEEDS)
    if(NOT need MATCHES "^(display|alone)$")
      message(FATAL_ERROR "attendance_script_test(${name}): unknown need ${need}")
    endif()
  endforeach()
  if((WIN32 AND SCRIPT_ON STREQUAL "linux") OR (NOT WIN32 AND SCRIPT_ON STREQUAL "windows"))
    return()
  endif()
  list(POP_FRONT SCRIPT_RUN script)
  add_test(NAME ${name} COMMAND bash ${CMAKE_SOURCE_DIR}/${script} ${SCRIPT_RUN})
  if(SCRIPT_NEEDS)
    set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE)
  endif()
  if(SCRIPT_TIMEOUT)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${SCRIPT_TIMEOUT})
  endif()
  if(SCRIPT_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${SCRIPT_LABELS}")
  endif()
endfunction()
