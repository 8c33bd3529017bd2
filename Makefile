# The README's entry points. Each target installs what is missing first.
BUILD_DIR ?= build
BENCH_DIR ?= build-bench
BENCH_ARGS ?=
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

WIN_BUILD_DIR ?= build-win
WIN32_BUILD_DIR ?= build-win32
# Wine prints nothing and its services start once, outside CTest (started
# from inside a test run, the server would hang it). Each tree's tests run in
# a Wine prefix of their own inside the tree: the 32-bit one is a 32-bit
# prefix, a Windows without the 64-bit side.
WINE_ENV := WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"
WINE64_ENV = $(WINE_ENV) WINEPREFIX=$(abspath $(WIN_BUILD_DIR))/wine-prefix
WINE32_ENV = $(WINE_ENV) WINEPREFIX=$(abspath $(WIN32_BUILD_DIR))/wine-prefix WINEARCH=win32
wine_up = (mkdir -p $(2)/wine-prefix && $(1) wineserver -p && $(1) wine cmd /c exit) >/dev/null 2>&1 || true
WINE_UP = $(call wine_up,$(WINE64_ENV),$(WIN_BUILD_DIR)); $(call wine_up,$(WINE32_ENV),$(WIN32_BUILD_DIR))

.PHONY: all bootstrap configure build run test bench docs format clean package package-test package-windows fuzz soak soak-aging lint asan-core windows test-windows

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

# The benchmarks are compiled (not run) in the build tree, the fuzz targets
# build with the tests and replay their seeds, so a change that breaks
# either fails here.
test: build asan-core test-windows
	cmake --build $(BUILD_DIR) -j $(JOBS) --target bench_compile
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)
	ctest --preset asan-core -j $(JOBS)

# The core and its tests under AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer: the core alone is quick enough for every run.
asan-core: bootstrap
	@if [ ! -f build-asan-core/CMakeCache.txt ]; then cmake --preset asan-core; fi
	cmake --build --preset asan-core -j $(JOBS)

# The Debian package, checked by lintian (errors fail, warnings are shown).
package: build
	cmake --build $(BUILD_DIR) --target package
	cmake --build $(BUILD_DIR) --target package_lint

# The packages checked as a distribution's maintainer does (lintian
# pedantic, the metainfo, the manual page against the program's tables),
# installed into a scratch root without glowbench-banner, and the installed
# program started as root and then as a plain user.
package-test: build
	cd $(BUILD_DIR) && ctest -L package --output-on-failure

# The Windows downloads, for the 64-bit and the 32-bit program: a portable
# zip and an MSI installer each, in $(WIN_BUILD_DIR)/dist and
# $(WIN32_BUILD_DIR)/dist.
package-windows: windows
	packaging/windows/make_packages.sh $(WIN_BUILD_DIR) x64 $(WIN_BUILD_DIR)/dist
	packaging/windows/make_packages.sh $(WIN32_BUILD_DIR) x86 $(WIN32_BUILD_DIR)/dist

# Benchmarks in a Release tree of their own; never part of make test.
bench: bootstrap
	@if [ ! -f $(BENCH_DIR)/CMakeCache.txt ]; then \
	  cmake -S . -B $(BENCH_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release \
	    -DGLOWBENCH_BUILD_BENCH=ON -DGLOWBENCH_BUILD_TESTS=OFF $(CMAKE_FLAGS); \
	fi
	cmake --build $(BENCH_DIR) -j $(JOBS) --target glowbench_bench
	$(BENCH_DIR)/bin/glowbench_bench $(BENCH_ARGS)

# The native Windows program, 64-bit and 32-bit, each with its tests (both
# run under Wine: Wine's 32-bit side is the wine32:i386 package).
windows: bootstrap
	@scripts/mingw-oscpack >/dev/null
	@$(WINE_UP)
	@if [ ! -f $(WIN_BUILD_DIR)/CMakeCache.txt ]; then \
	  cmake -S . -B $(WIN_BUILD_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake $(if $(CI),-DGLOWBENCH_WERROR=ON); \
	fi
	cmake --build $(WIN_BUILD_DIR) -j $(JOBS)
	@if [ ! -f $(WIN32_BUILD_DIR)/CMakeCache.txt ]; then \
	  cmake -S . -B $(WIN32_BUILD_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake \
	    $(if $(CI),-DGLOWBENCH_WERROR=ON); \
	fi
	@# A tree configured when the 32-bit build was built without its tests.
	@if grep -q '^GLOWBENCH_BUILD_TESTS:BOOL=OFF' $(WIN32_BUILD_DIR)/CMakeCache.txt; then \
	  cmake -DGLOWBENCH_BUILD_TESTS=ON $(WIN32_BUILD_DIR) >/dev/null; \
	fi
	cmake --build $(WIN32_BUILD_DIR) -j $(JOBS)

# The Linux program, when built, for the Windows exports to be compared
# with byte for byte.
WINE_LINUX_BIN = $(if $(wildcard $(BUILD_DIR)/bin/glowbench),GLOWBENCH_LINUX_BIN=$(abspath $(BUILD_DIR))/bin/glowbench)

test-windows: windows
	@$(WINE_UP)
	cd $(WIN_BUILD_DIR) && GLOWBENCH_EXE32=$(abspath $(WIN32_BUILD_DIR))/bin/Glowbench.exe \
	  $(WINE_LINUX_BIN) $(WINE64_ENV) ctest --output-on-failure -j $(JOBS)
	cd $(WIN32_BUILD_DIR) && $(WINE_LINUX_BIN) $(WINE32_ENV) ctest --output-on-failure -j $(JOBS)

# The README's pictures made again from the program (docs/*.png): the
# Linux program's on Xvfb, the Windows program's (the 64-bit build) under
# Wine.
docs: build windows
	scripts/docs_screenshots.py --bin $(BUILD_DIR)/bin/glowbench --exe $(WIN_BUILD_DIR)/bin/Glowbench.exe

format:
	scripts/format.sh

# Fuzzing: the INI codec, the settings file and the edit readers under
# libFuzzer (clang). FUZZ_SECONDS per target, FUZZ_JOBS processes each.
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 20
FUZZ_JOBS ?= 1
fuzz: bootstrap
	@scripts/mingw-oscpack >/dev/null
	@if [ ! -f $(FUZZ_DIR)/CMakeCache.txt ]; then \
	  cmake -S . -B $(FUZZ_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DCMAKE_CXX_COMPILER=clang++ -DGLOWBENCH_FUZZ=ON -DGLOWBENCH_BUILD_QT=OFF \
	    -DGLOWBENCH_BUILD_TESTS=OFF; \
	fi
	cmake --build $(FUZZ_DIR) -j $(JOBS)
	tests/fuzz/run.sh $(FUZZ_DIR) $(FUZZ_SECONDS) $(FUZZ_JOBS)

# Static analysis of the core: clang-tidy (.clang-tidy) over the build's
# compile commands, and cppcheck (scripts/cppcheck.sh).
lint: configure
	git ls-files 'src/core/*.cpp' | grep -v '_win32\.cpp$$' | \
	  xargs -P $(JOBS) -n 4 clang-tidy -p $(BUILD_DIR) --quiet
	scripts/cppcheck.sh

# Soak: ten minutes of the grid page stepping on every tick at 1920 x 1080
# on Xvfb; reports memory growth and late ticks (not part of make test).
SOAK_MINUTES ?= 10
soak: build
	scripts/soak.py --minutes $(SOAK_MINUTES) --out $(BUILD_DIR)/soak --bin $(BUILD_DIR)/bin/glowbench

# Aging soak: ten minutes of an aging run of a short sequence at 1920 x 1000
# on Xvfb; reports memory growth and late cycles from the run's log.
soak-aging: build
	scripts/soak_aging.py --minutes $(SOAK_MINUTES) --out $(BUILD_DIR)/soak-aging --bin $(BUILD_DIR)/bin/glowbench

clean:
	rm -rf $(BUILD_DIR) $(WIN_BUILD_DIR) $(WIN32_BUILD_DIR)
