# The README's entry points. Each target installs what is missing first.
BUILD_DIR ?= build
BENCH_DIR ?= build-bench
BENCH_ARGS ?=
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

.PHONY: all bootstrap configure build run test bench format clean

all: build

bootstrap:
	@scripts/bootstrap

configure: bootstrap
	@if [ ! -f $(BUILD_DIR)/CMakeCache.txt ]; then \
	  cmake -S . -B $(BUILD_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    $(if $(CI),-DGLOWBENCH_WERROR=ON) $(CMAKE_FLAGS); \
	fi

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/bin/glowbench

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# Benchmarks in a Release tree of their own; never part of make test.
bench: bootstrap
	@if [ ! -f $(BENCH_DIR)/CMakeCache.txt ]; then \
	  cmake -S . -B $(BENCH_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release \
	    -DGLOWBENCH_BUILD_BENCH=ON -DGLOWBENCH_BUILD_TESTS=OFF $(CMAKE_FLAGS); \
	fi
	cmake --build $(BENCH_DIR) -j $(JOBS) --target glowbench_bench
	$(BENCH_DIR)/bin/glowbench_bench $(BENCH_ARGS)

format:
	scripts/format.sh

clean:
	rm -rf $(BUILD_DIR)
