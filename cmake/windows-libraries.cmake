# Windows builds of libdeflate and minizip come without pkg-config files (the
# static ones of scripts/windows/deps, or a Windows package manager's).  They
# are imported under the names the pkg-config search gives on Linux, so the
# targets that use them read the same on both systems.  minizip depends on zlib, which puts it
# before zlib on the link line as a static minizip needs.
find_package(ZLIB REQUIRED)

find_library(LIBDEFLATE_LIBRARY NAMES deflate deflatestatic REQUIRED)
find_path(LIBDEFLATE_INCLUDE_DIR libdeflate.h REQUIRED)
add_library(PkgConfig::LIBDEFLATE UNKNOWN IMPORTED)
set_target_properties(PkgConfig::LIBDEFLATE PROPERTIES
  IMPORTED_LOCATION ${LIBDEFLATE_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${LIBDEFLATE_INCLUDE_DIR})

find_library(MINIZIP_LIBRARY NAMES minizip REQUIRED)
find_path(MINIZIP_INCLUDE_DIR minizip/unzip.h REQUIRED)
add_library(PkgConfig::MINIZIP UNKNOWN IMPORTED)
set_target_properties(PkgConfig::MINIZIP PROPERTIES
  IMPORTED_LOCATION ${MINIZIP_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${MINIZIP_INCLUDE_DIR}
  INTERFACE_LINK_LIBRARIES ZLIB::ZLIB)
