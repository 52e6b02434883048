# The tests of the Windows build, run by ctest under wine (scripts/wine-run is the emulator that
# CMAKE_CROSSCOMPILING_EMULATOR names). Test programs that build on Linux alone (they fork, mount,
# make named pipes or read POSIX permissions) are left out here; tests/windows/ holds the Windows
# faults that stand in for them.
enable_testing()
include(GoogleTest)

set(TEST_SCRATCH_DIR ${CMAKE_BINARY_DIR}/test-scratch)
file(MAKE_DIRECTORY ${TEST_SCRATCH_DIR})

# Registers tests/NAME.cpp as a test program; wine starts slowly, so discovery gets time.
function(attendance_test name)
  add_executable(${name} tests/${name}.cpp)
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE tests)
  gtest_discover_tests(${name} WORKING_DIRECTORY ${TEST_SCRATCH_DIR} DISCOVERY_TIMEOUT 120)
endfunction()

# A test program that shows windows, on the one X display: its tests run one at a time.
function(attendance_gui_test name)
  add_executable(${name} tests/${name}.cpp)
  target_link_libraries(${name} PRIVATE attendance_ui ${ARGN} GTest::gtest GTest::gtest_main)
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

# The Windows programs themselves: the DLLs they import and the resources they carry.
add_test(NAME windows.programs COMMAND bash ${CMAKE_SOURCE_DIR}/tests/windows/programs_test.sh
  $<TARGET_FILE:attendance> $<TARGET_FILE:attendance-cli>)

# The Windows faults: read-only and unshared logs, devices, non-ASCII names, the lock between handles.
attendance_test(windows_files_test attendance_core)

set(WINE_RUN ${CMAKE_SOURCE_DIR}/scripts/wine-run)
# The Linux build whose files the Windows program must match byte for byte (scripts/test builds it).
set(LINUX_BUILD_DIR ${CMAKE_SOURCE_DIR}/build CACHE PATH "The Linux build the Windows programs are compared with")
add_test(NAME windows.e2e_same_files COMMAND bash ${CMAKE_SOURCE_DIR}/tests/windows/e2e_same_files.sh
  ${LINUX_BUILD_DIR}/attendance $<TARGET_FILE:attendance> ${WINE_RUN} ${CMAKE_SOURCE_DIR}/data/sample
  ${LINUX_BUILD_DIR}/sample-photos)
set_tests_properties(windows.e2e_same_files PROPERTIES RUN_SERIAL TRUE TIMEOUT 300)

# Makes the setup and the .zip and installs the setup silently: a minute or so, labelled slow.
add_test(NAME windows.install COMMAND bash ${CMAKE_SOURCE_DIR}/tests/windows/install_test.sh
  ${CMAKE_BINARY_DIR} ${WINE_RUN})
set_tests_properties(windows.install PROPERTIES RUN_SERIAL TRUE TIMEOUT 600 LABELS slow)
