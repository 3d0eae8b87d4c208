#!/usr/bin/env python3
"""Every text the window shows has a finished translation in every shipped
catalogue: lupdate (Qt's own scanner) collects the texts from the window's
sources, and each catalogue must translate each of them, every plural form
filled, with the same placeholders, line breaks and keyboard shortcut marks
as the English text.

    catalogues_test.py LUPDATE SOURCE_FOLDER CATALOGUE...
"""
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

# Plural forms Qt expects per language (German, French and Spanish have two).
FORMS = {"de": 2, "fr": 2, "es": 2}


def messages(path):
    found = {}
    for context in ET.parse(path).getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            found[(name, message.findtext("source"))] = message
    return found


def placeholders(text):
    return sorted(re.findall(r"%(?:L?n|\d)", text))


def shortcut_marks(text):
    return len(re.findall(r"&(?!&)", text.replace("&&", "")))


def problems_of(source, text, where):
    found = []
    if not text or not text.strip():
        return [f"{where}: empty"]
    if placeholders(text) != placeholders(source):
        found.append(f"{where}: placeholders {placeholders(text)} instead of {placeholders(source)}")
    if text.count("\n") != source.count("\n"):
        found.append(f"{where}: {text.count(chr(10))} line breaks instead of {source.count(chr(10))}")
    if shortcut_marks(text) != shortcut_marks(source):
        found.append(f"{where}: {shortcut_marks(text)} shortcut marks instead of {shortcut_marks(source)}")
    return found


def main():
    lupdate, sources, catalogues = sys.argv[1], sys.argv[2], sys.argv[3:]
    with tempfile.TemporaryDirectory() as work:
        scanned = os.path.join(work, "scanned.ts")
        subprocess.run([lupdate, "-silent", "-locations", "none", sources, "-ts", scanned], check=True)
        wanted = messages(scanned)
    if len(wanted) < 50:
        print(f"lupdate found only {len(wanted)} texts in {sources}")
        return 1
    problems = []
    for catalogue in catalogues:
        language = re.search(r"_([a-z]{2})\.ts$", catalogue).group(1)
        shipped = messages(catalogue)
        for (context, source), scanned_message in wanted.items():
            where = f"{os.path.basename(catalogue)}: {context}: {source!r}"
            message = shipped.get((context, source))
            if message is None:
                problems.append(f"{where}: no translation")
                continue
            translation = message.find("translation")
            if translation.get("type") in ("unfinished", "vanished", "obsolete"):
                problems.append(f"{where}: marked {translation.get('type')}")
                continue
            if scanned_message.get("numerus") == "yes":
                forms = [f.text or "" for f in translation.iter("numerusform")]
                if len(forms) != FORMS[language]:
                    problems.append(f"{where}: {len(forms)} plural forms instead of {FORMS[language]}")
                for i, form in enumerate(forms):
                    # A form may spell out the number ("un", "one") only
                    # where the language uses it for one alone; ours keep %n.
                    problems += problems_of(source, form, f"{where} form {i + 1}")
            else:
                problems += problems_of(source, translation.text or "", where)
    for problem in problems:
        print(problem)
    print(f"{len(wanted)} texts checked in {len(catalogues)} catalogues, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
