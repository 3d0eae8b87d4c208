#!/usr/bin/env python3
"""The file managers' action "Zip each folder separately" (packaging/zip-each-folder)
laid out as installed (lib/orlanvey/zip-each-folder beside ../../bin/orlanvey-cli),
with a notify-send that records what it is told: it never replaces a file
that is there already, and it takes each selected name whole.

usage: zip_each_folder_test.py ORLANVEY_CLI SOURCE_DIR"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile

CLI, SOURCE = sys.argv[1:3]


class ZipEachFolder(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="orlanvey-zip-each-")
        usr = os.path.join(self.tmp, "usr")
        os.makedirs(os.path.join(usr, "bin"))
        os.makedirs(os.path.join(usr, "lib", "orlanvey"))
        os.symlink(CLI, os.path.join(usr, "bin", "orlanvey-cli"))
        self.action = os.path.join(usr, "lib", "orlanvey", "zip-each-folder")
        shutil.copy(os.path.join(SOURCE, "packaging", "zip-each-folder"), self.action)
        fake = os.path.join(self.tmp, "fakebin")
        os.makedirs(fake)
        self.told = os.path.join(fake, "told")
        with open(os.path.join(fake, "notify-send"), "w") as f:
            f.write('#!/bin/sh\nfor a in "$@"; do printf "%%s\\n" "$a"; done > "%s"\n' % self.told)
        os.chmod(os.path.join(fake, "notify-send"), 0o755)
        self.env = {k: v for k, v in os.environ.items() if k != "LD_LIBRARY_PATH"}
        self.env["PATH"] = fake + ":/usr/bin:/bin"
        self.work = os.path.join(self.tmp, "work")

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def write(self, relative, content):
        path = os.path.join(self.work, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(content)

    def run_action(self, *folders):
        r = subprocess.run([self.action, *folders], cwd=self.work, env=self.env, capture_output=True)
        with open(self.told, encoding="utf-8", errors="replace") as f:
            return r, f.read()

    def names(self, archive):
        with zipfile.ZipFile(archive) as z:
            self.assertIsNone(z.testzip())
            return sorted(z.namelist())

    def test_an_existing_archive_is_never_replaced(self):
        self.write("Photos/a.txt", "a")
        self.write("Photos.zip", "the user's own download")
        r, told = self.run_action("Photos")
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(os.path.join(self.work, "Photos.zip")) as f:
            self.assertEqual(f.read(), "the user's own download")
        self.assertEqual(self.names(os.path.join(self.work, "Photos (2).zip")), ["Photos/a.txt"])
        self.assertEqual(told.splitlines()[-2:], ["1 archive made", os.path.join(self.work, "Photos (2).zip")])
        # Again: the next free name, the earlier ones as they were.
        r, told = self.run_action(os.path.join(self.work, "Photos/"))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(self.names(os.path.join(self.work, "Photos (3).zip")), ["Photos/a.txt"])
        with open(os.path.join(self.work, "Photos.zip")) as f:
            self.assertEqual(f.read(), "the user's own download")
        self.assertEqual(sorted(os.listdir(self.work)), ["Photos", "Photos (2).zip", "Photos (3).zip", "Photos.zip"])

    def test_a_name_with_a_line_break_is_one_folder(self):
        # Split at the line break, this name would be "photos" and "..": the
        # parent folder, unselected files and all.
        self.write("photos\n../inside.txt", "inside")
        self.write("secret.txt", "not selected")
        self.write("photos/other.txt", "another folder")
        r, told = self.run_action("photos\n..")
        self.assertEqual(r.returncode, 0, r.stderr)
        archives = sorted(n for n in os.listdir(self.work) if n.endswith(".zip"))
        self.assertEqual(archives, ["photos\n...zip"])
        self.assertEqual(self.names(os.path.join(self.work, "photos\n...zip")), ["photos\n../inside.txt"])
        self.assertFalse(os.path.exists(os.path.join(self.tmp, "work.zip")))
        # The notification shows the name on one line.
        self.assertIn(os.path.join(self.work, "photos?...zip"), told.splitlines())

    def test_folders_of_several_parents_and_a_failure(self):
        self.write("a/Docs/d.txt", "d")
        self.write("b/Docs/e.txt", "e")
        self.write("a/Docs.zip", "kept")
        r, told = self.run_action("a/Docs", "b/Docs", "a/Gone")
        self.assertEqual(r.returncode, 1, r.stderr)
        self.assertEqual(self.names(os.path.join(self.work, "a/Docs (2).zip")), ["Docs/d.txt"])
        self.assertEqual(self.names(os.path.join(self.work, "b/Docs.zip")), ["Docs/e.txt"])
        self.assertIn("Some folders were not zipped (2 archives made)", told)
        self.assertIn("nothing to archive", told)
        # Nothing of the action's own is left beside the folders.
        self.assertEqual(sorted(os.listdir(os.path.join(self.work, "a"))), ["Docs", "Docs (2).zip", "Docs.zip"])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
