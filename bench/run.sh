#!/usr/bin/env bash
# make bench: builds the corpus once (bench/corpus/), then runs the comparison.
set -euo pipefail
cd "$(dirname "$0")"
/usr/bin/python3 build_corpus.py
/usr/bin/python3 bench.py
