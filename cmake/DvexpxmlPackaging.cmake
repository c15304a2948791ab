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

# --- pkg-config file. With relative install dirs the prefix is written as a
# path from ${pcfiledir}, so `cmake --install --prefix P` and staged package
# trees get a correct file without reconfiguring.
function(dvexpxml_pc_path out dir)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  else()
    set(${out} "\${prefix}/${dir}" PARENT_SCOPE)
  endif()
endfunction()

if(IS_ABSOLUTE "${DVEXPXML_PKGCONFIG_DIR}")
  set(DVEXPXML_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
  file(RELATIVE_PATH _dvexpxml_pc_up "/${DVEXPXML_PKGCONFIG_DIR}" "/")
  string(REGEX REPLACE "/$" "" _dvexpxml_pc_up "${_dvexpxml_pc_up}")
  set(DVEXPXML_PC_PREFIX "\${pcfiledir}/${_dvexpxml_pc_up}")
endif()
dvexpxml_pc_path(DVEXPXML_PC_LIBDIR "${CMAKE_INSTALL_LIBDIR}")
dvexpxml_pc_path(DVEXPXML_PC_INCLUDEDIR "${CMAKE_INSTALL_INCLUDEDIR}")
configure_file("${PROJECT_SOURCE_DIR}/cmake/dvexpxml.pc.in"
               "${PROJECT_BINARY_DIR}/dvexpxml.pc" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/dvexpxml.pc"
        DESTINATION "${DVEXPXML_PKGCONFIG_DIR}"
        COMPONENT dev)
