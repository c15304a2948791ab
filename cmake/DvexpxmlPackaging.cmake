# Installed CMake package: find_package(dvexpxml CONFIG) -> dvexpxml::dvexpxml.
include(CMakePackageConfigHelpers)

set(DVEXPXML_CMAKE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/dvexpxml")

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
