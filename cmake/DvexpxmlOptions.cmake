# SPDX-License-Identifier: MIT
# Every option and setting of this build, in one place (-D<name>=<value>).

# What is built. Tests and examples by default only when this is the top-level project,
# not when it is pulled into another with add_subdirectory.
option(DVEXPXML_TESTS "Build the tests" ${PROJECT_IS_TOP_LEVEL})
option(DVEXPXML_TOOLS "Build the xmlevents, xmlevdiff and xmlevmerge tools" ON)
option(DVEXPXML_LAUNCHERS "Build the encoding launchers" ON)
option(DVEXPXML_EXAMPLES "Build the example owners" ${PROJECT_IS_TOP_LEVEL})
option(DVEXPXML_BENCH "Build the benchmarks (needs Google Benchmark, libxml2, pugixml)" OFF)
option(DVEXPXML_FUZZ "Build the libFuzzer harnesses (needs clang)" OFF)

# The Debian packages, built from debian/ and tested in a scratch root: it needs
# dpkg-dev, debhelper and lintian, so it runs only when asked for (./build.sh package).
option(DVEXPXML_PACKAGE_TESTS "Test the Debian packages (dpkg-buildpackage, lintian, dpkg --root)" OFF)

# RUNPATHs of the installed binaries (cmake/DvexpxmlRunpath.cmake): paths from
# $ORIGIN by default, so that an installed tree can move; the installed
# directories themselves for a distribution package (debian/rules).
option(DVEXPXML_ABSOLUTE_RUNPATH "RUNPATHs name the installed directories, not paths from $ORIGIN" OFF)

# Build the library as for an expat without XML_SetReparseDeferralEnabled, to
# prove that path where no such engine is at hand (./build.sh other-expat).
option(DVEXPXML_ASSUME_NO_REPARSE_DEFERRAL "Build as for an expat without reparse deferral" OFF)

# With DVEXPXML_FUZZ: how long each harness's replay test runs.
set(DVEXPXML_FUZZ_RUNS 2000 CACHE STRING "Executions per harness in the fuzz replay tests")

# The host's own libnorvo, for a packager, instead of the stand-in built in norvo/.
set(DVEXPXML_HOST_NORVO_LIBRARY "" CACHE FILEPATH
    "The host's libnorvo to link instead of the stand-in (empty: build the stand-in)")
set(DVEXPXML_HOST_NORVO_INCLUDE_DIR "" CACHE PATH
    "Directory holding the host's norvo.h (with DVEXPXML_HOST_NORVO_LIBRARY)")
