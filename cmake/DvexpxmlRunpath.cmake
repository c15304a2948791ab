# SPDX-License-Identifier: MIT
# Where the installed programs and libraries look for this project's shared
# libraries. A binary gets a RUNPATH only for a directory the loader would not
# search by itself:
#
# dvexpxml_runpath(<target> [PRIVATE] [LIBRARY])
#   PRIVATE  the private directory of the stand-in libnorvo, for the binaries
#            that link it (dvexpxml_stamp_version() asks for it: libdvexpxml
#            and the launchers);
#   LIBRARY  libdvexpxml's directory, for programs that link the library,
#            unless that is a system directory (/usr/lib/<triplet> when the
#            prefix is /usr), where the loader finds it anyway.
# The paths start from $ORIGIN, so that an installed tree can be moved as a
# whole; with DVEXPXML_ABSOLUTE_RUNPATH (the Debian packages) they are the
# installed directories themselves. A host's own libnorvo
# (DVEXPXML_HOST_NORVO_LIBRARY) is the host's to find: no RUNPATH for it.
include_guard(GLOBAL)

# The directories a binary needs no RUNPATH for: the toolchain's and the
# platform's own library directories.
set(_dvexpxml_system_libdirs ${CMAKE_PLATFORM_IMPLICIT_LINK_DIRECTORIES}
    ${CMAKE_C_IMPLICIT_LINK_DIRECTORIES} ${CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES})

# <dir> (absolute) as a RUNPATH entry of a binary installed in <from_dir>.
function(_dvexpxml_runpath_entry out_var from_dir dir)
  if(DVEXPXML_ABSOLUTE_RUNPATH)
    set(${out_var} "${dir}" PARENT_SCOPE)
  else()
    file(RELATIVE_PATH relative "${from_dir}" "${dir}")
    set(${out_var} "$ORIGIN/${relative}" PARENT_SCOPE)
  endif()
endfunction()

function(dvexpxml_runpath target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "PRIVATE;LIBRARY" "" "")
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set(from_dir "${CMAKE_INSTALL_FULL_BINDIR}")
  else()
    set(from_dir "${CMAKE_INSTALL_FULL_LIBDIR}")
  endif()
  set(runpath "")
  if(ARG_PRIVATE AND TARGET norvo AND NOT DVEXPXML_HOST_NORVO_LIBRARY)
    _dvexpxml_runpath_entry(entry "${from_dir}" "${DVEXPXML_PRIVATE_FULL_LIBDIR}")
    list(APPEND runpath "${entry}")
  endif()
  if(ARG_LIBRARY AND NOT CMAKE_INSTALL_FULL_LIBDIR IN_LIST _dvexpxml_system_libdirs)
    _dvexpxml_runpath_entry(entry "${from_dir}" "${CMAKE_INSTALL_FULL_LIBDIR}")
    list(APPEND runpath "${entry}")
  endif()
  set_property(TARGET ${target} APPEND PROPERTY INSTALL_RPATH "${runpath}")
endfunction()
