# The Debian package: `cpack -G DEB` (or the `package` target) in a build folder
# makes cellquill_<version>_<arch>.deb of what `cmake --install` installs, the
# tool, its GDAL module and its manual page. Its dependencies come from the
# libraries the two are linked to (dpkg-shlibdeps), so the shapelib, GEOS and
# GDAL runtime packages are named by the system it was built on.
#
# Installing and packing take what is built and never build: the tests pack
# this very build folder while other tests run its programs.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME cellquill)
set(CPACK_PACKAGE_VERSION ${CELLQUILL_RELEASE})
set(CPACK_PACKAGE_CONTACT "The cellquill developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Voronoi edges of a point shapefile, as an Arc shapefile")
set(CPACK_PACKAGE_DESCRIPTION "cellquill reads an ESRI shapefile of points, computes \
their Voronoi diagram with Fortune's sweep and writes every edge, clipped to the input's \
bounds widened by a margin, as a line of an ESRI Arc shapefile with a dBASE table.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
