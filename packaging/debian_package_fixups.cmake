# Run by CPack on each package it made; rebuilds the package with two fixes.
# - CPack makes postinst and postrm call ldconfig for any library below
#   /usr/lib.  The engine is a private library that the programs load by
#   path: the linker cache never needs it, and the package needs no
#   maintainer scripts at all (the desktop's caches are refreshed by dpkg
#   triggers).  The two scripts are left out.
# - CMake creates the parents of the install folders (usr/, usr/share/, ...)
#   with the umask of whoever builds the package; every folder gets 0755.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  set(tree "${CPACK_TOPLEVEL_DIRECTORY}/debian-package-fixups")
  file(REMOVE_RECURSE "${tree}")
  execute_process(
    COMMAND sh -c "umask 022 && dpkg-deb --raw-extract \"$0\" \"$1\" \
&& rm -f \"$1/DEBIAN/postinst\" \"$1/DEBIAN/postrm\" \
&& find \"$1\" -type d -exec chmod 0755 {} + \
&& dpkg-deb --root-owner-group --build \"$1\" \"$0\" >/dev/null"
            "${deb}" "${tree}"
    COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${tree}")
endforeach()
