# SPDX-License-Identifier: MIT
# The version stamp compiled into every deliverable (its sources in version/).
include_guard(GLOBAL)
include(DvexpxmlBuildDate)
include(DvexpxmlCString)
include(DvexpxmlRunpath)

# One date for every deliverable of this build, taken when CMake configures it.
dvexpxml_build_date(_dvexpxml_build_date)
set_property(GLOBAL PROPERTY DVEXPXML_BUILD_DATE "${_dvexpxml_build_date}")

# dvexpxml_stamp_version(<target> COMPONENT <name> [COMMENT <text>])
# Compiles the version stamp into <target>: the functions <name>_print_verid
# and <name>_sprintf_verid, exported (from a program as well as a library),
# printing "<name> <release> (<date>)" (or with "<text>" in quotes before the
# date). The release is the project version, the date the configure time (or
# SOURCE_DATE_EPOCH). Links <target> to norvo, whose message calls the stamp
# uses, and gives it the RUNPATH of the private directory where the stand-in
# is installed.
# Links <target> to norvo. A shared library linked to the stand-in target
# would make CMake export that target with it (for the linker to find libnorvo
# behind the library); linked to the stand-in's file instead, the library's
# CMake package names no norvo target, and the linker finds libnorvo through
# the library's RUNPATH. Within this build (and a project that adds it as a
# subdirectory) that RUNPATH may name the installed directory
# (CMAKE_BUILD_WITH_INSTALL_RPATH): whatever links the library is told where
# the stand-in was built.
function(_dvexpxml_link_norvo target)
  get_target_property(target_type ${target} TYPE)
  get_target_property(norvo_type norvo TYPE)
  if(target_type STREQUAL "SHARED_LIBRARY" AND norvo_type STREQUAL "SHARED_LIBRARY")
    target_link_libraries(${target} PRIVATE "$<TARGET_FILE:norvo>")
    target_include_directories(${target} PRIVATE "$<TARGET_PROPERTY:norvo,INTERFACE_INCLUDE_DIRECTORIES>")
    add_dependencies(${target} norvo)
    target_link_options(${target} INTERFACE
      "$<BUILD_INTERFACE:LINKER:-rpath-link,$<TARGET_FILE_DIR:norvo>>")
  else()
    target_link_libraries(${target} PRIVATE norvo)
  endif()
endfunction()

function(dvexpxml_stamp_version target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "COMPONENT;COMMENT" "")
  if(NOT ARG_COMPONENT MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
    message(FATAL_ERROR "dvexpxml_stamp_version(${target}): COMPONENT must be a C identifier, not \"${ARG_COMPONENT}\"")
  endif()
  if(NOT dvexpxml_VERSION MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+$")
    message(FATAL_ERROR "the release number \"${dvexpxml_VERSION}\" must be four dot-separated numbers")
  endif()
  get_property(stamped TARGET ${target} PROPERTY DVEXPXML_VERID_COMPONENT SET)
  if(stamped)
    message(FATAL_ERROR "dvexpxml_stamp_version(${target}): the target already carries a stamp")
  endif()
  set_property(TARGET ${target} PROPERTY DVEXPXML_VERID_COMPONENT ${ARG_COMPONENT})

  set(VERID_TARGET ${target})
  set(VERID_SYMBOL ${ARG_COMPONENT})
  set(VERID_NAME ${ARG_COMPONENT})
  set(VERID_RELEASE ${dvexpxml_VERSION})
  dvexpxml_c_string(VERID_COMMENT "${ARG_COMMENT}")
  get_property(VERID_DATE GLOBAL PROPERTY DVEXPXML_BUILD_DATE)

  set(inputs_dir ${CMAKE_CURRENT_BINARY_DIR}/verid/${target})
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../version/version_inputs.h.in
                 ${inputs_dir}/version_inputs.h @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../version/version_id.cpp)
  target_include_directories(${target} PRIVATE ${inputs_dir})
  _dvexpxml_link_norvo(${target})
  dvexpxml_runpath(${target} PRIVATE)

  # A program keeps its symbols to itself unless told otherwise: list the two
  # stamp functions, and only them, in its dynamic symbol table.
  get_target_property(target_type ${target} TYPE)
  if(target_type STREQUAL "EXECUTABLE")
    set(exports ${inputs_dir}/exports.list)
    file(CONFIGURE OUTPUT ${exports}
         CONTENT "{\n  @VERID_SYMBOL@_print_verid;\n  @VERID_SYMBOL@_sprintf_verid;\n};\n" @ONLY)
    target_link_options(${target} PRIVATE "LINKER:--dynamic-list=${exports}")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${exports})
  endif()
endfunction()
