# What `cmake --install` puts on a machine: the library with its header, a
# CMake package and (on Linux) a pkg-config file for hosts that build
# against it, and kelvoran-inventory with its manual. The Debian packages
# (debian/) are made from these same rules.
include(CMakePackageConfigHelpers)

# The pkg-config module's name.
set(KELVORAN_PACKAGE_NAME kelvoran)

# Debian's dynamic linker searches the multiarch folder under /usr and under
# /usr/local alike, so the library goes there whatever the prefix. This is a
# default: a tree whose cache already holds the folder keeps it.
if(CMAKE_LIBRARY_ARCHITECTURE AND NOT DEFINED CACHE{CMAKE_INSTALL_LIBDIR})
  set(CMAKE_INSTALL_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE} CACHE PATH "Object code libraries (LIBDIR)")
endif()
include(GNUInstallDirs)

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
  # A component of its own, so that the zip holds one README beside the
  # folders of its architectures.
  install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION . COMPONENT readme)
  return()
endif()

# The pkg-config file names the prefix it is installed to, written when it
# is installed (`cmake --install --prefix` chooses it then), so that
# pkg-config can filter the system's own folders out of the flags: from
# /usr it gives -lkelvoran alone. A tree moved after installing is used with
# `pkg-config --define-variable=prefix=<new prefix>`.
set(KELVORAN_PC_FILE ${PROJECT_BINARY_DIR}/packaging/install/${KELVORAN_PACKAGE_NAME}.pc)
install(CODE "block()
  set(KELVORAN_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
  set(CMAKE_INSTALL_LIBDIR \"${CMAKE_INSTALL_LIBDIR}\")
  set(CMAKE_INSTALL_INCLUDEDIR \"${CMAKE_INSTALL_INCLUDEDIR}\")
  set(PROJECT_VERSION \"${PROJECT_VERSION}\")
  configure_file(\"${PROJECT_SOURCE_DIR}/packaging/kelvoran.pc.in\" \"${KELVORAN_PC_FILE}\" @ONLY)
endblock()")
install(FILES ${KELVORAN_PC_FILE} DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The manual is installed compressed, as man expects; -n keeps the file free
# of time stamps, so builds are repeatable.
set(KELVORAN_INVENTORY_MANUAL ${PROJECT_SOURCE_DIR}/tools/inventory/kelvoran-inventory.1)
# Its section is the file name's extension, as man's folders expect.
get_filename_component(manual_name ${KELVORAN_INVENTORY_MANUAL} NAME)
string(REGEX REPLACE ".*\\." "" manual_section ${manual_name})
set(manual_compressed ${PROJECT_BINARY_DIR}/packaging/${manual_name}.gz)
add_custom_command(OUTPUT ${manual_compressed}
  COMMAND sh -c "gzip -9n <\"$0\" >\"$1\"" ${KELVORAN_INVENTORY_MANUAL} ${manual_compressed}
  DEPENDS ${KELVORAN_INVENTORY_MANUAL}
  COMMENT "Compressing ${manual_name}" VERBATIM)
add_custom_target(kelvoran_compressed_manual ALL DEPENDS ${manual_compressed})
install(FILES ${manual_compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${manual_section})

# The Prometheus rules for the inventory the service writes, for a
# Prometheus server's rule_files.
install(FILES ${PROJECT_SOURCE_DIR}/tools/inventory/kelvoran-inventory.rules.yml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/kelvoran-inventory)
