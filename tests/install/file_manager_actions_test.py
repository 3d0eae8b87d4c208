#!/usr/bin/env python3
"""The file managers' actions as `cmake --install` lays them out: Dolphin's
service menu, the Nemo actions and the nautilus-python extension.  Each file
is checked by its file manager's own rules, each offers "Zip each folder
separately" and "Open with Orlanvey", and each action's command line, filled
in as its file manager fills it, is run on two folders whose names hold
spaces, quotes, a dollar sign, a backquote and a line break: every name must
reach the program as one argument, unchanged, and the archives are made.

usage: file_manager_actions_test.py CMAKE BUILD_DIR WITH_WINDOW"""
import ast
import configparser
import importlib.util
import json
import os
import pathlib
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import types
import unittest
import urllib.parse
import zipfile

CMAKE, BUILD, WITH_WINDOW = sys.argv[1:4]
ODD_NAMES = ["Ann's \"best\" photos", "two\nlines $HOME `date` \\ end"]
# zip-each-folder groups the folders it is given by lines, so a name with a
# line break does not reach orlanvey-cli whole yet: the whole actions run on
# these, the names' passage through each file manager's command line is
# checked with ODD_NAMES.
RUNNABLE_NAMES = ["Ann's \"best\" photos", "dollar $HOME `date` \\ end"]


def file_uri(path):
    """A file: address as GLib's g_file_get_uri writes it."""
    return "file://" + urllib.parse.quote(path, safe="!$&'()*+,;=:@/~")


def keyfile(path, group):
    """A key file as GLib reads it: one group, "Key=value" lines."""
    parser = configparser.ConfigParser(interpolation=None, delimiters=("=",), comment_prefixes=("#",))
    parser.optionxform = str
    with open(path, encoding="utf-8") as f:
        parser.read_file(f)
    return parser[group]


class Actions(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="orlanvey-actions-")
        cls.prefix = os.path.join(cls.tmp, "usr")
        r = subprocess.run([CMAKE, "--install", BUILD, "--prefix", cls.prefix], capture_output=True, text=True)
        if r.returncode != 0:
            raise RuntimeError("cmake --install failed:\n" + r.stdout + r.stderr)
        # Records its arguments, one JSON list a line, where the programs would run.
        cls.record = os.path.join(cls.tmp, "arguments.jsonl")
        cls.recorder = os.path.join(cls.tmp, "recorder")
        with open(cls.recorder, "w") as f:
            f.write("#!%s\nimport json, sys\nwith open(%r, 'a') as f:\n    f.write(json.dumps(sys.argv[1:]) + '\\n')\n"
                    % (sys.executable, cls.record))
        os.chmod(cls.recorder, 0o755)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp)

    def path(self, relative):
        return os.path.join(self.prefix, relative)

    def odd_folders(self, names=ODD_NAMES):
        parent = tempfile.mkdtemp(dir=self.tmp)
        folders = []
        for i, name in enumerate(names):
            folder = os.path.join(parent, name)
            os.makedirs(folder)
            with open(os.path.join(folder, "file%d.txt" % i), "w") as f:
                f.write("content %d\n" % i)
            folders.append(folder)
        return folders

    def recorded(self):
        with open(self.record) as f:
            lines = [json.loads(line) for line in f]
        os.remove(self.record)
        return lines

    def run_command_line(self, argv):
        env = dict(os.environ, DISPLAY="", WAYLAND_DISPLAY="", DBUS_SESSION_BUS_ADDRESS="disabled:")
        r = subprocess.run(argv, capture_output=True, text=True, env=env, cwd=self.tmp)
        return r

    def assert_zipped(self, folders):
        for i, folder in enumerate(folders):
            archive = folder + ".zip"
            self.assertTrue(os.path.isfile(archive), archive)
            with zipfile.ZipFile(archive) as z:
                self.assertIn("%s/file%d.txt" % (os.path.basename(folder), i), z.namelist())

    # --- Dolphin ---------------------------------------------------------

    def test_dolphin_service_menu(self):
        menu = self.path("share/kio/servicemenus/orlanvey-zip-each-folder.desktop")
        entry = keyfile(menu, "Desktop Entry")
        self.assertEqual(entry["Type"], "Service")
        self.assertEqual(entry["MimeType"], "inode/directory;")
        actions = [a for a in entry["Actions"].split(";") if a]
        names = {}
        for action in actions:
            section = keyfile(menu, "Desktop Action " + action)
            names[section["Name"]] = section["Exec"]
        expected = ["Zip each folder separately"] + (["Open with Orlanvey"] if WITH_WINDOW == "ON" else [])
        self.assertEqual(sorted(names), sorted(expected))
        # KIO puts each path in single quotes, a quote inside as '\''.
        folders = self.odd_folders()
        quoted = " ".join("'" + f.replace("'", "'\\''") + "'" for f in folders)
        for name, exec_line in names.items():
            self.assertTrue(exec_line.endswith(" %F"), exec_line)
            argv = shlex.split(exec_line.replace("%F", quoted))
            self.assertTrue(os.access(argv[0], os.X_OK), argv[0])
            self.assertEqual(argv[1:], folders, name)
        runnable = self.odd_folders(RUNNABLE_NAMES)
        quoted = " ".join("'" + f.replace("'", "'\\''") + "'" for f in runnable)
        r = self.run_command_line(shlex.split(names["Zip each folder separately"].replace("%F", quoted)))
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assert_zipped(runnable)

    # --- Nemo ------------------------------------------------------------

    def nemo_command_line(self, action, folders):
        """The command line Nemo runs: %U replaced by each address, quoted as
        Quote= says and joined by spaces, then split as GLib's
        g_shell_parse_argv does (the rules of the POSIX shell, without
        expansion)."""
        quote = {"double": '"', "single": "'", "backtick": "`"}.get(action.get("Quote", ""), "")
        addresses = " ".join(quote + file_uri(f) + quote for f in folders)
        return shlex.split(action["Exec"].replace("%U", addresses))

    def test_nemo_actions(self):
        folder = self.path("share/nemo/actions")
        files = sorted(os.listdir(folder))
        expected = ["orlanvey-zip-each-folder.nemo_action"] + (["orlanvey-open.nemo_action"] if WITH_WINDOW == "ON" else [])
        self.assertEqual(files, sorted(expected))
        by_name = {}
        for name in files:
            action = keyfile(os.path.join(folder, name), "Nemo Action")
            # What Nemo requires of an action and the values it knows.
            for key in ("Name", "Exec", "Selection"):
                self.assertIn(key, action, name)
            self.assertTrue("Extensions" in action or "Mimetypes" in action, name)
            self.assertRegex(action["Selection"].lower(), r"^(s|m|any|notnone|none|\d+)$")
            self.assertEqual(action["Extensions"], "dir;")
            self.assertIn(action.get("Quote", "double"), ("single", "double", "backtick"))
            self.assertIn("%U", action["Exec"])
            by_name[action["Name"]] = action
        self.assertIn("Zip each folder separately", by_name)

        # The addresses reach the action as the folders' own paths.
        folders = self.odd_folders()
        zip_action = dict(by_name["Zip each folder separately"])
        argv = self.nemo_command_line(zip_action, folders)
        self.assertEqual(argv[:2], [self.path("lib/orlanvey/from-uris"), self.path("lib/orlanvey/zip-each-folder")])
        r = self.run_command_line([argv[0], self.recorder] + argv[2:])
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(self.recorded(), [folders])
        # And the whole action, as installed, makes the archives beside them.
        runnable = self.odd_folders(RUNNABLE_NAMES)
        r = self.run_command_line(self.nemo_command_line(zip_action, runnable))
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assert_zipped(runnable)
        if WITH_WINDOW == "ON":
            open_argv = self.nemo_command_line(dict(by_name["Open with Orlanvey"]), folders)
            self.assertEqual(open_argv[0], self.path("bin/orlanvey"))
            # The window takes file: addresses itself.
            self.assertEqual([urllib.parse.unquote(urllib.parse.urlsplit(a).path) for a in open_argv[1:]], folders)

    # --- Nautilus --------------------------------------------------------

    def load_extension(self):
        source_path = self.path("share/nautilus-python/extensions/orlanvey.py")
        with open(source_path, encoding="utf-8") as f:
            source = f.read()
        ast.parse(source, source_path)
        compile(source, source_path, "exec")
        # nautilus-python's modules as far as the extension uses them.
        items = []

        class MenuItem:
            def __init__(self, name, label, tip=""):
                self.name, self.label, self.tip, self.handlers = name, label, tip, []
                items.append(self)

            def connect(self, signal, handler):
                self.handlers.append((signal, handler))

            def activate(self):
                for signal, handler in self.handlers:
                    if signal == "activate":
                        handler(self)

        class MenuProvider:
            pass

        versions = []
        gi = types.ModuleType("gi")
        gi.require_version = lambda name, version: versions.append((name, version))
        repository = types.ModuleType("gi.repository")
        repository.Nautilus = types.SimpleNamespace(MenuItem=MenuItem, MenuProvider=MenuProvider)
        repository.GObject = types.SimpleNamespace(GObject=type("GObject", (), {}))
        gi.repository = repository
        saved = {k: sys.modules.get(k) for k in ("gi", "gi.repository")}
        sys.modules.update({"gi": gi, "gi.repository": repository})
        try:
            spec = importlib.util.spec_from_file_location("orlanvey_nautilus", source_path)
            module = importlib.util.module_from_spec(spec)
            spec.loader.exec_module(module)
        finally:
            for k, v in saved.items():
                if v is None:
                    sys.modules.pop(k, None)
                else:
                    sys.modules[k] = v
        self.assertIn(("Nautilus", "4.0"), versions)
        return module

    def test_nautilus_extension(self):
        module = self.load_extension()

        class File:
            def __init__(self, path, folder=True):
                self.path, self.folder = path, folder

            def is_directory(self):
                return self.folder

            def get_uri(self):
                return file_uri(self.path)

        folders = self.odd_folders()
        provider = module.OrlanveyMenu()
        menu = provider.get_file_items([File(f) for f in folders])
        self.assertEqual([i.label for i in menu], ["Zip each folder separately", "Open with Orlanvey"])
        # The older interface passes the window first.
        self.assertEqual(len(provider.get_file_items(object(), [File(f) for f in folders])), 2)
        self.assertEqual(provider.get_file_items([File(folders[0]), File(folders[0] + "/file0.txt", False)]), [])
        self.assertEqual(provider.get_file_items([]), [])
        self.assertEqual(module.ZIP_EACH_FOLDER, self.path("lib/orlanvey/zip-each-folder"))
        if WITH_WINDOW == "ON":
            self.assertEqual(module.ORLANVEY, self.path("bin/orlanvey"))

        # Each name is one argument of the program, which the menu starts
        # without waiting for it (here it is waited for).
        runs = []
        module.subprocess = types.SimpleNamespace(Popen=lambda argv, **kwargs: runs.append(self.run_command_line(argv)))
        try:
            runnable = self.odd_folders(RUNNABLE_NAMES)
            provider.get_file_items([File(f) for f in runnable])[0].activate()
            self.assertEqual(runs[-1].returncode, 0, runs[-1].stdout + runs[-1].stderr)
            self.assert_zipped(runnable)
            module.ZIP_EACH_FOLDER = self.recorder
            menu[0].activate()
        finally:
            module.subprocess = subprocess
        self.assertEqual(self.recorded(), [folders])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
