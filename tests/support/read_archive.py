#!/usr/bin/env python3
"""Reads a ZIP archive with Python's zipfile, an independent reader, and
prints one tab-separated line per entry:

name  size  crc  is_dir  unix_mode  mtime  utf8_flag  method  extra_hex

Every entry's data is read in full, so a wrong CRC or a broken deflate
stream fails the run (exit status 1).

With --raw-names first, prints instead each entry's name as the bytes the
archive stores, in hex, one a line (names may hold tabs and newlines).

With --hex first, prints the first form with the name as its stored bytes in
hex, so that any name survives, and the DOS date and time as the six numbers
"Y-M-D-h-m-s" in place of the extra field (name_hex, size, crc, is_dir,
unix_mode, mtime, utf8_flag, method, date_time), in archive order."""
import sys
import time
import zipfile


def main(path):
    with zipfile.ZipFile(path) as z:
        for info in z.infolist():
            if not info.is_dir():
                with z.open(info) as f:
                    while f.read(1 << 20):
                        pass
            mtime = int(time.mktime(info.date_time + (0, 0, -1)))
            print("\t".join([
                info.filename,
                str(info.file_size),
                str(info.CRC),
                "1" if info.is_dir() else "0",
                str(info.external_attr >> 16),
                str(mtime),
                "1" if info.flag_bits & 0x800 else "0",
                str(info.compress_type),
                info.extra.hex(),
            ]))


def raw_names(path):
    with zipfile.ZipFile(path) as z:
        for info in z.infolist():
            encoding = "utf-8" if info.flag_bits & 0x800 else "cp437"
            print(info.orig_filename.encode(encoding).hex())


def hex_names(path):
    with zipfile.ZipFile(path) as z:
        for info in z.infolist():
            if not info.is_dir():
                with z.open(info) as f:
                    while f.read(1 << 20):
                        pass
            encoding = "utf-8" if info.flag_bits & 0x800 else "cp437"
            mtime = int(time.mktime(info.date_time + (0, 0, -1)))
            print("\t".join([
                info.orig_filename.encode(encoding).hex(),
                str(info.file_size),
                str(info.CRC),
                "1" if info.is_dir() else "0",
                str(info.external_attr >> 16),
                str(mtime),
                "1" if info.flag_bits & 0x800 else "0",
                str(info.compress_type),
                "-".join(str(v) for v in info.date_time),
            ]))


if __name__ == "__main__":
    try:
        if sys.argv[1] == "--raw-names":
            raw_names(sys.argv[2])
        elif sys.argv[1] == "--hex":
            hex_names(sys.argv[2])
        else:
            main(sys.argv[1])
    except Exception as e:  # any failure to read is the archive's fault
        print("zipfile: %s" % e, file=sys.stderr)
        sys.exit(1)
