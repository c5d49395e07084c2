# Packages made by CPack from the install rules: a Debian package on Linux,
# a zip on Windows. `cpack` in a built tree writes them to <tree>/packages.
set(CPACK_PACKAGE_NAME ${KELVORAN_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR "Kelvoran maintainers")
set(CPACK_PACKAGE_CONTACT "${KELVORAN_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "inventory of the machine a host program runs on")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)
set(CPACK_VERBATIM_VARIABLES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win32)
  # Also the zip's top folder. Kept apart, as including CPack changes
  # CPACK_PACKAGE_FILE_NAME while it writes the source package's settings.
  set(KELVORAN_ZIP_NAME Kelvoran-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME})
  set(CPACK_PACKAGE_FILE_NAME ${KELVORAN_ZIP_NAME})
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(CPACK_DEBIAN_FILE_NAME
    ${KELVORAN_PACKAGE_NAME}_${PROJECT_VERSION}_${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}.deb)
  set(CPACK_DEBIAN_PACKAGE_SECTION libs)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # The extended description; CPack puts the summary above it as synopsis.
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "libkelvoran.so.1 answers nine functions, each asking the system for one
kind of fact at the moment of the call: network adapters, physical drives
with their model and serial numbers, the processor, memory, the computer
and user names and the host's IPv4 address.
.
The package holds the library, its header, a CMake package and a
pkg-config file for programs that build against it, and kelvoran-inventory,
which prints the whole inventory.")
  # Dependencies are those of the binaries, as dpkg-shlibdeps finds them;
  # the shlibs file lets packages built against this one depend on it.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
  set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/triggers)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
endif()

include(CPack)
