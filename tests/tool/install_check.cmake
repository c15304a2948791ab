# Installs the runtime and tools components of the build in BUILD_DIR under
# PREFIX and checks that xmlevents and its manual page arrive and that the
# installed program runs against the installed library.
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

foreach(file "${BINDIR}/xmlevents" "${MANDIR}/man1/xmlevents.1")
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "${file} is not installed")
  endif()
endforeach()

execute_process(COMMAND "${PREFIX}/${BINDIR}/xmlevents" --version
  RESULT_VARIABLE status OUTPUT_VARIABLE version ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT version MATCHES "^libdvexpxml +[0-9]+(\\.[0-9]+)+ ")
  message(FATAL_ERROR "installed xmlevents --version: status ${status}, '${version}' ${errors}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
