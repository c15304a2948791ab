# SPDX-License-Identifier: MIT
# The Debian packages README.md lists are exactly the ones build.sh installs
# (its DEPS array), so that the README's instructions and CI agree.
#   -DREADME=<README.md> -DBUILD_SCRIPT=<build.sh>

# The sorted words of the first group of <pattern> in <file>.
function(package_list file pattern out_var)
  file(READ "${file}" text)
  if(NOT text MATCHES "${pattern}")
    message(FATAL_ERROR "${file}: no package list matching '${pattern}'")
  endif()
  string(REGEX REPLACE "[ \t\n]+" ";" packages "${CMAKE_MATCH_1}")
  list(REMOVE_ITEM packages "")
  list(SORT packages)
  set(${out_var} "${packages}" PARENT_SCOPE)
endfunction()

package_list("${BUILD_SCRIPT}" "\nDEPS=\\(([^)]*)\\)" script_packages)
package_list("${README}" "### Debian packages needed\n\n    ([^\n]*)\n" readme_packages)
if(NOT script_packages STREQUAL readme_packages)
  message(FATAL_ERROR "build.sh installs '${script_packages}', README.md lists '${readme_packages}'")
endif()
