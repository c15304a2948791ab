# The Debian packages README.md lists are exactly the ones build.sh installs
# (its DEPS array), so that the README's instructions and CI agree.
#   -DREADME=<README.md> -DBUILD_SCRIPT=<build.sh>
file(READ "${BUILD_SCRIPT}" script)
if(NOT script MATCHES "\nDEPS=\\(([^)]*)\\)")
  message(FATAL_ERROR "${BUILD_SCRIPT}: no DEPS=(...) line")
endif()
string(REGEX REPLACE "[ \t\n]+" ";" script_packages "${CMAKE_MATCH_1}")
list(REMOVE_ITEM script_packages "")

file(READ "${README}" readme)
if(NOT readme MATCHES "### Debian packages needed\n\n    ([^\n]*)\n")
  message(FATAL_ERROR "${README}: no indented package list under '### Debian packages needed'")
endif()
string(REGEX REPLACE "[ \t]+" ";" readme_packages "${CMAKE_MATCH_1}")
list(REMOVE_ITEM readme_packages "")

list(SORT script_packages)
list(SORT readme_packages)
if(NOT script_packages STREQUAL readme_packages)
  message(FATAL_ERROR "build.sh installs '${script_packages}', README.md lists '${readme_packages}'")
endif()
