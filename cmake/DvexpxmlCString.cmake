# SPDX-License-Identifier: MIT
include_guard(GLOBAL)

# dvexpxml_c_string(<out-var> <text>)
# <text> as the body of a C string literal: backslashes and double quotes escaped.
function(dvexpxml_c_string out_var text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  set(${out_var} "${text}" PARENT_SCOPE)
endfunction()
