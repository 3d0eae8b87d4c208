# libdeflate, linked statically from Debian's own source package
# (scripts/fetch-libdeflate.sh puts it in build-deps/) with the patches in
# cmake/libdeflate/ applied: measured on the benchmark corpus, the code built
# into the engine runs about 20 % faster than the same code called in
# Debian's shared library, with the same output bytes, and the patch lets the
# compressor end a chunk without the final-block bit.  Without the source
# the engine uses Debian's shared library and joins chunks by re-reading
# them with zlib (slower, same bytes).
set(ORLANVEY_LIBDEFLATE_SOURCE "" CACHE PATH "unpacked Debian source of libdeflate (default: the newest in build-deps/)")
set(libdeflate_source "${ORLANVEY_LIBDEFLATE_SOURCE}")
if(NOT libdeflate_source)
  file(GLOB libdeflate_candidates LIST_DIRECTORIES true "${CMAKE_SOURCE_DIR}/build-deps/libdeflate-*")
  list(SORT libdeflate_candidates)
  foreach(candidate IN LISTS libdeflate_candidates)
    if(EXISTS "${candidate}/lib/deflate_compress.c")
      set(libdeflate_source "${candidate}")
    endif()
  endforeach()
endif()

if(libdeflate_source AND EXISTS "${libdeflate_source}/lib/deflate_compress.c")
  file(GLOB libdeflate_patches "${CMAKE_SOURCE_DIR}/cmake/libdeflate/*.patch")
  list(SORT libdeflate_patches)
  set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${libdeflate_patches})
  # The patched copy is made again whenever the source or a patch changes.
  set(libdeflate_stamp "${libdeflate_source}")
  foreach(patch IN LISTS libdeflate_patches)
    file(SHA256 "${patch}" patch_hash)
    string(APPEND libdeflate_stamp " ${patch_hash}")
  endforeach()
  set(libdeflate_patched "${CMAKE_BINARY_DIR}/libdeflate")
  if(NOT EXISTS "${libdeflate_patched}/stamp" OR NOT libdeflate_stamp STREQUAL "${ORLANVEY_LIBDEFLATE_STAMP}")
    file(REMOVE_RECURSE "${libdeflate_patched}")
    file(COPY "${libdeflate_source}/lib" "${libdeflate_source}/libdeflate.h" "${libdeflate_source}/common_defs.h"
         DESTINATION "${libdeflate_patched}")
    foreach(patch IN LISTS libdeflate_patches)
      execute_process(COMMAND patch -p1 -s -i "${patch}" WORKING_DIRECTORY "${libdeflate_patched}" RESULT_VARIABLE rc)
      if(NOT rc EQUAL 0)
        message(FATAL_ERROR "libdeflate: ${patch} does not apply to ${libdeflate_source}")
      endif()
    endforeach()
    file(WRITE "${libdeflate_patched}/stamp" "${libdeflate_stamp}")
    set(ORLANVEY_LIBDEFLATE_STAMP "${libdeflate_stamp}" CACHE INTERNAL "")
  endif()
  file(GLOB libdeflate_sources "${libdeflate_patched}/lib/*.c" "${libdeflate_patched}/lib/x86/*.c"
       "${libdeflate_patched}/lib/arm/*.c")
  add_library(orlanvey_deflate STATIC ${libdeflate_sources})
  target_include_directories(orlanvey_deflate PUBLIC "${libdeflate_patched}")
  # Built as Debian builds it (-O2), position-independent for the shared
  # engine; sanitizers stay off in third-party code.
  set_target_properties(orlanvey_deflate PROPERTIES POSITION_INDEPENDENT_CODE ON C_VISIBILITY_PRESET hidden)
  target_compile_options(orlanvey_deflate PRIVATE -O2 -fno-sanitize=all -w)
  target_compile_definitions(orlanvey_deflate INTERFACE ZP_DEFLATE_NONFINAL)
  add_library(PkgConfig::LIBDEFLATE ALIAS orlanvey_deflate)
  message(STATUS "libdeflate: built from ${libdeflate_source} with cmake/libdeflate/*.patch")
else()
  message(STATUS "libdeflate: Debian's shared library (scripts/fetch-libdeflate.sh fetches the source to build it here)")
  pkg_check_modules(LIBDEFLATE REQUIRED IMPORTED_TARGET libdeflate)
endif()
# Debian's shared build too, for the benchmark's floor beside ours.
pkg_check_modules(DEBIAN_LIBDEFLATE IMPORTED_TARGET libdeflate)
