# The two commands of the README, plus the benchmark, the Debian package and the fuzzer.
# `make run`  installs what is missing, builds an optimised tree in build/ and starts the window.
# `make test` installs what is missing, builds a sanitized tree in build-test/ and runs every test
#             (a minute of fuzzing the reader of older archives and one of the job-file reader among them).
# `make test-windows` cross-builds the engine, the libraries, orlanvey-cli, the window and their
# tests for Windows in build-windows/ and runs the tests under Wine (the window's static Qt is
# built once per machine into ~/.cache/orlanvey/).
# `make screenshot-windows` shows the Windows build's window under Wine and saves pictures in docs/.
# `make package` builds orlanvey_<version>_<arch>.deb here (its own tree in build-package/).
# `make fuzz` fuzzes the reader of older archives, then the job-file reader, each for FUZZ_SECONDS
#             (default 600), keeping what they find in build-fuzz/; `make fuzz FUZZ_SECONDS=3600` runs an
#             hour each.  Then it makes and reads back random trees for ROUNDTRIP_SECONDS (default
#             FUZZ_SECONDS) from ROUNDTRIP_SEED (default: the time), in the sanitized tree of build-test/;
#             a failure names the seed that `ROUNDTRIP_SEED=N ROUNDTRIP_TREES=1` repeats.
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 600
ROUNDTRIP_SECONDS ?= $(FUZZ_SECONDS)
ROUNDTRIP_SEED ?= $(shell date +%s)
CMAKE_GEN := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

.PHONY: deps build build-test run test test-windows bench fuzz screenshot screenshot-windows package clean

deps:
	@bash scripts/install-deps.sh

build: deps
	@test -f build/CMakeCache.txt || cmake -S . -B build $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DORLANVEY_TESTS=OFF
	@cmake --build build -j $(JOBS)

build-test: deps
	@test -f build-test/CMakeCache.txt || cmake -S . -B build-test $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DORLANVEY_SANITIZE=ON
	@cmake --build build-test -j $(JOBS)

run: build
	@bash scripts/run.sh

test: build-test
	@cd build-test && ctest --output-on-failure -j $(JOBS)

test-windows: deps
	@JOBS=$(JOBS) bash scripts/test-windows.sh

bench: build
	@bash bench/run.sh

fuzz: deps
	@test -f build-fuzz/CMakeCache.txt || cmake -S tests/fuzz/libfuzzer -B build-fuzz $(CMAKE_GEN) \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	@cmake --build build-fuzz -j $(JOBS)
	@bash tests/fuzz/run_fuzz.sh build-fuzz/old_archive_fuzz $(FUZZ_SECONDS) build-fuzz/work
	@bash tests/fuzz/run_fuzz.sh build-fuzz/job_file_fuzz $(FUZZ_SECONDS) build-fuzz/work-job job_corpus
	@bash tests/fuzz/run_fuzz.sh build-fuzz/exclude_rules_fuzz $(FUZZ_SECONDS) build-fuzz/work-exclude corpus-exclude
	@test -f build-test/CMakeCache.txt || cmake -S . -B build-test $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DORLANVEY_SANITIZE=ON
	@cmake --build build-test -j $(JOBS) --target engine_tests
	@cd build-test && LC_ALL=C.UTF-8 TZ=Europe/Berlin ROUNDTRIP_SEED=$(ROUNDTRIP_SEED) \
	  ROUNDTRIP_SECONDS=$(ROUNDTRIP_SECONDS) tests/engine/bin/engine_tests --gtest_filter='RoundTrip.*'

screenshot: build
	@bash scripts/screenshot.sh docs

screenshot-windows: deps
	@JOBS=$(JOBS) bash scripts/screenshot-windows.sh docs

package: deps
	@JOBS=$(JOBS) bash scripts/package.sh

clean:
	rm -rf build build-test build-windows build-package build-fuzz
