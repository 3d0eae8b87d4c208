# The Windows build of libdeflate comes without a pkg-config file (the static
# one of scripts/windows/deps, or a Windows package manager's).  It is
# imported under the name the pkg-config search gives on Linux, so the targets
# that use it read the same on both systems.
find_package(ZLIB REQUIRED)

find_library(LIBDEFLATE_LIBRARY NAMES deflate deflatestatic REQUIRED)
find_path(LIBDEFLATE_INCLUDE_DIR libdeflate.h REQUIRED)
add_library(PkgConfig::LIBDEFLATE UNKNOWN IMPORTED)
set_target_properties(PkgConfig::LIBDEFLATE PROPERTIES
  IMPORTED_LOCATION ${LIBDEFLATE_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${LIBDEFLATE_INCLUDE_DIR})
