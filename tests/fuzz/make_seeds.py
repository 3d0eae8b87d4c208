#!/usr/bin/env python3
"""Writes the seed corpus of the older-archive fuzzer into corpus/: small
archives that are sound (stored and deflated entries, folders, extended
timestamps, a comment, Zip64 fields and end records, data descriptors, an
empty archive) and damaged in the ways an older archive may be (a damaged
directory record, counts that are off, a huge Zip64 directory size, names
that are absolute, climb out or hold a NUL, two entries of one name, a local
header that names another file, flipped data bits,
overlapping entries).  Run it again only to change the seeds."""
import io
import os
import struct
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "corpus")
TEXT = b"".join(b"line %d of a text that deflates well\n" % i for i in range(60))


def extended_time(t):
    return struct.pack("<HHBI", 0x5455, 5, 1, t)


def sound(comment=b""):
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w") as z:
        z.writestr(zipfile.ZipInfo("D/"), b"")
        for name, data, method in [("D/text.txt", TEXT, zipfile.ZIP_DEFLATED),
                                   ("D/stored.bin", b"\x00\x01\x02stored", zipfile.ZIP_STORED),
                                   ("D/Sub/empty", b"", zipfile.ZIP_STORED)]:
            info = zipfile.ZipInfo(name, date_time=(2020, 5, 17, 12, 30, 0))
            info.compress_type = method
            info.extra = extended_time(1589718600)
            info.external_attr = 0o100644 << 16
            z.writestr(info, data)
        z.comment = comment
    return bytearray(buf.getvalue())


def records(data):
    """Offsets of the end record and of each central directory record."""
    end = data.rfind(b"PK\x05\x06")
    count, size, offset = struct.unpack_from("<HII", data, end + 10)
    central, at = [], offset
    for _ in range(count):
        central.append(at)
        n, m, k = struct.unpack_from("<HHH", data, at + 28)
        at += 46 + n + m + k
    return end, central


def local_of(data, central):
    return struct.unpack_from("<I", data, central + 42)[0]


def rename(data, index, new):
    end, central = records(data)
    c = central[index]
    n = struct.unpack_from("<H", data, c + 28)[0]
    assert len(new) == n, (new, n)
    data[c + 46:c + 46 + n] = new
    lo = local_of(data, c)
    data[lo + 30:lo + 30 + n] = new
    return data


def zip64_end(data, directory_size=None):
    end, central = records(data)
    count, size, offset = struct.unpack_from("<HII", data, end + 10)
    if directory_size is None:
        directory_size = size
    head = bytes(data[:end])
    z64 = len(head)
    record = struct.pack("<IQHHIIQQQQ", 0x06064b50, 44, 45, 45, 0, 0, count, count, directory_size, offset)
    locator = struct.pack("<IIQI", 0x07064b50, 0, z64, 1)
    eocd = struct.pack("<IHHHHIIH", 0x06054b50, 0, 0, 0xFFFF, 0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0)
    return bytearray(head + record + locator + eocd)


def streamed():
    class Stream:
        def __init__(self):
            self.b = io.BytesIO()

        def write(self, d):
            return self.b.write(d)

        def flush(self):
            pass
    s = Stream()
    with zipfile.ZipFile(s, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("D/streamed.txt", TEXT)
        with z.open("D/zip64.txt", "w", force_zip64=True) as e:
            e.write(b"zip64 " * 50)
    return bytearray(s.b.getvalue())


def zip64_fields():
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w", zipfile.ZIP_DEFLATED) as z:
        with z.open("D/zip64.txt", "w", force_zip64=True) as e:
            e.write(TEXT)
        z.writestr("D/plain.txt", b"plain")
    return bytearray(buf.getvalue())


def duplicate():
    buf = io.BytesIO()
    import warnings
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        with zipfile.ZipFile(buf, "w") as z:
            z.writestr("D/same.txt", b"first")
            z.writestr("D/same.txt", b"second")
    return bytearray(buf.getvalue())


def evil(name):
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w") as z:
        z.writestr("D/fine.txt", b"fine")
        z.writestr(zipfile.ZipInfo(name), b"evil")
    return bytearray(buf.getvalue())


def damaged(mutate):
    data = sound()
    mutate(data)
    return data


def flip_data(data, index, delta):
    end, central = records(data)
    lo = local_of(data, central[index])
    n, m = struct.unpack_from("<HH", data, lo + 26)
    data[lo + 30 + n + m + delta] ^= 0x04


def short_count(data):
    end, _ = records(data)
    count = struct.unpack_from("<H", data, end + 10)[0]
    struct.pack_into("<HH", data, end + 8, count - 1, count - 1)


def overlap(data):
    end, central = records(data)
    c = central[1]
    size = struct.unpack_from("<I", data, c + 20)[0] + 60
    struct.pack_into("<I", data, c + 20, size)
    struct.pack_into("<I", data, local_of(data, c) + 18, size)


def main():
    os.makedirs(OUT, exist_ok=True)
    seeds = {
        "sound.zip": sound(),
        "sound-with-comment.zip": sound(b"an archive comment"),
        "empty.zip": bytearray(struct.pack("<IHHHHIIH", 0x06054b50, 0, 0, 0, 0, 0, 0, 0)),
        "zip64-end-records.zip": zip64_end(sound()),
        "zip64-fields.zip": zip64_fields(),
        "data-descriptors.zip": streamed(),
        "duplicate-names.zip": duplicate(),
        "name-climbs-out.zip": evil("D/../../evil.txt"),
        "name-absolute.zip": evil("/etc/evil.txt"),
        "name-drive.zip": evil("C:/evil.txt"),
        "name-with-nul.zip": rename(sound(), 2, b"D/text.txt\x00\x00"),
        "local-name-differs.zip": damaged(lambda d: d.__setitem__(local_of(d, records(d)[1][2]) + 32, 0x5A)),
        "damaged-directory-record.zip": damaged(lambda d: d.__setitem__(records(d)[1][2], 0x51)),
        "short-count.zip": damaged(short_count),
        "huge-zip64-directory.zip": zip64_end(sound(), 1 << 62),
        "flipped-stored-bit.zip": damaged(lambda d: flip_data(d, 2, 3)),
        "flipped-deflated-bit.zip": damaged(lambda d: flip_data(d, 1, 20)),
        "overlapping-entries.zip": damaged(overlap),
        "cut-short.zip": sound()[:-9],
    }
    for name, data in seeds.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(bytes(data))
    print("%d seeds in %s" % (len(seeds), OUT))


if __name__ == "__main__":
    main()
