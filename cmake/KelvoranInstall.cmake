# What `cmake --install` puts on a machine: the library with its header, a
# CMake package and (on Linux) a pkg-config file for hosts that build
# against it, and kelvoran-inventory with its manual.
include(CMakePackageConfigHelpers)

# The name a distribution knows the project by: its package, its
# documentation folder and its pkg-config module.
set(KELVORAN_PACKAGE_NAME kelvoran)
set(KELVORAN_MAINTAINER "Kelvoran maintainers <maintainers@kelvoran.invalid>")

# Debian's dynamic linker searches the multiarch folder under /usr and under
# /usr/local alike, so the library goes there whatever the prefix. This is a
# default: a tree whose cache already holds the folder keeps it.
if(CMAKE_LIBRARY_ARCHITECTURE AND NOT DEFINED CACHE{CMAKE_INSTALL_LIBDIR})
  set(CMAKE_INSTALL_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE} CACHE PATH "Object code libraries (LIBDIR)")
endif()
include(GNUInstallDirs)
# Debian looks for the copyright and changelog in the package's own folder.
set(KELVORAN_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/${KELVORAN_PACKAGE_NAME})

# The SONAME follows the project's major version: libkelvoran.so.1 for the
# first ABI. Windows loads Kelvoran.dll by its plain name.
if(NOT WIN32)
  set_target_properties(kelvoran PROPERTIES
    VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
endif()
# Hosts see the library as Kelvoran::kelvoran on both systems.
set_target_properties(kelvoran PROPERTIES EXPORT_NAME kelvoran)

set(KELVORAN_CMAKE_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Kelvoran)

# On Windows the DLL goes to bin (RUNTIME) and its import library, written by
# the linker from the module-definition file, to lib (ARCHIVE).
install(TARGETS kelvoran EXPORT KelvoranTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/kelvoran/kelvoran.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kelvoran)

# Every path in the package files is relative to where they are installed,
# so a staged or unpacked copy works where it lies.
install(EXPORT KelvoranTargets NAMESPACE Kelvoran:: DESTINATION ${KELVORAN_CMAKE_PACKAGE_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/packaging/KelvoranConfig.cmake.in
  ${PROJECT_BINARY_DIR}/packaging/KelvoranConfig.cmake
  INSTALL_DESTINATION ${KELVORAN_CMAKE_PACKAGE_DIR})
# A new major version is a new ABI, as the SONAME says.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/packaging/KelvoranConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/packaging/KelvoranConfig.cmake
              ${PROJECT_BINARY_DIR}/packaging/KelvoranConfigVersion.cmake
  DESTINATION ${KELVORAN_CMAKE_PACKAGE_DIR})

install(TARGETS kelvoran-inventory RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

if(WIN32)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)
  return()
endif()

# pkg-config finds the prefix from the file's own folder.
file(RELATIVE_PATH KELVORAN_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" KELVORAN_PC_TO_PREFIX "${KELVORAN_PC_TO_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/packaging/kelvoran.pc.in
  ${PROJECT_BINARY_DIR}/packaging/${KELVORAN_PACKAGE_NAME}.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/${KELVORAN_PACKAGE_NAME}.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# Manual pages and changelogs are installed compressed, as man and Debian
# expect; -n keeps the archive free of time stamps, so builds are repeatable.
function(kelvoran_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND sh -c "gzip -9n <\"$0\" >\"$1\"" ${source} ${output}
    DEPENDS ${source}
    COMMENT "Compressing ${output}" VERBATIM)
endfunction()

# The tool's manual, kept beside its sources; installed when it is there.
set(KELVORAN_INVENTORY_MANUAL ${PROJECT_SOURCE_DIR}/tools/inventory/kelvoran-inventory.1)
set(KELVORAN_CHANGELOG ${PROJECT_BINARY_DIR}/packaging/changelog)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${KELVORAN_CHANGELOG} @ONLY)
kelvoran_gzip(${KELVORAN_CHANGELOG} ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
set(kelvoran_compressed ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
# Its section is the file name's extension, as man's folders expect.
get_filename_component(manual_name ${KELVORAN_INVENTORY_MANUAL} NAME)
string(REGEX REPLACE ".*\\." "" manual_section ${manual_name})
set(KELVORAN_INVENTORY_MANUAL_INSTALLED ${CMAKE_INSTALL_MANDIR}/man${manual_section}/${manual_name}.gz)
if(EXISTS ${KELVORAN_INVENTORY_MANUAL})
  kelvoran_gzip(${KELVORAN_INVENTORY_MANUAL} ${PROJECT_BINARY_DIR}/packaging/${manual_name}.gz)
  list(APPEND kelvoran_compressed ${PROJECT_BINARY_DIR}/packaging/${manual_name}.gz)
  install(FILES ${PROJECT_BINARY_DIR}/packaging/${manual_name}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${manual_section})
endif()
add_custom_target(kelvoran_compressed_docs ALL DEPENDS ${kelvoran_compressed})

configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${PROJECT_BINARY_DIR}/packaging/copyright @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/copyright ${PROJECT_BINARY_DIR}/packaging/changelog.gz
  DESTINATION ${KELVORAN_DOC_DIR})
