# The Debian package: `cpack -G DEB` (or the `package` target) in a build folder
# makes cellquill_<version>_<arch>.deb of what `cmake --install` installs, the
# tool, its GDAL module, its manual page and its copyright file. Its
# dependencies come from the libraries the tool and module are linked to
# (dpkg-shlibdeps), so the shapelib, GEOS and GDAL runtime packages are named
# by the system it was built on.
#
# Installing and packing take what is built and never build: the tests pack
# this very build folder while other tests run its programs.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# The copyright file, installed where Debian keeps each package's
# (share/doc/cellquill/copyright), in Debian's machine-readable format with the
# licence's text taken from LICENSE, so the two cannot disagree.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE license_lines)
list(GET license_lines 2 license_holder)  # "Copyright (c) <years> <holder>"
string(REPLACE "Copyright (c) " "" license_holder "${license_holder}")
list(SUBLIST license_lines 4 -1 license_terms)
set(license_text "")
foreach(line IN LISTS license_terms)
  if(line STREQUAL "")
    string(APPEND license_text " .\n")
  else()
    string(APPEND license_text " ${line}\n")
  endif()
endforeach()
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/copyright CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: cellquill

Files: *
Copyright: ${license_holder}
License: MIT
${license_text}")
install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME cellquill)
set(CPACK_PACKAGE_VERSION ${CELLQUILL_RELEASE})
set(CPACK_PACKAGE_CONTACT "The cellquill developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Voronoi edges or cells of a point layer, as a shapefile or any GDAL format")
set(CPACK_PACKAGE_DESCRIPTION "cellquill reads points from an ESRI shapefile or any GDAL \
vector source, computes their Voronoi diagram with Fortune's sweep and writes its edges \
as lines or its cells as polygons, clipped to the input's bounds widened by a margin or \
to a mask, as an ESRI shapefile with a dBASE table or in any GDAL vector format.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
