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
set(CPACK_SYSTEM_NAME win32)
# Also the zip's top folder. Kept apart, as including CPack changes
# CPACK_PACKAGE_FILE_NAME while it writes the source package's settings.
set(KELVORAN_ZIP_NAME Kelvoran-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME})
set(CPACK_PACKAGE_FILE_NAME ${KELVORAN_ZIP_NAME})

include(CPack)
