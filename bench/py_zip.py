#!/usr/bin/env python3
"""Python's zipfile as its users write it: one archive of a folder, deflated
at level 6, names relative to the folder's parent."""
import os
import sys
import zipfile


def main(folder, archive):
    parent = os.path.dirname(os.path.abspath(folder))
    with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED, compresslevel=6) as z:
        for base, dirs, files in os.walk(folder):
            dirs.sort()
            for d in dirs:
                z.write(os.path.join(base, d), os.path.relpath(os.path.join(base, d), parent))
            for name in sorted(files):
                path = os.path.join(base, name)
                z.write(path, os.path.relpath(path, parent))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
