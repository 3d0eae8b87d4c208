#!/usr/bin/env python3
"""The Debian package as `make package` makes it (scripts/package.sh: an
optimised tree with Debian's hardening flags, CPack, dpkg-shlibdeps),
checked by lintian and by running the packaged orlanvey-cli.

usage: debian_package_test.py SOURCE_DIR WORK_DIR VERSION"""
import os
import shutil
import subprocess
import sys
import tarfile
import tempfile
import unittest

SOURCE, WORK, VERSION = sys.argv[1:4]
READ_ARCHIVE = os.path.join(SOURCE, "tests", "support", "read_archive.py")
# Manual pages come from docs/man/, written apart from the packaging; until
# each program has one, lintian's warning for it is expected.
EXPECTED_WARNINGS = {"no-manual-page"}


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, **kwargs)


class DebianPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        out = os.path.join(WORK, "out")
        shutil.rmtree(out, ignore_errors=True)
        r = run(["bash", os.path.join(SOURCE, "scripts", "package.sh"), os.path.join(WORK, "tree"), out],
                env=dict(os.environ, JOBS="2"))
        if r.returncode != 0:
            raise RuntimeError("scripts/package.sh failed:\n" + r.stdout[-4000:] + r.stderr[-4000:])
        cls.deb = r.stdout.splitlines()[-1]
        arch = run(["dpkg", "--print-architecture"]).stdout.strip()
        if os.path.basename(cls.deb) != "orlanvey_%s_%s.deb" % (VERSION, arch):
            raise RuntimeError("unexpected package name " + cls.deb)
        cls.tmp = tempfile.mkdtemp(prefix="orlanvey-deb-")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp)

    def field(self, name):
        return run(["dpkg-deb", "--field", self.deb, name]).stdout.strip()

    def test_lintian_finds_no_error_and_only_expected_warnings(self):
        r = run(["lintian", "--display-info", self.deb])
        print(r.stdout, end="")
        self.assertIn(r.returncode, (0, 1), r.stderr)
        tags = [line.split()[2] for line in r.stdout.splitlines() if line[:2] in ("E:", "W:")]
        errors = [line for line in r.stdout.splitlines() if line.startswith("E:")]
        self.assertEqual(errors, [])
        self.assertLessEqual(set(tags), EXPECTED_WARNINGS, r.stdout)

    def test_control_fields(self):
        self.assertEqual(self.field("Package"), "orlanvey")
        self.assertEqual(self.field("Version"), VERSION)
        self.assertEqual(self.field("Section"), "utils")
        self.assertRegex(self.field("Maintainer"), r"^.+ <.+@.+>$")
        depends = self.field("Depends")
        # From dpkg-shlibdeps: what the programs and the engine really link,
        # and nothing of a sanitizer build.  libdeflate is built into the
        # engine when its source was fetched (the build's usual way), else
        # Debian's shared library is linked and depended on.
        for package in ("libc6", "zlib1g", "libqt6widgets6"):
            self.assertRegex(depends, r"(^|, )%s( |,|$)" % package, depends)
        self.assertNotIn("asan", depends)

    def test_no_maintainer_scripts(self):
        control = os.path.join(self.tmp, "control")
        self.assertEqual(run(["dpkg-deb", "--control", self.deb, control]).returncode, 0)
        self.assertEqual(sorted(os.listdir(control)), ["control", "md5sums"])

    def test_packaged_cli_archives_the_samples(self):
        root = os.path.join(self.tmp, "root")
        self.assertEqual(run(["dpkg-deb", "--extract", self.deb, root]).returncode, 0)
        out = os.path.join(self.tmp, "out")
        os.makedirs(out)
        env = {k: v for k, v in os.environ.items() if k != "LD_LIBRARY_PATH"}
        r = run([os.path.join(root, "usr", "bin", "orlanvey-cli"), "--samples", "-o", out], cwd=self.tmp, env=env)
        self.assertEqual(r.returncode, 0, r.stderr)
        for number in ("1", "2", "3"):
            archive = os.path.join(out, number + ".zip")
            self.assertEqual(run([sys.executable, READ_ARCHIVE, archive]).returncode, 0, archive)
            self.assertEqual(run(["7zz", "t", archive]).returncode, 0, archive)
            self.assertEqual(run(["bsdtar", "-tf", archive]).returncode, 0, archive)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
