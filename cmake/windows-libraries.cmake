# The Windows builds of libdeflate and minizip are static libraries without
# pkg-config files (built by scripts/windows/deps).  They are imported under
# the names the pkg-config search gives on Linux, so the targets that use them
# read the same on both systems.  minizip depends on zlib, which puts it
# before zlib on the link line as static linking needs.
find_package(ZLIB REQUIRED)

find_library(LIBDEFLATE_ARCHIVE NAMES libdeflate.a REQUIRED)
find_path(LIBDEFLATE_INCLUDE_DIR libdeflate.h REQUIRED)
add_library(PkgConfig::LIBDEFLATE STATIC IMPORTED)
set_target_properties(PkgConfig::LIBDEFLATE PROPERTIES
  IMPORTED_LOCATION ${LIBDEFLATE_ARCHIVE}
  INTERFACE_INCLUDE_DIRECTORIES ${LIBDEFLATE_INCLUDE_DIR})

find_library(MINIZIP_ARCHIVE NAMES libminizip.a REQUIRED)
find_path(MINIZIP_INCLUDE_DIR minizip/unzip.h REQUIRED)
add_library(PkgConfig::MINIZIP STATIC IMPORTED)
set_target_properties(PkgConfig::MINIZIP PROPERTIES
  IMPORTED_LOCATION ${MINIZIP_ARCHIVE}
  INTERFACE_INCLUDE_DIRECTORIES ${MINIZIP_INCLUDE_DIR}
  INTERFACE_LINK_LIBRARIES ZLIB::ZLIB)
