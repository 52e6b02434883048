# The Windows build (cross-compiled with cmake/mingw-w64.cmake): FLTK 1.4.5 built for Windows by
# scripts/build-fltk (CMakeLists.txt), and programs linked statically, so that they import no DLL but
# Windows' own.
enable_language(RC)

# libxlsxwriter for the summary's workbook, built against FLTK's zlib by scripts/build-xlsxwriter-windows.
set(XLSXWRITER_WINDOWS_DIR "${CMAKE_SOURCE_DIR}/build-windows/xlsxwriter/install" CACHE PATH
  "libxlsxwriter 1.1.4 built for Windows by scripts/build-xlsxwriter-windows")
if(NOT EXISTS "${XLSXWRITER_WINDOWS_DIR}/lib/libxlsxwriter.a")
  message(FATAL_ERROR "No libxlsxwriter for Windows in ${XLSXWRITER_WINDOWS_DIR}: run scripts/build-xlsxwriter-windows")
endif()

# libcsv for roster import: one C file, compiled here from the vendored release after its SHA-256 is checked.
enable_language(C)
set(LIBCSV_SOURCE "${CMAKE_SOURCE_DIR}/../shared/vendor/libcsv-3.0.3.tar.gz" CACHE FILEPATH
  "libcsv 3.0.3's release tarball")
if(NOT EXISTS "${LIBCSV_SOURCE}" AND EXISTS "${CMAKE_SOURCE_DIR}/../../shared/vendor/libcsv-3.0.3.tar.gz")
  set(LIBCSV_SOURCE "${CMAKE_SOURCE_DIR}/../../shared/vendor/libcsv-3.0.3.tar.gz" CACHE FILEPATH
    "libcsv 3.0.3's release tarball" FORCE)
endif()
if(NOT EXISTS "${LIBCSV_SOURCE}")
  message(FATAL_ERROR "libcsv source not found: ${LIBCSV_SOURCE} (set LIBCSV_SOURCE to its path)")
endif()
file(SHA256 "${LIBCSV_SOURCE}" LIBCSV_SHA256)
if(NOT LIBCSV_SHA256 STREQUAL "051579478ac278d0b5cab3d717e650f5830e4f0c76dc88466df7a479be7cf98f")
  message(FATAL_ERROR "${LIBCSV_SOURCE}: SHA-256 is ${LIBCSV_SHA256}, not that of libcsv 3.0.3")
endif()
set(LIBCSV_DIR "${CMAKE_BINARY_DIR}/libcsv-3.0.3")
if(NOT EXISTS "${LIBCSV_DIR}/libcsv.c")
  file(ARCHIVE_EXTRACT INPUT "${LIBCSV_SOURCE}" DESTINATION "${CMAKE_BINARY_DIR}")
endif()
add_library(attendance_csv STATIC "${LIBCSV_DIR}/libcsv.c")
target_include_directories(attendance_csv SYSTEM PUBLIC "${LIBCSV_DIR}")
target_compile_options(attendance_csv PRIVATE -w)

# UNICODE makes every Windows call the wide-character one; the program converts UTF-8 at the seam.
# FLTK's headers tell Windows by WIN32, which the compiler leaves undefined in strict C++17.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX WIN32)
add_link_options(-static -static-libgcc -static-libstdc++)

# GoogleTest, built from Debian's sources with the same compiler.
if(ATTENDANCE_BUILD_TESTS)
  set(GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest's sources")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(${GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  add_library(GTest::gtest ALIAS gtest)
  add_library(GTest::gtest_main ALIAS gtest_main)
endif()

# Puts the version information and the program's icon into the resources of target's .exe, and the
# application manifest made from the template given after the description, named for target (1 is
# the manifest Windows reads at start, 24 its type).
function(windows_resources target description)
  set(RC_FILE_NAME ${target}.exe)
  set(RC_MANIFEST "")
  if(ARGC GREATER 2)
    set(RC_PROGRAM ${target})
    set(manifest ${CMAKE_BINARY_DIR}/${target}.manifest)
    configure_file(${ARGV2} ${manifest} @ONLY)
    set(RC_MANIFEST "1 24 \"${manifest}\"")
    set_property(SOURCE ${CMAKE_BINARY_DIR}/${target}.rc APPEND PROPERTY OBJECT_DEPENDS ${manifest})
  endif()
  set(RC_DESCRIPTION "${description}")
  set(RC_ICON "${CMAKE_SOURCE_DIR}/packaging/attendance.ico")
  configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/version.rc.in ${CMAKE_BINARY_DIR}/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/${target}.rc)
endfunction()
