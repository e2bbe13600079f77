# The two commands of the README, and the longer ones for benchmarks and fuzzing.
# Each installs the Debian packages it needs (only those missing) before it builds.

BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60

.PHONY: all build run test bench fuzz clean

all: build

build:
	scripts/install-deps.sh build test
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIQ_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)

run: build
	scripts/demo.sh $(BUILD)

# Every test, in the normal build and again under AddressSanitizer and UBSan.
test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DBRIQ_TESTS=ON -DBRIQ_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

bench:
	scripts/install-deps.sh bench
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIQ_TESTS=ON -DBRIQ_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS)
	cmake --build $(BUILD) --target bench

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-fuzz
