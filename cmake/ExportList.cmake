# The library's exports, read from the one list in the public headers. The
# module-definition file, the version script and the export checks all take
# their names from here.
set(KELVORAN_EXPORT_LIST_HEADER ${PROJECT_SOURCE_DIR}/include/kelvoran/export_list.h)

# Sets <out> to the export names in the order the list gives them, and
# configures again whenever the list changes.
function(kelvoran_read_export_names out)
  # Read whole: each entry's line ends in the macro's backslash, which in a
  # list of lines would escape the separator after it.
  file(READ ${KELVORAN_EXPORT_LIST_HEADER} header)
  string(REGEX MATCHALL "\n *X\\([A-Za-z_][A-Za-z0-9_]*, *[A-Za-z_][A-Za-z0-9_]*\\)" entries "${header}")
  set(names "")
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE "^\n *X\\(([A-Za-z_][A-Za-z0-9_]*),.*" "\\1" name "${entry}")
    list(APPEND names ${name})
  endforeach()
  if(names STREQUAL "")
    message(FATAL_ERROR "no export found in ${KELVORAN_EXPORT_LIST_HEADER}")
  endif()
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KELVORAN_EXPORT_LIST_HEADER})
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# A module-definition file that exports exactly the listed names.
function(kelvoran_write_module_definition file library)
  set(content "LIBRARY ${library}\nEXPORTS\n")
  foreach(name IN LISTS KELVORAN_EXPORT_NAMES)
    string(APPEND content "    ${name}\n")
  endforeach()
  file(CONFIGURE OUTPUT ${file} CONTENT "${content}" @ONLY)
endfunction()

# The version node every export carries. It follows the project's major
# version, as the SONAME does, so the two change together.
set(KELVORAN_VERSION_NODE KELVORAN_${PROJECT_VERSION_MAJOR})

# A linker version script that puts the listed names, global, in the
# library's version node and keeps every other symbol local.
function(kelvoran_write_version_script file)
  set(content "${KELVORAN_VERSION_NODE} {\n  global:\n")
  foreach(name IN LISTS KELVORAN_EXPORT_NAMES)
    string(APPEND content "    ${name};\n")
  endforeach()
  string(APPEND content "  local:\n    *;\n};\n")
  file(CONFIGURE OUTPUT ${file} CONTENT "${content}" @ONLY)
endfunction()
