#!/usr/bin/env python3
"""Orlanvey as `cmake --install` lays it out, run from a copy of the tree in
another folder, so nothing of the build tree lies beside the programs: the
layout, orlanvey-cli --samples (archives read back by zipfile, 7zz and
bsdtar), the file managers' action, and the desktop entry and metainfo as
desktop-file-validate and appstreamcli see them.

usage: installed_tree_test.py CMAKE BUILD_DIR SOURCE_DIR VERSION APP_ID WITH_WINDOW"""
import configparser
import gzip
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET
import zipfile

CMAKE, BUILD, SOURCE, VERSION, APP_ID, WITH_WINDOW = sys.argv[1:7]
READ_ARCHIVE = os.path.join(SOURCE, "tests", "support", "read_archive.py")
ICON_SIZES = (48, 64, 128, 256)


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, **kwargs)


def clean_env(**extra):
    """The environment of a desktop session: no library path, nothing of the build."""
    env = {k: v for k, v in os.environ.items() if k != "LD_LIBRARY_PATH"}
    env.update(extra)
    return env


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return struct.unpack(">II", head[16:24])


class InstalledTree(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="orlanvey-installed-")
        stage = os.path.join(cls.tmp, "stage")
        r = run([CMAKE, "--install", BUILD, "--prefix", "/usr"], env=dict(os.environ, DESTDIR=stage))
        if r.returncode != 0:
            raise RuntimeError("cmake --install failed:\n" + r.stdout + r.stderr)
        # The copy is all there is: the staged tree is gone, the build tree is elsewhere.
        cls.root = os.path.join(cls.tmp, "elsewhere")
        shutil.copytree(stage, cls.root, symlinks=True)
        shutil.rmtree(stage)
        cls.usr = os.path.join(cls.root, "usr")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp)

    def path(self, relative):
        return os.path.join(self.usr, relative)

    def folder(self, name):
        path = os.path.join(tempfile.mkdtemp(dir=self.tmp), name)
        os.makedirs(path)
        return path

    def assert_readers_accept(self, archive):
        r = run([sys.executable, READ_ARCHIVE, archive])
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(run(["7zz", "t", archive]).returncode, 0, archive)
        into = self.folder("bsdtar")
        self.assertEqual(run(["bsdtar", "-xf", archive, "-C", into]).returncode, 0, archive)

    def test_layout(self):
        expected = [
            "bin/orlanvey-cli", "lib/orlanvey/libzip32.so", "lib/orlanvey/zip-each-folder",
            "share/orlanvey/Samples/1/Empty", "share/orlanvey/Samples/2", "share/orlanvey/Samples/3/Empty",
            "share/orlanvey/Splash/orlanvey.png", "share/orlanvey/HAND-M.CUR", "share/orlanvey/orlanvey.png",
            "share/applications/%s.desktop" % APP_ID, "share/metainfo/%s.metainfo.xml" % APP_ID,
            "share/icons/hicolor/scalable/apps/orlanvey.svg",
            "share/kio/servicemenus/orlanvey-zip-each-folder.desktop",
            "share/doc/orlanvey/copyright", "share/doc/orlanvey/changelog.gz",
        ]
        if WITH_WINDOW == "ON":
            expected.append("bin/orlanvey")
        man = os.path.join(SOURCE, "docs", "man")
        for page in sorted(os.listdir(man)) if os.path.isdir(man) else []:
            if re.search(r"\.[1-8]$", page):
                expected.append("share/man/man%s/%s.gz" % (page[-1], page))
        for relative in expected:
            self.assertTrue(os.path.exists(self.path(relative)), relative)
        for program in ("bin/orlanvey-cli", "lib/orlanvey/zip-each-folder"):
            self.assertTrue(os.access(self.path(program), os.X_OK), program)
        # The engine is private: not on the linker path, not beside the programs.
        self.assertFalse(os.path.exists(self.path("bin/libzip32.so")))
        self.assertFalse(os.path.exists(self.path("lib/libzip32.so")))
        for size in ICON_SIZES:
            icon = self.path("share/icons/hicolor/%dx%d/apps/orlanvey.png" % (size, size))
            self.assertEqual(png_size(icon), (size, size), icon)
        ET.parse(self.path("share/icons/hicolor/scalable/apps/orlanvey.svg"))

    def test_programs_keep_no_path_into_the_build_tree(self):
        for binary in ("bin/orlanvey-cli", "lib/orlanvey/libzip32.so") + (("bin/orlanvey",) if WITH_WINDOW == "ON" else ()):
            dynamic = run(["readelf", "-d", self.path(binary)]).stdout
            self.assertNotRegex(dynamic, r"\((RPATH|RUNPATH)\)", binary)
            with open(self.path(binary), "rb") as f:
                self.assertNotIn(os.path.realpath(BUILD).encode() + b"/bin", f.read(), binary)

    def check_samples_run(self, program):
        out = self.folder("out")
        cwd = self.folder("somewhere-else")  # the current folder holds nothing of Orlanvey
        r = run([program, "--samples", "-o", out], cwd=cwd, env=clean_env())
        self.assertEqual(r.returncode, 0, r.stderr)
        archives = [os.path.join(out, "%s.zip" % n) for n in ("1", "2", "3")]
        self.assertEqual(r.stdout.splitlines(), archives)
        samples = self.path("share/orlanvey/Samples")
        for number, archive in zip(("1", "2", "3"), archives):
            self.assert_readers_accept(archive)
            with zipfile.ZipFile(archive) as z:
                names = set(z.namelist())
                for folder, dirs, files in os.walk(os.path.join(samples, number)):
                    inside = os.path.relpath(folder, samples)
                    if not dirs and not files:
                        self.assertIn(inside + "/", names)
                    for name in files:
                        with open(os.path.join(folder, name), "rb") as f:
                            self.assertEqual(z.read(inside + "/" + name), f.read(), name)

    def test_cli_archives_the_installed_samples(self):
        self.check_samples_run(self.path("bin/orlanvey-cli"))

    def test_cli_through_a_link_in_another_folder(self):
        # /usr/local/bin links and alternatives: the program's real folder counts.
        links = self.folder("links")
        os.symlink(self.path("bin/orlanvey-cli"), os.path.join(links, "orlanvey-cli"))
        self.check_samples_run(os.path.join(links, "orlanvey-cli"))

    def zip_each_folder(self, args, cwd, helper=None):
        """Runs the file managers' action with a notify-send that records what it is told."""
        fake = self.folder("fakebin")
        told = os.path.join(fake, "told")
        with open(os.path.join(fake, "notify-send"), "w") as f:
            f.write('#!/bin/sh\nfor a in "$@"; do printf "%%s\\n" "$a"; done > "%s"\n' % told)
        os.chmod(os.path.join(fake, "notify-send"), 0o755)
        env = clean_env(PATH=fake + ":/usr/bin:/bin")
        r = run([helper or self.path("lib/orlanvey/zip-each-folder")] + args, cwd=cwd, env=env)
        with open(told) as f:
            return r, f.read()

    def test_zip_each_folder_writes_each_archive_beside_its_folder(self):
        work = self.folder("work")
        for relative in ("Photos/a.txt", "Photos/Trips/b.txt", "Notes/n.txt", "elsewhere/Docs/d.txt"):
            os.makedirs(os.path.dirname(os.path.join(work, relative)), exist_ok=True)
            with open(os.path.join(work, relative), "w") as f:
                f.write(relative)
        r, told = self.zip_each_folder(
            [work + "/Photos", "Notes/", work + "/elsewhere/Docs"], cwd=work)
        self.assertEqual(r.returncode, 0, r.stderr)
        made = [work + "/Photos.zip", work + "/Notes.zip", work + "/elsewhere/Docs.zip"]
        for archive in made:
            self.assert_readers_accept(archive)
        with zipfile.ZipFile(work + "/Photos.zip") as z:
            self.assertIn("Photos/Trips/b.txt", z.namelist())
        self.assertEqual(told.splitlines(), ["--app-name=Orlanvey", "--icon=orlanvey", "--urgency=normal", "--",
                                             "3 archives made"] + made)

    def test_zip_each_folder_tells_what_failed(self):
        work = self.folder("work")
        os.makedirs(work + "/Kept")
        with open(work + "/Kept/k.txt", "w") as f:
            f.write("k")
        # Nautilus runs its scripts through a link in the user's scripts folder,
        # with the selected names relative to the current folder.
        scripts = self.folder("nautilus-scripts")
        link = os.path.join(scripts, "Zip each folder separately")
        os.symlink(self.path("lib/orlanvey/zip-each-folder"), link)
        r, told = self.zip_each_folder(["Gone", "Kept"], cwd=work, helper=link)
        self.assertEqual(r.returncode, 1, r.stderr)
        self.assert_readers_accept(work + "/Kept.zip")
        lines = told.splitlines()
        self.assertEqual(lines[:5], ["--app-name=Orlanvey", "--icon=orlanvey", "--urgency=critical", "--",
                                     "Some folders were not zipped (1 archive made)"])
        self.assertIn("nothing to archive", told)

    def test_desktop_entry(self):
        entry = self.path("share/applications/%s.desktop" % APP_ID)
        r = run(["desktop-file-validate", entry])
        self.assertEqual((r.returncode, r.stdout + r.stderr), (0, ""))
        parser = configparser.ConfigParser(interpolation=None)
        parser.optionxform = str
        parser.read(entry)
        main = parser["Desktop Entry"]
        self.assertEqual(main["Exec"], "orlanvey %F")
        self.assertEqual(main["MimeType"], "inode/directory;")
        self.assertEqual(main["Icon"], "orlanvey")

    def test_dolphin_service_menu_runs_the_installed_action(self):
        # KDE's service menus are not freedesktop desktop entries (Type=Service),
        # so their keys are checked here rather than by desktop-file-validate.
        parser = configparser.ConfigParser(interpolation=None)
        parser.optionxform = str
        parser.read(self.path("share/kio/servicemenus/orlanvey-zip-each-folder.desktop"))
        self.assertEqual(parser["Desktop Entry"]["Type"], "Service")
        self.assertEqual(parser["Desktop Entry"]["MimeType"], "inode/directory;")
        action = parser["Desktop Action %s" % parser["Desktop Entry"]["Actions"].split(";")[0]]
        self.assertEqual(action["Name"], "Zip each folder separately")
        self.assertEqual(action["Exec"], '"/usr/lib/orlanvey/zip-each-folder" %F')

    def test_metainfo(self):
        r = run(["appstreamcli", "validate-tree", "--no-net", self.root])
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertNotRegex(r.stdout, r"(?m)^\s*[EW]: ", r.stdout)
        component = ET.parse(self.path("share/metainfo/%s.metainfo.xml" % APP_ID)).getroot()
        self.assertEqual(component.find("launchable").text, APP_ID + ".desktop")
        self.assertTrue(component.find("screenshots/screenshot/image").text.startswith("https://"))
        # The newest release is this version, in the metainfo and in the changelog.
        self.assertEqual(component.find("releases/release").get("version"), VERSION)
        with gzip.open(self.path("share/doc/orlanvey/changelog.gz"), "rt") as f:
            self.assertRegex(f.readline(), r"^orlanvey \(%s\) " % re.escape(VERSION))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
