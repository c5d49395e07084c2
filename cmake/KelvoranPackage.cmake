# The Windows tree's zip, made by CPack from the install rules: `cpack` in
# a built tree writes it to <tree>/packages. The Linux packages are Debian's
# own, built by debhelper from debian/.
if(NOT WIN32)
  return()
endif()

set(CPACK_PACKAGE_NAME ${KELVORAN_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR "Kelvoran maintainers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "inventory of the machine a host program runs on")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_GENERATOR ZIP)
# The zip holds one folder for each architecture, named as Windows names it
# (x86, x64), each laid out as `cmake --install` lays out its tree, and the
# README beside them.
set(CPACK_SYSTEM_NAME windows)
set(KELVORAN_ZIP_WITH "" CACHE STRING
  "Other Windows build trees whose files the zip holds too, each as <architecture>=<built tree>")
set(KELVORAN_ZIP_ARCHITECTURES ${KELVORAN_WINDOWS_ARCH})
set(CPACK_INSTALL_CMAKE_PROJECTS
  ${PROJECT_BINARY_DIR} Kelvoran Unspecified /${KELVORAN_WINDOWS_ARCH}
  ${PROJECT_BINARY_DIR} Kelvoran readme /)
foreach(entry IN LISTS KELVORAN_ZIP_WITH)
  if(NOT entry MATCHES "^([A-Za-z0-9_]+)=(.+)$")
    message(FATAL_ERROR "KELVORAN_ZIP_WITH: \"${entry}\" is not <architecture>=<built tree>")
  endif()
  list(APPEND KELVORAN_ZIP_ARCHITECTURES ${CMAKE_MATCH_1})
  list(APPEND CPACK_INSTALL_CMAKE_PROJECTS ${CMAKE_MATCH_2} Kelvoran Unspecified /${CMAKE_MATCH_1})
endforeach()
# Also the zip's top folder. Kept apart, as including CPack changes
# CPACK_PACKAGE_FILE_NAME while it writes the source package's settings.
set(KELVORAN_ZIP_NAME Kelvoran-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME})
set(CPACK_PACKAGE_FILE_NAME ${KELVORAN_ZIP_NAME})

include(CPack)
