# SPDX-License-Identifier: MIT
# The platforms this project builds on, said once: a POSIX system, compiled
# with GCC or Clang. The sources use POSIX interfaces (fork, pipes, dlopen),
# the build the two compilers' options and their ELF linkers'
# (symbol visibility, --dynamic-list); anywhere else configuring stops here
# with this message instead of failing half-way through the build.
if(NOT UNIX)
  message(FATAL_ERROR
    "dvexpxml builds on POSIX systems only (with GCC or Clang), not on ${CMAKE_SYSTEM_NAME}")
endif()
foreach(lang IN ITEMS C CXX)
  if(NOT CMAKE_${lang}_COMPILER_ID MATCHES "^(GNU|Clang|AppleClang)$")
    message(FATAL_ERROR
      "dvexpxml builds with GCC or Clang only; the ${lang} compiler "
      "${CMAKE_${lang}_COMPILER} is ${CMAKE_${lang}_COMPILER_ID}. "
      "Configure a fresh build directory with CC=gcc CXX=g++ or CC=clang CXX=clang++.")
  endif()
endforeach()
