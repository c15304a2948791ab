# SPDX-License-Identifier: MIT
# Features of the expat actually linked, found by trying them: Debian 12's
# image and its security update both call themselves 2.5.0, and only the
# update has XML_SetReparseDeferralEnabled.
#   DVEXPXML_ENGINE_HAS_REPARSE_DEFERRAL  true when the engine can defer reparsing
# DVEXPXML_ASSUME_NO_REPARSE_DEFERRAL (cmake/DvexpxmlOptions.cmake) builds the
# library as for an engine without it.
include(CheckSymbolExists)
include(CMakePushCheckState)

# A build directory reconfigured against another expat checks again.
set(_dvexpxml_expat_checked "${EXPAT_INCLUDE_DIRS};${EXPAT_LIBRARIES}")
if(NOT _dvexpxml_expat_checked STREQUAL DVEXPXML_EXPAT_CHECKED_FOR)
  unset(DVEXPXML_ENGINE_HAS_REPARSE_DEFERRAL CACHE)
  set(DVEXPXML_EXPAT_CHECKED_FOR "${_dvexpxml_expat_checked}" CACHE INTERNAL
      "The expat whose features were checked")
endif()

cmake_push_check_state(RESET)
set(CMAKE_REQUIRED_INCLUDES ${EXPAT_INCLUDE_DIRS})
set(CMAKE_REQUIRED_LIBRARIES ${EXPAT_LIBRARIES})
set(CMAKE_REQUIRED_QUIET ON)
check_symbol_exists(XML_SetReparseDeferralEnabled "expat.h" DVEXPXML_ENGINE_HAS_REPARSE_DEFERRAL)
cmake_pop_check_state()
if(DVEXPXML_ASSUME_NO_REPARSE_DEFERRAL)
  set(DVEXPXML_ENGINE_HAS_REPARSE_DEFERRAL OFF)
  message(STATUS "expat ${EXPAT_LIBRARIES}: built as for an engine without reparse deferral")
elseif(DVEXPXML_ENGINE_HAS_REPARSE_DEFERRAL)
  message(STATUS "expat ${EXPAT_LIBRARIES}: has reparse deferral (switched off; the parser defers itself)")
else()
  message(STATUS "expat ${EXPAT_LIBRARIES}: no reparse deferral")
endif()
