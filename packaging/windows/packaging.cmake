# What a Windows user downloads: an NSIS setup (both programs, a Start-menu entry and a desktop
# shortcut that start the program in Documents\Attendance, an uninstaller) and a .zip of the programs.
install(TARGETS attendance attendance-cli RUNTIME DESTINATION bin)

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
  SetOutPath '$INSTDIR'
")
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "
  SetShellVarContext current
  Delete '$DESKTOP\\\\Attendance.lnk'
  Delete '$SMPROGRAMS\\\\Attendance\\\\Attendance.lnk'
  RMDir '$SMPROGRAMS\\\\Attendance'
")
include(CPack)
