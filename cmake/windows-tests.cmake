# The tests of the Windows build, run by ctest under wine (scripts/wine-run is the emulator that
# CMAKE_CROSSCOMPILING_EMULATOR names). The test programs ask the operating system for what the program's
# own file calls do not do through tests/test_os.h, whose Windows file makes a second process with
# CreateProcessW, holds files open without sharing and marks them read-only; a case that needs what
# Windows has not (named pipes in a folder, symbolic links, a file-size limit for a full disk, POSIX
# modes) skips with the reason, and the Windows faults stand in for it where Windows has one.
# hostile_files_test (bind mounts, /dev/full, 50 MB files against a watchdog) stays Linux-only, and
# summary_spreadsheet_test needs LibreOffice; tests/windows_files_test.cpp
# and tests/windows/ hold the faults of Windows itself.
#
# Wine takes about a second to start a process, so the programs added last run whole, each in one
# wine process (attendance_whole_test): their 450 or so cases one process each would add some ten
# minutes to the run.
enable_testing()
include(GoogleTest)

# The Linux build (scripts/test builds it): the Windows programs are compared with its files, and the
# tests take the sample photos it draws.
set(LINUX_BUILD_DIR ${CMAKE_SOURCE_DIR}/build CACHE PATH "The Linux build the Windows programs are compared with")

set(TEST_SCRATCH_DIR ${CMAKE_BINARY_DIR}/test-scratch)
file(MAKE_DIRECTORY ${TEST_SCRATCH_DIR})

# What the tests ask of the operating system beyond the program's file calls (tests/test_os.h).
add_library(attendance_test_os STATIC tests/test_os.cpp tests/test_os_windows.cpp)
target_include_directories(attendance_test_os PUBLIC tests)
target_link_libraries(attendance_test_os PUBLIC attendance_core GTest::gtest)

# Registers tests/NAME.cpp as a test program; wine starts slowly, so discovery gets time.
function(attendance_test name)
  add_executable(${name} tests/${name}.cpp)
  target_link_libraries(${name} PRIVATE ${ARGN} attendance_test_os GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE tests)
  gtest_discover_tests(${name} WORKING_DIRECTORY ${TEST_SCRATCH_DIR} DISCOVERY_TIMEOUT 120)
endfunction()

# A test program run whole in one wine process, as one ctest entry: its output shows each case and the
# reason of each that skips. Options: GUI (it shows windows: nothing else runs meanwhile), then the
# libraries to link.
function(attendance_whole_test name)
  cmake_parse_arguments(WHOLE "GUI" "" "" ${ARGN})
  add_executable(${name} tests/${name}.cpp)
  target_link_libraries(${name} PRIVATE ${WHOLE_UNPARSED_ARGUMENTS} attendance_test_os GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE tests)
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${TEST_SCRATCH_DIR})
  set_tests_properties(${name} PROPERTIES TIMEOUT 600)
  if(WHOLE_GUI)
    set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE)
  endif()
endfunction()

# A test program that shows windows, on the one X display: its tests run one at a time.
function(attendance_gui_test name)
  add_executable(${name} tests/${name}.cpp)
  target_link_libraries(${name} PRIVATE attendance_ui ${ARGN} attendance_test_os GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE tests)
  gtest_discover_tests(${name} WORKING_DIRECTORY ${TEST_SCRATCH_DIR} DISCOVERY_TIMEOUT 120
    PROPERTIES RUN_SERIAL TRUE)
endfunction()

attendance_test(allocation_test attendance_core)
attendance_test(class_list_test attendance_core)
attendance_test(durability_test attendance_core)
attendance_test(field_index_test attendance_core)
attendance_test(record_loops_test attendance_core)
attendance_test(selection_test attendance_ui)
attendance_test(spreadsheet_test attendance_core)
attendance_test(student_cursor_test attendance_core)
# The window-layout cases in one wine process (some 13 seconds instead of 4 a case in a process of its
# own); closing the window ends FLTK's event loop, which hangs that process under wine after the other
# cases, so that case runs alone; the thousand-character case types into fields an earlier case of the
# same process has filled, so it runs alone too.
add_executable(main_window_test tests/main_window_test.cpp)
target_link_libraries(main_window_test PRIVATE attendance_ui GTest::gtest GTest::gtest_main)
target_include_directories(main_window_test PRIVATE tests)
add_test(NAME main_window_test.layout
  COMMAND main_window_test --gtest_filter=-MainWindowClose.*:MainWindow.ThousandCharacterTextsAreHeldWhole
  WORKING_DIRECTORY ${TEST_SCRATCH_DIR})
add_test(NAME main_window_test.long_texts
  COMMAND main_window_test --gtest_filter=MainWindow.ThousandCharacterTextsAreHeldWhole
  WORKING_DIRECTORY ${TEST_SCRATCH_DIR})
add_test(NAME main_window_test.close COMMAND main_window_test --gtest_filter=MainWindowClose.*
  WORKING_DIRECTORY ${TEST_SCRATCH_DIR})
set_tests_properties(main_window_test.layout main_window_test.long_texts main_window_test.close PROPERTIES RUN_SERIAL TRUE TIMEOUT 120)
attendance_test(journal_test attendance_core)
attendance_test(journal_check_test attendance_core)
attendance_test(mark_log_test attendance_core)
attendance_test(roster_import_test attendance_core)
attendance_test(photo_import_test attendance_core JPEG::JPEG PNG::PNG)
attendance_test(summary_test attendance_core)
target_compile_definitions(summary_test PRIVATE SAMPLE_CLASS_DIR="${CMAKE_SOURCE_DIR}/data/sample")
# attendance-cli run as a program, through cmd.exe under wine.
attendance_test(summary_cli_test attendance_core)
add_dependencies(summary_cli_test attendance-cli)
target_compile_definitions(summary_cli_test PRIVATE ATTENDANCE_CLI="$<TARGET_FILE:attendance-cli>")
attendance_test(class_prep_cli_test attendance_core JPEG::JPEG PNG::PNG)
add_dependencies(class_prep_cli_test attendance-cli)
target_compile_definitions(class_prep_cli_test PRIVATE ATTENDANCE_CLI="$<TARGET_FILE:attendance-cli>")

# Each of these programs in one wine process. attendance_log_test (two processes appending 10,000
# marks each, for at most 15 seconds) and soak_test (a roll call of 5000 students, a window: run
# alone) take the longest, soak_test about two minutes under wine.
attendance_whole_test(record_format_test attendance_core)
attendance_whole_test(text_file_test attendance_core)
attendance_whole_test(status_test attendance_core)
attendance_whole_test(attendance_log_test attendance_core)
attendance_whole_test(photo_test attendance_core)
attendance_whole_test(module_report_test attendance_core)
attendance_whole_test(student_report_test attendance_core)
attendance_whole_test(mark_concurrency_test attendance_core)
attendance_whole_test(byte_order_mark_and_escaping_test attendance_core)
add_dependencies(byte_order_mark_and_escaping_test attendance-cli)
target_compile_definitions(byte_order_mark_and_escaping_test PRIVATE ATTENDANCE_CLI="$<TARGET_FILE:attendance-cli>")
attendance_whole_test(unreadable_files_test attendance_core)
add_dependencies(unreadable_files_test attendance-cli)
target_compile_definitions(unreadable_files_test PRIVATE ATTENDANCE_CLI="$<TARGET_FILE:attendance-cli>")
attendance_whole_test(check_test attendance_core)
target_compile_definitions(check_test PRIVATE SAMPLE_CLASS_DIR="${CMAKE_SOURCE_DIR}/data/sample"
  SAMPLE_PHOTOS_DIR="${LINUX_BUILD_DIR}/sample-photos")
attendance_whole_test(cli_test attendance_ui)
add_dependencies(cli_test attendance-cli)
target_compile_definitions(cli_test PRIVATE ATTENDANCE_CLI="$<TARGET_FILE:attendance-cli>"
  SAMPLE_CLASS_DIR="${CMAKE_SOURCE_DIR}/data/sample" SAMPLE_PHOTO="${LINUX_BUILD_DIR}/sample-photos/S24001.bmp")
attendance_whole_test(report_gui_test GUI attendance_ui)
attendance_whole_test(roll_call_gui_test GUI attendance_ui)
attendance_whole_test(soak_test GUI attendance_ui)
# Its rows put links and named pipes in the class folder and skip here, but for the byte-order mark.
attendance_whole_test(shared_folder_test GUI attendance_ui)
add_dependencies(shared_folder_test attendance-cli)
target_compile_definitions(shared_folder_test PRIVATE ATTENDANCE_CLI="$<TARGET_FILE:attendance-cli>")

# The Windows programs themselves: the DLLs they import and the resources they carry.
add_test(NAME windows.programs COMMAND bash ${CMAKE_SOURCE_DIR}/tests/windows/programs_test.sh
  $<TARGET_FILE:attendance> $<TARGET_FILE:attendance-cli>)

# The Windows faults: read-only and unshared logs, devices, non-ASCII names, the lock between handles.
attendance_test(windows_files_test attendance_core)

set(WINE_RUN ${CMAKE_SOURCE_DIR}/scripts/wine-run)
add_test(NAME windows.e2e_same_files COMMAND bash ${CMAKE_SOURCE_DIR}/tests/windows/e2e_same_files.sh
  ${LINUX_BUILD_DIR}/attendance $<TARGET_FILE:attendance> ${WINE_RUN} ${CMAKE_SOURCE_DIR}/data/sample
  ${LINUX_BUILD_DIR}/sample-photos)
set_tests_properties(windows.e2e_same_files PROPERTIES RUN_SERIAL TRUE TIMEOUT 300)

# Makes the setup and the .zip and installs the setup silently: a minute or so, labelled slow.
add_test(NAME windows.install COMMAND bash ${CMAKE_SOURCE_DIR}/tests/windows/install_test.sh
  ${CMAKE_BINARY_DIR} ${WINE_RUN})
set_tests_properties(windows.install PROPERTIES RUN_SERIAL TRUE TIMEOUT 600 LABELS slow)
