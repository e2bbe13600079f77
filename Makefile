# The commands of the README. Each installs the Debian packages it needs, and only those
# missing (scripts/install-deps.sh, one group a command), then builds only what it uses.

BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
FUZZ_BUILD ?= build-fuzz
FUZZ_CXX ?= clang++-16
FUZZ_TEST_SECONDS ?= 3
PREFIX ?= /usr/local
DEB_BUILD ?= build-deb
# BRIQ_TESTS is left as the build folder has it: off in a new one, on once make test ran.
CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all run web test bench fuzz fuzz-build install deb readme-pictures clean

all: run

# The form in a scratch folder with the shipped picture: the program and the picture only.
run:
	scripts/install-deps.sh run
	$(CONFIGURE)
	cmake --build $(BUILD) -j $(JOBS) --target briq-req briq_shipped_picture
	scripts/demo.sh $(BUILD)

# The form for callers with a web browser, until Ctrl-C; WEB_* settings as in the README. The
# same command as the installed briq-req-web, with the build tree's files.
web:
	scripts/install-deps.sh web
	$(CONFIGURE)
	cmake --build $(BUILD) -j $(JOBS) --target briq_web
	$(BUILD)/briq-req-web

# The programs, the shipped picture, the sample settings, the wrapper for servers, the web
# service and its page, the systemd units and the manual pages under PREFIX (inside DESTDIR
# when it is set, as for packaging).
install:
	scripts/install-deps.sh install
	$(CONFIGURE)
	cmake --build $(BUILD) -j $(JOBS) --target briq_installed
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# A Debian package of the same files, from a release build of its own without the tests;
# the dependencies are read from the binaries. The file names no build directory.
deb:
	scripts/install-deps.sh deb
	cmake -S . -B $(DEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DBRIQ_TESTS=OFF \
		"-DCMAKE_CXX_FLAGS=-ffile-prefix-map=$(CURDIR)/="
	cmake --build $(DEB_BUILD) -j $(JOBS) --target briq_installed
	cd $(DEB_BUILD) && cpack -G DEB
	@ls $(DEB_BUILD)/*.deb

# Every test, in the normal build and again under AddressSanitizer and UBSan; then each fuzz
# target for a few seconds, so that a change that breaks one shows at once.
test:
	scripts/install-deps.sh test
	$(CONFIGURE) -DBRIQ_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DBRIQ_TESTS=ON -DBRIQ_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)
	$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=$(FUZZ_TEST_SECONDS)

# The README's pictures of the first question and the closing screen, made again in doc/ by
# the picture tool's renderer from the shipped picture (a test checks that they match).
readme-pictures:
	scripts/install-deps.sh run picture-tool
	$(CONFIGURE)
	cmake --build $(BUILD) -j $(JOBS) --target briq_readme_pictures briq_shipped_picture
	$(BUILD)/tools/briq_readme_pictures $(BUILD)/briq-req.dat data/briq-req.ini.sample \
		doc/first-question.png doc/closing-screen.png

bench:
	scripts/install-deps.sh bench
	$(CONFIGURE) -DBRIQ_TESTS=ON -DBRIQ_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS)
	cmake --build $(BUILD) --target bench

# The fuzz targets, built with clang under libFuzzer, AddressSanitizer and UBSan, each run for
# FUZZ_SECONDS on a scratch copy of its seed corpus (fuzz/corpus/).
fuzz-build:
	scripts/install-deps.sh fuzz
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=$(FUZZ_CXX) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DBRIQ_TESTS=OFF -DBRIQ_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target briq_fuzz_targets

fuzz: fuzz-build
	fuzz/run_targets.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(DEB_BUILD)
