# SPDX-License-Identifier: MIT
# Warnings for every target of this project. CI makes them errors through
# CMAKE_COMPILE_WARNING_AS_ERROR (the presets ci and ci-debug).
function(dvexpxml_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
endfunction()
