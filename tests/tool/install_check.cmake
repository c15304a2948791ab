# SPDX-License-Identifier: MIT
# Installs the runtime and tools components of the build in BUILD_DIR under
# PREFIX and checks that xmlevents, xmlevdiff, xmlevmerge and their manual pages arrive
# and that the installed programs run against the installed library.
#   cmake -DBUILD_DIR=... -DPREFIX=... -DBINDIR=bin -DMANDIR=share/man -P install_check.cmake
file(REMOVE_RECURSE "${PREFIX}")
foreach(component runtime tools)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}" --component ${component}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "installing component ${component} failed:\n${output}")
  endif()
endforeach()

foreach(file "${BINDIR}/xmlevents" "${MANDIR}/man1/xmlevents.1"
             "${BINDIR}/xmlevdiff" "${MANDIR}/man1/xmlevdiff.1"
             "${BINDIR}/xmlevmerge" "${MANDIR}/man1/xmlevmerge.1")
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "${file} is not installed")
  endif()
endforeach()

foreach(program xmlevents xmlevdiff xmlevmerge)
  execute_process(COMMAND "${PREFIX}/${BINDIR}/${program}" --version
    RESULT_VARIABLE status OUTPUT_VARIABLE version ERROR_VARIABLE errors)
  if(NOT status EQUAL 0 OR NOT version MATCHES "^libdvexpxml +[0-9]+(\\.[0-9]+)+ ")
    message(FATAL_ERROR "installed ${program} --version: status ${status}, '${version}' ${errors}")
  endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
