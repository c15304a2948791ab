# Debian packages, one per install component: `cpack -G DEB` in the build tree.
#   runtime -> libdvexpxml<major>  the shared library
#   dev     -> libdvexpxml-dev     headers, the .so link, CMake and pkg-config files
#   tools   -> dvexpxml-tools      xmlevents, its manual page and the launchers
# Run-time dependencies come from dpkg-shlibdeps; the packages of one build
# depend on each other at exactly that build's version.
set(CPACK_PACKAGE_NAME dvexpxml)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "dvexpxml")
set(CPACK_PACKAGE_CONTACT "dvexpxml maintainers <dvexpxml@localhost>")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_COMPONENTS_ALL runtime dev tools)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "${PROJECT_BINARY_DIR}/dvexpxml")
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME "libdvexpxml${PROJECT_VERSION_MAJOR}")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION
  "XML documents as streams of lexical events (shared library)
libdvexpxml reads one XML document through expat and delivers it to a
derived class of XMLParser as start and end tags, character data, CDATA
sections, comments, the DOCTYPE declaration, the XML declaration and
processing instructions, references left as written. XMLString renders
tags and text back into display strings.")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_GENERATE_SHLIBS ON)

set(CPACK_DEBIAN_DEV_PACKAGE_NAME "libdvexpxml-dev")
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "libexpat1-dev")
set(CPACK_DEBIAN_DEV_DESCRIPTION
  "XML documents as streams of lexical events (development files)
Headers, the shared-library link, the CMake package (find_package(dvexpxml))
and the pkg-config file (dvexpxml.pc) of libdvexpxml.")
set(CPACK_COMPONENT_DEV_DEPENDS runtime)

set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME "dvexpxml-tools")
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION text)
set(CPACK_DEBIAN_TOOLS_DESCRIPTION
  "XML documents as streams of lexical events (tools)
xmlevents prints the lexical events of XML documents, one per line or as
JSON lines. The launchers udravndiffmrgutf16be and udravndiffmrgutf32le
start the host's comparison tool with a fixed encoding.")
set(CPACK_COMPONENT_TOOLS_DEPENDS runtime)

include(CPack)
