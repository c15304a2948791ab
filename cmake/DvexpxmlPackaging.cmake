# SPDX-License-Identifier: MIT
# What an installed tree offers its consumers:
#   find_package(dvexpxml CONFIG) -> dvexpxml::dvexpxml  (lib/cmake/dvexpxml)
#   pkg-config dvexpxml                                   (lib/pkgconfig)
# The Debian packages are built by debian/ (see README.md).
include(CMakePackageConfigHelpers)

set(DVEXPXML_CMAKE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/dvexpxml")
set(DVEXPXML_PKGCONFIG_DIR "${CMAKE_INSTALL_LIBDIR}/pkgconfig")

# --- CMake package (relocatable: paths are relative to the config file).
install(EXPORT dvexpxmlTargets
        NAMESPACE dvexpxml::
        DESTINATION "${DVEXPXML_CMAKE_DIR}"
        COMPONENT dev)

configure_package_config_file(
  "${PROJECT_SOURCE_DIR}/cmake/dvexpxmlConfig.cmake.in"
  "${PROJECT_BINARY_DIR}/dvexpxmlConfig.cmake"
  INSTALL_DESTINATION "${DVEXPXML_CMAKE_DIR}")
write_basic_package_version_file(
  "${PROJECT_BINARY_DIR}/dvexpxmlConfigVersion.cmake"
  COMPATIBILITY SameMajorVersion)
install(FILES "${PROJECT_BINARY_DIR}/dvexpxmlConfig.cmake"
              "${PROJECT_BINARY_DIR}/dvexpxmlConfigVersion.cmake"
        DESTINATION "${DVEXPXML_CMAKE_DIR}"
        COMPONENT dev)

# --- pkg-config file, the way distributions write it: the prefix as
# configured (/usr on Debian) and the directories from GNUInstallDirs, so that
# for a system install `pkg-config --cflags dvexpxml` prints nothing. A tree
# installed elsewhere than configured is found through the CMake package (which
# finds itself), or with `pkg-config --define-variable=prefix=<its prefix>`.
function(dvexpxml_pc_path out dir)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  else()
    set(${out} "\${prefix}/${dir}" PARENT_SCOPE)
  endif()
endfunction()

dvexpxml_pc_path(DVEXPXML_PC_LIBDIR "${CMAKE_INSTALL_LIBDIR}")
dvexpxml_pc_path(DVEXPXML_PC_INCLUDEDIR "${CMAKE_INSTALL_INCLUDEDIR}")
configure_file("${PROJECT_SOURCE_DIR}/cmake/dvexpxml.pc.in"
               "${PROJECT_BINARY_DIR}/dvexpxml.pc" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/dvexpxml.pc"
        DESTINATION "${DVEXPXML_PKGCONFIG_DIR}"
        COMPONENT dev)
