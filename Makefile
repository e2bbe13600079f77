# The two commands of the README, and the longer ones for benchmarks and fuzzing.
# Each installs the Debian packages it needs (only those missing) before it builds.

BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
FUZZ_BUILD ?= build-fuzz
FUZZ_CXX ?= clang++-16
FUZZ_TEST_SECONDS ?= 3
PREFIX ?= /usr/local
DEB_BUILD ?= build-deb

.PHONY: all build run web test bench fuzz fuzz-build install deb clean

all: build

build:
	scripts/install-deps.sh build test
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIQ_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)

run: build
	scripts/demo.sh $(BUILD)

# The form for callers with a web browser, until Ctrl-C; WEB_* settings as in the README.
web: build
	scripts/install-deps.sh web
	scripts/web.sh $(BUILD)

# The programs, the shipped picture, the sample settings, the wrapper for servers and the
# manual pages under PREFIX (inside DESTDIR when it is set, as for packaging).
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# A Debian package of the same files, from a release build of its own without the tests;
# the dependencies are read from the binaries. The file names no build directory.
deb:
	scripts/install-deps.sh deb
	cmake -S . -B $(DEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DBRIQ_TESTS=OFF \
		"-DCMAKE_CXX_FLAGS=-ffile-prefix-map=$(CURDIR)/="
	cmake --build $(DEB_BUILD) -j $(JOBS)
	cd $(DEB_BUILD) && cpack -G DEB
	@ls $(DEB_BUILD)/*.deb

# Every test, in the normal build and again under AddressSanitizer and UBSan; then each fuzz
# target for a few seconds, so that a change that breaks one shows at once.
test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DBRIQ_TESTS=ON -DBRIQ_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)
	$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=$(FUZZ_TEST_SECONDS)

bench:
	scripts/install-deps.sh bench
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIQ_TESTS=ON -DBRIQ_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS)
	cmake --build $(BUILD) --target bench

# The fuzz targets, built with clang under libFuzzer, AddressSanitizer and UBSan, each run for
# FUZZ_SECONDS on a scratch copy of its seed corpus (fuzz/corpus/).
fuzz-build:
	scripts/install-deps.sh fuzz
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=$(FUZZ_CXX) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DBRIQ_TESTS=OFF -DBRIQ_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

fuzz: fuzz-build
	fuzz/run_targets.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(DEB_BUILD)
