# What a Windows user downloads: an NSIS setup (the three programs; Start-menu entries for the roll
# call and Attendance Tools and a desktop shortcut for the roll call, all starting in
# Documents\Attendance; an uninstaller) and a .zip of the programs.
install(TARGETS attendance attendance-tools attendance-cli RUNTIME DESTINATION bin)

# The licences beside the programs: the program's own (MIT), the notices of the libraries linked into the
# programs, their full licence texts from the sources the build used, and libcsv's source (LGPL 2.1).
# The program's licence gets CR LF line breaks, as the notices have.
set(windowsLicence ${CMAKE_BINARY_DIR}/LICENSE.txt)
file(READ ${CMAKE_SOURCE_DIR}/LICENSE licenceText)
string(REPLACE "\r\n" "\n" licenceText "${licenceText}")
string(REPLACE "\n" "\r\n" licenceText "${licenceText}")
file(WRITE ${windowsLicence} "${licenceText}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)
install(FILES ${windowsLicence} DESTINATION .)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/third-party-notices.txt DESTINATION . RENAME THIRD-PARTY-NOTICES.txt)
install(FILES ${FLTK_BUILD_DIR}/src/COPYING DESTINATION licences RENAME FLTK.txt)
install(FILES ${LIBCSV_DIR}/COPYING DESTINATION licences RENAME libcsv.txt)
install(FILES ${XLSXWRITER_WINDOWS_DIR}/../src/License.txt DESTINATION licences RENAME libxlsxwriter.txt)
install(FILES ${FLTK_BUILD_DIR}/src/png/LICENSE DESTINATION licences RENAME libpng.txt)
install(FILES ${FLTK_BUILD_DIR}/src/jpeg/README DESTINATION licences RENAME libjpeg.txt)
# The mingw-w64 runtime's licences, as the Debian package of the toolchain lists them.
set(MINGW_RUNTIME_COPYRIGHT /usr/share/doc/mingw-w64-x86-64-dev/copyright CACHE FILEPATH
  "The licences of the mingw-w64 runtime the programs are linked with")
install(FILES ${MINGW_RUNTIME_COPYRIGHT} DESTINATION licences RENAME mingw-w64.txt)
install(FILES ${LIBCSV_SOURCE} DESTINATION source)

set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_PACKAGE_NAME attendance)
set(CPACK_PACKAGE_VENDOR "Attendance developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "take the attendance of a class and write attendance reports")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Attendance)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Attendance)
set(CPACK_STRIP_FILES ON)
# The setup and the .zip get their own names (attendance-VERSION-win64-setup.exe, attendance-VERSION-win64.zip).
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/package-names.cmake)

# A 64-bit setup for 64-bit programs, installing into the 64-bit Program Files.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
# The setup's licence page: the program's licence, then the libraries' notices.
set(licencePage ${CMAKE_BINARY_DIR}/licence-page.txt)
file(READ ${CMAKE_CURRENT_LIST_DIR}/third-party-notices.txt noticesText)
file(WRITE ${licencePage} "${licenceText}\r\n\r\n${noticesText}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/third-party-notices.txt)
set(CPACK_RESOURCE_FILE_LICENSE ${licencePage})
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_PACKAGE_NAME Attendance)
set(CPACK_NSIS_DISPLAY_NAME Attendance)
set(CPACK_NSIS_MUI_ICON ${CMAKE_SOURCE_DIR}/packaging/attendance.ico)
set(CPACK_NSIS_MUI_UNIICON ${CMAKE_SOURCE_DIR}/packaging/attendance.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME bin\\\\attendance.exe)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)

# The class folder is the user's Documents\Attendance: made when missing, with the how-to text put in
# only when no file of that name is there; the shortcuts start the program in it (SetOutPath sets
# a shortcut's working folder). The uninstaller takes the programs and the shortcuts away and leaves
# the class folder alone: the how-to text there may be the lecturer's own by then.
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "
  SetShellVarContext current
  CreateDirectory '$DOCUMENTS\\\\Attendance'
  SetOverwrite off
  File '/oname=$DOCUMENTS\\\\Attendance\\\\How to set up a class folder.txt' '${CMAKE_CURRENT_LIST_DIR}/class-folder-howto.txt'
  SetOverwrite on
  SetOutPath '$DOCUMENTS\\\\Attendance'
  CreateShortCut '$DESKTOP\\\\Attendance.lnk' '$INSTDIR\\\\bin\\\\attendance.exe'
  CreateDirectory '$SMPROGRAMS\\\\Attendance'
  CreateShortCut '$SMPROGRAMS\\\\Attendance\\\\Attendance.lnk' '$INSTDIR\\\\bin\\\\attendance.exe'
  CreateShortCut '$SMPROGRAMS\\\\Attendance\\\\Attendance Tools.lnk' '$INSTDIR\\\\bin\\\\attendance-tools.exe'
  SetOutPath '$INSTDIR'
")
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "
  SetShellVarContext current
  Delete '$DESKTOP\\\\Attendance.lnk'
  Delete '$SMPROGRAMS\\\\Attendance\\\\Attendance.lnk'
  Delete '$SMPROGRAMS\\\\Attendance\\\\Attendance Tools.lnk'
  RMDir '$SMPROGRAMS\\\\Attendance'
")
include(CPack)
