# The two commands of the README, plus the benchmark and the Debian package.
# `make run`  installs what is missing, builds an optimised tree in build/ and starts the window.
# `make test` installs what is missing, builds a sanitized tree in build-test/ and runs every test.
# `make package` builds orlanvey_<version>_<arch>.deb here (its own tree in build-package/).
JOBS ?= $(shell nproc)
CMAKE_GEN := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

.PHONY: deps build build-test run test bench screenshot package clean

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

bench: build
	@bash bench/run.sh

screenshot: build
	@bash scripts/screenshot.sh docs/main-window.png

package: deps
	@JOBS=$(JOBS) bash scripts/package.sh

clean:
	rm -rf build build-test build-package
