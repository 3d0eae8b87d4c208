# The layers' include roots.
#
# Each layer of the program (fs, core, settings, ui) is one library target,
# and other layers reach its headers as "LAYER/NAME.h".  Those names do not
# resolve against the source tree: they resolve against a folder of the build
# tree that the layer's target hands to the targets that link it, and that
# holds one short header per exported header, forwarding to the real one.  A
# layer therefore sees only the layers it links, and an include that points
# the wrong way (fs reaching into core, core into ui) fails to compile:
#
#   fs/walker.cpp:3:10: fatal error: core/archiving.h: No such file or directory
#
# Within a layer, files include their neighbours by plain name ("walker.h"),
# which the compiler finds beside the including file.

# orlanvey_export_headers(TARGET LAYER HEADER...)
# Makes the layer's HEADERs (names in the current source folder) reachable
# as "LAYER/HEADER" for TARGET and for everything that links TARGET.
function(orlanvey_export_headers target layer)
  set(root ${CMAKE_BINARY_DIR}/exports/${layer})
  foreach(header IN LISTS ARGN)
    file(RELATIVE_PATH real ${root}/${layer} ${CMAKE_CURRENT_SOURCE_DIR}/${header})
    file(CONFIGURE OUTPUT ${root}/${layer}/${header} CONTENT "#include \"${real}\"\n" @ONLY)
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# orlanvey_export_layer(TARGET LAYER): every header of the layer's folder.
# A path that climbs out of the folder ('#include "../core/x.h"') would walk
# around the include roots, so the layer's files may hold none.
function(orlanvey_export_layer target layer)
  file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  orlanvey_export_headers(${target} ${layer} ${headers})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(source IN LISTS sources)
    file(STRINGS ${source} climbing REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]\\.\\./")
    if(climbing)
      message(FATAL_ERROR "${source} includes a file outside its layer's folder: ${climbing}")
    endif()
  endforeach()
endfunction()
