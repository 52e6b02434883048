# Installing the programs like desktop programs (menu entries, icon, man pages), and the Debian package.
include(GNUInstallDirs)

install(TARGETS attendance attendance-tools attendance-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS ${CMAKE_CURRENT_LIST_DIR}/attendance-class DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/attendance.desktop ${CMAKE_CURRENT_LIST_DIR}/attendance-tools.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/attendance.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Man pages, compressed at build time as Debian keeps them.
set(manPages attendance.1 attendance-tools.1 attendance-cli.1)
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
# attendance.1 describes the launcher too: its page is a link to that one.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/man)
file(CREATE_LINK attendance.1.gz ${CMAKE_BINARY_DIR}/man/attendance-class.1.gz SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/man/attendance-class.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The package's copyright notice and its changelog, compressed as Debian keeps changelogs.
set(packageChangelog ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${packageChangelog}
  COMMAND gzip -9nc ${CMAKE_CURRENT_LIST_DIR}/changelog > ${packageChangelog}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/changelog
  COMMENT "Compressing the package's changelog")
add_custom_target(package_changelog ALL DEPENDS ${packageChangelog})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${packageChangelog} DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME attendance)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "take the attendance of a class and write attendance reports")
# Lines of at most 80 characters, as Debian's package descriptions keep them.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "A full-screen FLTK window with which a lecturer calls the roll of a class,\n"
  "student by student with name, ID and photo, and writes module and student\n"
  "attendance reports that a spreadsheet opens. Attendance Tools, a second\n"
  "window, imports the roster and the photos, checks the class folder, sets the\n"
  "lessons held, corrects marks and shows the summary and its workbook.\n"
  "attendance-cli does the same from a terminal.")
set(CPACK_PACKAGE_CONTACT "Attendance developers <attendance@example.org>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_STRIP_FILES ON)
# The packages of the libraries the programs link, never a -dev package. FLTK 1.4.5 is linked in
# statically; the X11, Wayland, Pango and Cairo libraries it calls are Debian's. dpkg-shlibdeps (from
# dpkg-dev) finds them with their least versions; without it they are named here.
# Liberation Sans, the Arial-metric face the window's labels are measured for, is named either way.
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, libx11-6, libxext6, libxinerama1, libxfixes3, libxcursor1, libxrender1, libxft2, libsm6, libice6, libfontconfig1, libfreetype6, libpango-1.0-0, libpangocairo-1.0-0, libpangoxft-1.0-0, libpangoft2-1.0-0, libcairo2, libglib2.0-0, libharfbuzz0b, libwayland-client0, libwayland-cursor0, libxkbcommon0, libdbus-1-3, libxlsxwriter4, libcsv3, libjpeg62-turbo, libpng16-16, libc6, libstdc++6, libgcc-s1")
endif()
include(CPack)
