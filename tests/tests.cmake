# Every test of both builds, once; cmake/test-registration.cmake explains each keyword. To add a test:
# write tests/NAME.cpp with GoogleTest and a line attendance_add_test(NAME  LIBS <libraries>  NEEDS <display
# cli sample_data sample_photos>  WINDOWS each|whole|no "<why>") (whole when it has many cases: wine takes a
# second a process); a bash script gets attendance_script_test(NAME  ON linux|windows  RUN <script> <arguments>).
# The fuzz targets' seed replays (fuzz_replay.*, Linux) come from attendance_fuzz_target in CMakeLists.txt.

# The file formats and the files of a class folder.
attendance_add_test(record_format_test  LIBS attendance_core  WINDOWS whole)
attendance_add_test(text_file_test  LIBS attendance_core  WINDOWS whole)
attendance_add_test(status_test  LIBS attendance_core  WINDOWS whole)
attendance_add_test(field_index_test  LIBS attendance_core  WINDOWS each)
attendance_add_test(record_loops_test  LIBS attendance_core  WINDOWS each)
attendance_add_test(file_formats_test  LIBS attendance_core  WINDOWS each)
if(NOT WIN32)
  # The loops' tests again with the narrower byte searches of src/rollcall/bit_tricks.h: eight bytes a
  # word, as on little-endian processors without SSE2, and a byte at a time, as on the others.
  foreach(paths SWAR SCALAR)
    string(TOLOWER ${paths} suffix)
    add_executable(record_loops_test_${suffix} tests/record_loops_test.cpp src/rollcall/record_format.cpp
      src/platform/os_files_posix.cpp)
    target_compile_definitions(record_loops_test_${suffix} PRIVATE ATTENDANCE_${paths}=1)
    target_include_directories(record_loops_test_${suffix} PRIVATE src tests)
    target_link_libraries(record_loops_test_${suffix} PRIVATE GTest::gtest GTest::gtest_main)
    gtest_discover_tests(record_loops_test_${suffix} WORKING_DIRECTORY ${TEST_SCRATCH_DIR} TEST_SUFFIX .${suffix}
      DISCOVERY_TIMEOUT 30)
  endforeach()
endif()
attendance_add_test(allocation_test  LIBS attendance_core  WINDOWS each)
attendance_add_test(class_list_test  LIBS attendance_core  WINDOWS each)
attendance_add_test(student_cursor_test  LIBS attendance_core  WINDOWS each)
attendance_add_test(journal_test  LIBS attendance_core  WINDOWS each)
attendance_add_test(journal_check_test  LIBS attendance_core  WINDOWS each)
# Two processes append 10,000 marks each, for at most 15 seconds.
attendance_add_test(attendance_log_test  LIBS attendance_core  WINDOWS whole)
attendance_add_test(mark_log_test  LIBS attendance_core  WINDOWS each)
attendance_add_test(mark_pairing_test  LIBS attendance_core  WINDOWS each)
attendance_add_test(mark_index_test  LIBS attendance_core  WINDOWS each)
attendance_add_test(mark_concurrency_test  LIBS attendance_core  WINDOWS whole)
if(NOT WIN32)
  # A lock held on the log by a process that may only read it, and a rename between an append and the
  # appender's look at the name, made at the moment by the test's own fsync before the C library's.
  attendance_add_test(held_lock_test  LIBS attendance_core ${CMAKE_DL_LIBS}  NEEDS cli
    WINDOWS no "the holders are POSIX locks of a process that gave up root; the rename comes from an fsync put before the C library's")
endif()
attendance_add_test(mark_scan_test  LIBS attendance_core  WINDOWS whole)
attendance_add_test(correction_record_test  LIBS attendance_core  WINDOWS whole)
attendance_add_test(correction_kill_test  LIBS attendance_core  NEEDS cli  WINDOWS no "it kills attendance-cli with SIGKILL at random moments")
attendance_add_test(durability_test  LIBS attendance_core  WINDOWS each)
attendance_add_test(photo_test  LIBS attendance_core  WINDOWS whole)
attendance_add_test(window_settings_test  LIBS attendance_core  WINDOWS whole)
attendance_add_test(roll_call_session_test  LIBS attendance_core  WINDOWS whole)
attendance_add_test(roster_import_test  LIBS attendance_core  WINDOWS each)
attendance_add_test(photo_import_test  LIBS attendance_core JPEG::JPEG PNG::PNG  WINDOWS each)
attendance_add_test(photo_folder_test  LIBS attendance_core JPEG::JPEG PNG::PNG  WINDOWS whole)
attendance_add_test(check_test  LIBS attendance_core  NEEDS sample_data sample_photos  WINDOWS whole)
attendance_add_test(unreadable_files_test  LIBS attendance_core  NEEDS cli  WINDOWS whole)
attendance_add_test(byte_order_mark_and_escaping_test  LIBS attendance_core  NEEDS cli  WINDOWS whole)
attendance_add_test(log_not_a_file_test  LIBS attendance_core  NEEDS cli  WINDOWS whole)
if(NOT WIN32)
  # A log whose reads fail midway, made by a library put before the C library's read and pread.
  add_library(read_fault_shim SHARED tests/read_fault_shim.cpp)
  target_link_libraries(read_fault_shim PRIVATE ${CMAKE_DL_LIBS})
  attendance_add_test(read_failure_test  LIBS attendance_core read_fault_shim  NEEDS cli
    WINDOWS no "the failing reads come from a library preloaded before the C library's")
  target_compile_definitions(read_failure_test PRIVATE READ_FAULT_SHIM="$<TARGET_FILE:read_fault_shim>")
endif()
attendance_add_test(programs_test  LIBS attendance_core  NEEDS cli  WINDOWS whole)
attendance_add_test(windows_files_test  LIBS attendance_core  WINDOWS each
  LINUX no "the faults of Windows' own file layer: read-only and unshared logs, devices, the lock between handles")

# The reports and the summary.
attendance_add_test(module_report_test  LIBS attendance_core  WINDOWS whole)
attendance_add_test(student_report_test  LIBS attendance_core  WINDOWS whole)
attendance_add_test(spreadsheet_test  LIBS attendance_core  WINDOWS each)
if(NOT WIN32)
  # A run that asks for the spreadsheet tests must fail, not skip, when LibreOffice is missing.
  add_test(NAME spreadsheet_required_without_libreoffice
    COMMAND ${CMAKE_COMMAND} -E env PATH=/nonexistent ATTENDANCE_SPREADSHEET_TESTS=1 $<TARGET_FILE:spreadsheet_test>
    WORKING_DIRECTORY ${TEST_SCRATCH_DIR})
  set_tests_properties(spreadsheet_required_without_libreoffice PROPERTIES
    PASS_REGULAR_EXPRESSION "LibreOffice is required for this run.*FAILED")
endif()
attendance_add_test(summary_test  LIBS attendance_core  NEEDS sample_data  WINDOWS each)
# Under wine attendance-cli runs as a program through cmd.exe.
attendance_add_test(summary_cli_test  LIBS attendance_core  NEEDS cli  WINDOWS each)
attendance_add_test(summary_period_test  LIBS attendance_core  WINDOWS each)
attendance_add_test(register_test  LIBS attendance_core  WINDOWS each)
attendance_add_test(register_cli_test  LIBS attendance_core  NEEDS cli  WINDOWS no "it reads the workbooks with unzip")
attendance_add_test(summary_spreadsheet_test  LIBS attendance_core  NEEDS cli
  WINDOWS no "it opens the workbook in LibreOffice")
attendance_add_test(lesson_totals_test  LIBS attendance_core  WINDOWS each)
attendance_add_test(lessons_cli_test  LIBS attendance_core  NEEDS cli  WINDOWS each)
attendance_add_test(summary_workbook_test  LIBS attendance_core  NEEDS cli
  WINDOWS no "it reads the workbook's parts with unzip")
attendance_add_test(workbook_file_test  LIBS attendance_workbook  WINDOWS each)

# The command line.
attendance_add_test(class_prep_cli_test  LIBS attendance_core JPEG::JPEG PNG::PNG  NEEDS cli  WINDOWS each)
attendance_add_test(command_line_test  LIBS attendance_core  WINDOWS each)
target_sources(command_line_test PRIVATE src/cli/command_line.cpp)
attendance_add_test(cli_test  LIBS attendance_ui  NEEDS cli sample_data sample_photos  WINDOWS whole)

# The window.
attendance_add_test(selection_test  LIBS attendance_ui  WINDOWS each)
# Under wine the layout cases share one process (some 13 seconds instead of 4 a case); closing the
# window ends FLTK's event loop, which hangs that process under wine after the other cases, and the
# thousand-character case types into fields an earlier case has filled, so each of these runs alone.
attendance_add_test(main_window_test  LIBS attendance_ui  NEEDS display
  WINDOWS runs layout=-MainWindowClose.*:MainWindow.ThousandCharacterTextsAreHeldWhole
    long_texts=MainWindow.ThousandCharacterTextsAreHeldWhole close=MainWindowClose.*)
# The scale for the screen and the zoom keys: each case of the window in a process of its own, whose
# display FLTK opens once.
attendance_add_test(screen_scale_test  LIBS attendance_ui  NEEDS display
  WINDOWS runs fit=Screens/FittingScale.* shrink=ScreenScale.Shrinks* zoom=ScreenScale.Zoom*)
attendance_add_test(report_gui_test  LIBS attendance_ui  NEEDS display  WINDOWS whole)
attendance_add_test(roll_call_gui_test  LIBS attendance_ui  NEEDS display  WINDOWS whole)
# A roll call of 5000 students: about two minutes under wine.
attendance_add_test(soak_test  LIBS attendance_ui  NEEDS display  WINDOWS whole)
# Under wine its rows with links and named pipes in the class folder skip, but for the byte-order mark.
attendance_add_test(shared_folder_test  LIBS attendance_ui  NEEDS display cli  WINDOWS whole)
attendance_add_test(hostile_files_test  LIBS attendance_ui  NEEDS display cli
  WINDOWS no "bind mounts, /dev/full and 50 MB files against a watchdog")

# Attendance Tools, in-process: the window and each of its pages (tests/tools_fixture.h).
attendance_add_test(tools_window_test  LIBS attendance_tools_ui  NEEDS display  WINDOWS whole)
attendance_add_test(tools_register_test  LIBS attendance_tools_ui  NEEDS display cli  WINDOWS whole)
attendance_add_test(tools_photos_test  LIBS attendance_tools_ui JPEG::JPEG PNG::PNG  NEEDS display cli  WINDOWS whole)
attendance_add_test(tools_lessons_test  LIBS attendance_tools_ui  NEEDS display cli  WINDOWS whole)
attendance_add_test(tools_summary_test  LIBS attendance_tools_ui  NEEDS display cli  WINDOWS whole)
attendance_add_test(tools_roster_test  LIBS attendance_tools_ui  NEEDS display cli  WINDOWS whole)
attendance_add_test(tools_marks_test  LIBS attendance_tools_ui  NEEDS display cli  WINDOWS whole)
attendance_add_test(tools_class_test  LIBS attendance_tools_ui  NEEDS display cli  WINDOWS whole)
attendance_add_test(tools_text_table_test  LIBS attendance_tools_ui  NEEDS display  WINDOWS whole)

# The documents, the launcher and the Debian package.
attendance_script_test(roster_layout_docs  ON linux
  RUN tests/roster_layout_docs_test.sh ${CMAKE_SOURCE_DIR} $<TARGET_FILE:attendance-cli>)
# Every #include keeps to the layers of docs/architecture.md.
attendance_script_test(include_layers  ON linux  RUN tests/include_layers_test.sh ${CMAKE_SOURCE_DIR})
attendance_script_test(launcher  ON linux  RUN tests/launcher_test.sh ${CMAKE_SOURCE_DIR}/packaging/attendance-class)
# Makes the package and installs it into a scratch root: a few seconds, labelled slow. Not in a
# sanitizer build, whose programs need the sanitizer runtimes that no release package has.
if(NOT ATTENDANCE_SANITIZE)
  attendance_script_test(package  ON linux  RUN tests/package_test.sh ${CMAKE_BINARY_DIR}  TIMEOUT 300  LABELS slow)
endif()

# The real program driven from outside with xdotool (tests/e2e/).
foreach(e2e exit_paths reports roll_call durability roll_call_keys window_class continue_roll_call shared_folder
    empty_class)
  attendance_script_test(e2e.${e2e}  ON linux  RUN tests/e2e/${e2e}.sh $<TARGET_FILE:attendance>
    NEEDS display  TIMEOUT 300)
endforeach()

# Attendance Tools through the real program, each page's whole path, with a screenshot of it; a mark
# corrected on the Marks page while the roll-call window appends.
attendance_script_test(e2e.tools_marks  ON linux
  RUN tests/e2e/tools_marks.sh $<TARGET_FILE:attendance-tools> $<TARGET_FILE:attendance> ${CMAKE_BINARY_DIR}/screenshots
  NEEDS display  TIMEOUT 300)
attendance_script_test(e2e.tools_photos  ON linux
  RUN tests/e2e/tools_photos.sh $<TARGET_FILE:attendance-tools> ${CMAKE_BINARY_DIR}/screenshots
    ${CMAKE_SOURCE_DIR}/data/sample ${SAMPLE_PHOTOS_DIR}
  NEEDS display  TIMEOUT 300)
attendance_script_test(e2e.tools_lessons  ON linux
  RUN tests/e2e/tools_lessons.sh $<TARGET_FILE:attendance-tools> ${CMAKE_BINARY_DIR}/screenshots
  NEEDS display  TIMEOUT 300)
attendance_script_test(e2e.tools_summary  ON linux
  RUN tests/e2e/tools_summary.sh $<TARGET_FILE:attendance-tools> ${CMAKE_BINARY_DIR}/screenshots
  NEEDS display  TIMEOUT 300)
attendance_script_test(e2e.tools_roster  ON linux
  RUN tests/e2e/tools_roster.sh $<TARGET_FILE:attendance-tools> ${CMAKE_BINARY_DIR}/screenshots
  NEEDS display  TIMEOUT 300)
attendance_script_test(e2e.tools_register  ON linux
  RUN tests/e2e/tools_register.sh $<TARGET_FILE:attendance-tools> ${CMAKE_BINARY_DIR}/screenshots
  NEEDS display  TIMEOUT 300)
attendance_script_test(e2e.tools_class  ON linux
  RUN tests/e2e/tools_class.sh $<TARGET_FILE:attendance-tools> ${CMAKE_BINARY_DIR}/screenshots  NEEDS display  TIMEOUT 300)
# F2 in the real roll-call window opens Attendance Tools on its folder; the roll call goes on.
attendance_script_test(e2e.tools_from_roll_call  ON linux
  RUN tests/e2e/tools_from_roll_call.sh $<TARGET_FILE:attendance> ${CMAKE_BINARY_DIR}/screenshots
  NEEDS display  TIMEOUT 300)

# The real program on X servers of the test's own: 3840x2160 at scale 2, 1280x720 where the layout
# shrinks to fit, the zoom kept from one start to the next.
attendance_script_test(e2e.screen_scale  ON linux
  RUN tests/e2e/screen_scale.sh $<TARGET_FILE:attendance> ${CMAKE_SOURCE_DIR}/data/sample  TIMEOUT 300)

# The benchmarks on tiny inputs, so that they never rot; the full runs are ./scripts/bench-photos
# (100 phone photos through attendance-cli photos) and ./scripts/bench.
attendance_script_test(photo_bench_smoke  ON linux  RUN scripts/bench-photos ${CMAKE_BINARY_DIR} 2 20  TIMEOUT 60)
attendance_script_test(bench_smoke  ON linux  RUN tests/bench_smoke.sh ${CMAKE_BINARY_DIR}  TIMEOUT 120)

# The Windows programs themselves (tests/windows/): the DLLs they import and the resources they carry;
# a roll call and both reports under wine, byte for byte the files of the Linux program from the same
# presses; the setup and the .zip, installed silently (a minute or so, labelled slow; wineserver -w
# waits for every wine process, so nothing else runs meanwhile).
attendance_script_test(windows.programs  ON windows
  RUN tests/windows/programs_test.sh $<TARGET_FILE:attendance> $<TARGET_FILE:attendance-cli>
    $<TARGET_FILE:attendance-tools>)
attendance_script_test(windows.e2e_same_files  ON windows
  RUN tests/windows/e2e_same_files.sh ${LINUX_BUILD_DIR}/attendance $<TARGET_FILE:attendance> ${WINE_RUN}
    ${CMAKE_SOURCE_DIR}/data/sample ${LINUX_BUILD_DIR}/sample-photos
  NEEDS display  TIMEOUT 300)
# Attendance Tools under wine, started as its Start-menu entry starts it, with a folder, and by F2 in
# the roll-call window during a roll call.
attendance_script_test(windows.tools_window  ON windows
  RUN tests/windows/tools_window.sh ${WINE_RUN} $<TARGET_FILE:attendance-tools> $<TARGET_FILE:attendance>
    ${CMAKE_SOURCE_DIR}/data/sample ${CMAKE_BINARY_DIR}/screenshots
  NEEDS display  TIMEOUT 300)
# The same screens under wine (scale 2 from FLTK_SCALING_FACTOR there); it stops the prefix's wine
# processes between screens, so nothing else runs meanwhile.
attendance_script_test(windows.screen_scale  ON windows
  RUN tests/e2e/screen_scale.sh ${WINE_RUN} ${CMAKE_SOURCE_DIR}/data/sample - $<TARGET_FILE:attendance>
  NEEDS alone  TIMEOUT 300)
attendance_script_test(windows.install  ON windows  RUN tests/windows/install_test.sh ${CMAKE_BINARY_DIR} ${WINE_RUN}
  NEEDS alone  TIMEOUT 600  LABELS slow)
