# SPDX-License-Identifier: MIT
# cmake -DNM=<nm> -DFILE=<binary> -DSYMBOLS=<a,b> [-DONLY=ON] -P exported_symbols.cmake
# Fails unless every function in SYMBOLS is in FILE's dynamic symbol table, defined
# there; with ONLY, unless no other function is.
cmake_minimum_required(VERSION 3.25)
string(REPLACE "," ";" SYMBOLS "${SYMBOLS}")
execute_process(COMMAND "${NM}" -D --defined-only "${FILE}"
                OUTPUT_VARIABLE table RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} could not read ${FILE}")
endif()

string(REGEX MATCHALL "[^\n]+" lines "${table}")
set(functions "")
foreach(line IN LISTS lines)
  if(line MATCHES "^[0-9a-fA-F]* *[TWi] ([^ @]+)")
    list(APPEND functions "${CMAKE_MATCH_1}")
  endif()
endforeach()

foreach(symbol IN LISTS SYMBOLS)
  if(NOT symbol IN_LIST functions)
    message(FATAL_ERROR "${FILE} does not export the function ${symbol}")
  endif()
endforeach()
if(ONLY)
  list(REMOVE_ITEM functions ${SYMBOLS})
  if(functions)
    message(FATAL_ERROR "${FILE} also exports ${functions}")
  endif()
endif()
