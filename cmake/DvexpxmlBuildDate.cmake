# SPDX-License-Identifier: MIT
# dvexpxml_build_date(<out-var>)
# The build date in the layout of asctime() without its line feed, e.g.
# "Sun Sep  9 01:46:40 2001" (day of month padded with a blank), in UTC.
# string(TIMESTAMP) takes the time from SOURCE_DATE_EPOCH when that is set,
# which makes the stamp reproducible.
function(dvexpxml_build_date out_var)
  string(TIMESTAMP stamp "%a %b %d %H:%M:%S %Y" UTC)
  string(REGEX REPLACE "^([A-Z][a-z][a-z] [A-Z][a-z][a-z]) 0" "\\1  " date "${stamp}")
  string(LENGTH "${date}" date_length)
  if(NOT date_length EQUAL 24)
    message(FATAL_ERROR "build date \"${date}\" is not 24 characters long")
  endif()
  set(${out_var} "${date}" PARENT_SCOPE)
endfunction()

# Run as a script (cmake -P DvexpxmlBuildDate.cmake), prints the date: the tests
# compare it with asctime().
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  dvexpxml_build_date(date)
  message("${date}")
endif()
