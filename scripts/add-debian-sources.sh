#!/usr/bin/env bash
# Makes sure apt knows the source packages of the configured Debian mirror:
# libdeflate is built from Debian's own source (scripts/fetch-libdeflate.sh).
set -euo pipefail
source_list=/etc/apt/sources.list.d/orlanvey-deb-src.sources

# The source lines mirror the binary ones of the Debian archive, so sources
# come from the same mirror and snapshot as the installed packages.
have_sources() {
  grep -rqsE '^[[:space:]]*(deb-src[[:space:]]|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/
}

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
update=0
if ! have_sources; then
  echo "Adding the source lines of the configured Debian mirror: $source_list"
  python3 - <<'PY' | $sudo tee "$source_list" >/dev/null
import glob, re

def stanzas(text):
    for block in re.split(r"\n\s*\n", text):
        fields = {}
        for line in block.splitlines():
            if line.startswith("#") or ":" not in line:
                continue
            key, value = line.split(":", 1)
            fields[key.strip()] = value.strip()
        if fields:
            yield fields

out = []
for path in sorted(glob.glob("/etc/apt/sources.list.d/*.sources")):
    for s in stanzas(open(path).read()):
        if "deb" not in s.get("Types", "").split() or s.get("Enabled", "yes") == "no":
            continue
        if "debian" not in s.get("Signed-By", "") + s.get("URIs", ""):
            continue
        lines = ["Types: deb-src"] + ["%s: %s" % (k, v) for k, v in s.items() if k != "Types"]
        out.append("\n".join(lines))
try:
    for line in open("/etc/apt/sources.list"):
        if re.match(r"^\s*deb\s", line):
            out.append("Types: deb-src\n" + "\n".join(
                "%s: %s" % kv for kv in zip(("URIs", "Suites", "Components"),
                (lambda f: (f[0], f[1], " ".join(f[2:])))(re.sub(r"\[[^]]*\]", "", line).split()[1:]))))
except FileNotFoundError:
    pass
print("\n\n".join(out))
PY
  update=1
fi

# Source lines written earlier (or by hand) count only once apt has read them.
if [ $update -eq 0 ] && [ -z "$(apt-cache showsrc libdeflate 2>/dev/null)" ]; then update=1; fi
if [ $update -eq 1 ]; then
  $sudo apt-get -o DPkg::Lock::Timeout=600 update -q
fi
