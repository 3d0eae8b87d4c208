# The icon, version resource and application manifest of a Windows program.
function(orlanvey_windows_resources target)
  set(ORLANVEY_FILE_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
  set(ORLANVEY_VERSION_COMMAS ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0)
  set(ORLANVEY_ICON ${CMAKE_SOURCE_DIR}/resources/orlanvey.ico)
  set(ORLANVEY_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/${target}.exe.manifest)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/orlanvey.exe.manifest ${ORLANVEY_MANIFEST} @ONLY)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/orlanvey.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  set_property(SOURCE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc APPEND PROPERTY OBJECT_DEPENDS
    ${ORLANVEY_ICON} ${ORLANVEY_MANIFEST})
endfunction()
