#!/usr/bin/env python3
"""Builds the benchmark corpus once, into bench/corpus/ (ignored by git), from
files that Debian packages install on this machine:

  source/    /usr/include               (source code)
  docs/      /usr/share/doc             (documentation, many small files)
  libs/      about 300 MB of .so files  (shared libraries)
  pictures/  PNG icons                  (already compressed)
  big/       one generated file of 2 GiB and 1 MiB: text-like runs taken from
             the source folder, interleaved with random bytes
  video/     one generated file of 2 GiB of random bytes (a film: already
             compressed, so every tool can at best store it)
  photos/    2,000 generated files of random bytes, 200 KB to 4 MB, spread
             evenly on a log scale as a camera's JPEG files are

Only regular, readable files are copied (links to files are copied as their
content; dangling links, links to folders and unreadable files are left
out), so every tool sees the same input.  A finished folder is marked and
not built again."""
import os
import random
import shutil
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
LIB_BUDGET = 300 << 20
BIG_SIZE = (2 << 30) + (1 << 20)
VIDEO_SIZE = 2 << 30
PHOTOS = 2000
PHOTO_SMALLEST = 200_000
PHOTO_LARGEST = 4_000_000
NOISE_STEP = 8 << 20


def readable_file(path):
    try:
        if not os.path.isfile(path):  # follows links; dangling links are not files
            return False
        with open(path, "rb"):
            return True
    except OSError:
        return False


def copy_tree(src, dst, accept=lambda path: True):
    for folder, dirs, files in os.walk(src):
        dirs[:] = sorted(d for d in dirs if not os.path.islink(os.path.join(folder, d)))
        rel = os.path.relpath(folder, src)
        for name in sorted(files):
            path = os.path.join(folder, name)
            if not accept(path) or not readable_file(path):
                continue
            target = os.path.join(dst, rel, name)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copyfile(path, target)


def build_libs(dst):
    total = 0
    for folder in ("/usr/lib/x86_64-linux-gnu", "/usr/lib"):
        for base, dirs, files in os.walk(folder):
            dirs[:] = sorted(d for d in dirs if not os.path.islink(os.path.join(base, d)))
            for name in sorted(files):
                path = os.path.join(base, name)
                if ".so" not in name or os.path.islink(path) or not readable_file(path):
                    continue
                target = os.path.join(dst, os.path.relpath(path, "/usr/lib"))
                if os.path.exists(target):
                    continue
                os.makedirs(os.path.dirname(target), exist_ok=True)
                shutil.copyfile(path, target)
                total += os.path.getsize(path)
                if total >= LIB_BUDGET:
                    return


def build_big(dst):
    os.makedirs(dst, exist_ok=True)
    text = bytearray()
    for base, _, files in os.walk(os.path.join(ROOT, "source")):
        for name in sorted(files):
            with open(os.path.join(base, name), "rb") as f:
                text += f.read()
            if len(text) >= 64 << 20:
                break
        if len(text) >= 64 << 20:
            break
    rng = random.Random(20261212)
    written = 0
    with open(os.path.join(dst, "mixed.bin"), "wb") as out:
        while written < BIG_SIZE:
            # 6 MiB of text from a varying place, then 2 MiB of noise.
            start = rng.randrange(0, len(text) - (6 << 20))
            for chunk in (bytes(text[start:start + (6 << 20)]), rng.randbytes(2 << 20)):
                chunk = chunk[:BIG_SIZE - written]
                out.write(chunk)
                written += len(chunk)


def write_noise(path, size, rng):
    with open(path, "wb") as out:
        written = 0
        while written < size:
            n = min(NOISE_STEP, size - written)
            out.write(rng.randbytes(n))
            written += n


def build_video(dst):
    write_noise(os.path.join(dst, "clip.mp4"), VIDEO_SIZE, random.Random(20261213))


def build_photos(dst):
    rng = random.Random(20261214)
    ratio = PHOTO_LARGEST / PHOTO_SMALLEST
    for i in range(PHOTOS):
        size = int(PHOTO_SMALLEST * ratio ** rng.random())
        write_noise(os.path.join(dst, "IMG_%04d.jpg" % (i + 1)), size, rng)


def main():
    steps = [
        ("source", lambda d: copy_tree("/usr/include", d)),
        ("docs", lambda d: copy_tree("/usr/share/doc", d)),
        ("libs", build_libs),
        ("pictures", lambda d: copy_tree("/usr/share/icons", d, lambda p: p.endswith(".png"))),
        ("big", build_big),
        ("video", build_video),
        ("photos", build_photos),
    ]
    for name, build in steps:
        folder = os.path.join(ROOT, name)
        marker = os.path.join(ROOT, "." + name + ".done")
        if os.path.exists(marker):
            continue
        print("building corpus folder %s ..." % name, file=sys.stderr, flush=True)
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        build(folder)
        open(marker, "w").close()


if __name__ == "__main__":
    main()
