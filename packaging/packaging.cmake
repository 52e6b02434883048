# Installing both programs like a desktop program (menu entry, icon, man pages), and the Debian package.
include(GNUInstallDirs)

install(TARGETS attendance attendance-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS ${CMAKE_CURRENT_LIST_DIR}/attendance-class DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/attendance.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/attendance.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Man pages, compressed at build time as Debian keeps them.
set(manPages attendance.1 attendance-cli.1)
set(compressedManPages)
foreach(page IN LISTS manPages)
  set(compressed ${CMAKE_BINARY_DIR}/man/${page}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/docs/man/${page} ${CMAKE_BINARY_DIR}/man/${page}
    COMMAND gzip -9nf ${CMAKE_BINARY_DIR}/man/${page}
    DEPENDS ${CMAKE_SOURCE_DIR}/docs/man/${page}
    COMMENT "Compressing the man page ${page}")
  list(APPEND compressedManPages ${compressed})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${compressedManPages})
install(FILES ${compressedManPages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME attendance)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "take the attendance of a class and write attendance reports")
set(CPACK_PACKAGE_DESCRIPTION "A full-screen FLTK window with which a lecturer calls the roll of a \
class, student by student with name, ID and photo, and writes module and student attendance reports \
that a spreadsheet opens. attendance-cli checks a class folder for data that keeps students or marks \
out of the roll call and the reports, and writes the same reports without the window.")
set(CPACK_PACKAGE_CONTACT "Attendance developers <attendance@localhost>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_STRIP_FILES ON)
# The packages of the libraries the programs link: the FLTK runtime libraries, never the -dev package.
# dpkg-shlibdeps (from dpkg-dev) finds them with their least versions; without it they are named here.
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libfltk1.3, libfltk-images1.3, libxlsxwriter4, libc6, libstdc++6, libgcc-s1")
endif()
include(CPack)
