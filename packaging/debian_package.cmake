# The Debian package, made by CPack from the installed tree (`make package`,
# scripts/package.sh).  Dependencies come from dpkg-shlibdeps, which reads
# the libraries each program and the engine really link.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orlanvey)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Kestrune)
set(CPACK_PACKAGE_CONTACT "Kestrune <support@orlanvey.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "zip each folder of a list into an archive of its own")
# Lines of the long description stay within 80 columns, as Debian asks.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_DESCRIPTION
"Orlanvey turns each folder of a list into a ZIP archive of its own. Fill
the folder list with one folder at a time, with every subfolder below a
folder, or with the sample folders, pick an output folder and press Start
Zipping: each listed folder is written to an archive named after it by
Orlanvey's own parallel zip engine. An older archive is replaced only by a
complete new one.

The package holds the desktop program, orlanvey-cli for scripts, and a
\"Zip each folder separately\" action for file managers.")
set(CPACK_PACKAGE_HOMEPAGE_URL https://www.orlanvey.example/)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# notify-send tells the outcome of the file managers' action.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libnotify-bin)
# Nautilus reads the package's extension through nautilus-python.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS python3-nautilus)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)

set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian_package_fixups.cmake)

include(CPack)
