# Read by cpack for each generator: the names of the Windows downloads.
if(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_PACKAGE_FILE_NAME "attendance-${CPACK_PACKAGE_VERSION}-win64-setup")
else()
  set(CPACK_PACKAGE_FILE_NAME "attendance-${CPACK_PACKAGE_VERSION}-win64")
endif()
