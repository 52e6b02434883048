# The Windows build (cross-compiled with cmake/mingw-w64.cmake): FLTK 1.3.8 from the static libraries
enable_language(RC)
# that scripts/build-fltk-windows makes, and programs linked statically, so that they import no DLL
# but Windows' own.
set(FLTK_WINDOWS_DIR "${CMAKE_SOURCE_DIR}/build-windows/fltk/install" CACHE PATH
  "FLTK 1.3.8 built for Windows by scripts/build-fltk-windows")
if(NOT EXISTS "${FLTK_WINDOWS_DIR}/lib/libfltk.a")
  message(FATAL_ERROR "No FLTK for Windows in ${FLTK_WINDOWS_DIR}: run scripts/build-fltk-windows")
endif()

# FLTK's image library needs the PNG, JPEG and zlib libraries bundled with it; FLTK itself needs these
# Windows libraries.
set(FLTK_INCLUDE_DIR "${FLTK_WINDOWS_DIR}/include" CACHE PATH "" FORCE)
set(FLTK_IMAGES_LIBRARY
  "${FLTK_WINDOWS_DIR}/lib/libfltk_images.a;${FLTK_WINDOWS_DIR}/lib/libfltk_png.a;${FLTK_WINDOWS_DIR}/lib/libfltk_jpeg.a;${FLTK_WINDOWS_DIR}/lib/libfltk_z.a"
  CACHE STRING "" FORCE)
set(FLTK_LIBRARY
  "${FLTK_WINDOWS_DIR}/lib/libfltk.a;ole32;uuid;comctl32;gdi32;ws2_32;winspool;comdlg32"
  CACHE STRING "" FORCE)

# UNICODE makes every Windows call the wide-character one; the program converts UTF-8 at the seam.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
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

# Puts the version information and the program's icon into the resources of target's .exe.
function(windows_resources target description)
  set(RC_FILE_NAME ${target}.exe)
  set(RC_DESCRIPTION "${description}")
  set(RC_ICON "${CMAKE_SOURCE_DIR}/packaging/attendance.ico")
  configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/version.rc.in ${CMAKE_BINARY_DIR}/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/${target}.rc)
endfunction()

# FLTK's headers are not ours to keep warning-free (they warn about callback casts under mingw-w64).
include_directories(SYSTEM ${FLTK_INCLUDE_DIR})
