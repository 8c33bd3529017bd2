# The README's entry points. Each target installs what is missing first.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

WIN_BUILD_DIR ?= build-win
WIN32_BUILD_DIR ?= build-win32
# Wine prints nothing and its services start once, outside CTest (started
# from inside a test run, the server would hang it).
WINE_ENV := WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"
WINE_UP := ($(WINE_ENV) wineserver -p; $(WINE_ENV) wine cmd /c exit) >/dev/null 2>&1 || true

.PHONY: all bootstrap configure build run test bench format clean windows test-windows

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

test: build test-windows
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# The native Windows program: 64-bit (tested under Wine) and 32-bit (built only).
windows: bootstrap
	@$(WINE_UP)
	@if [ ! -f $(WIN_BUILD_DIR)/CMakeCache.txt ]; then \
	  cmake -S . -B $(WIN_BUILD_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake $(if $(CI),-DGLOWBENCH_WERROR=ON); \
	fi
	cmake --build $(WIN_BUILD_DIR) -j $(JOBS)
	@if [ ! -f $(WIN32_BUILD_DIR)/CMakeCache.txt ]; then \
	  cmake -S . -B $(WIN32_BUILD_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake -DGLOWBENCH_BUILD_TESTS=OFF \
	    $(if $(CI),-DGLOWBENCH_WERROR=ON); \
	fi
	cmake --build $(WIN32_BUILD_DIR) -j $(JOBS)

test-windows: windows
	@$(WINE_UP)
	cd $(WIN_BUILD_DIR) && GLOWBENCH_EXE32=$(abspath $(WIN32_BUILD_DIR))/bin/Glowbench.exe \
	  $(WINE_ENV) ctest --output-on-failure -j $(JOBS)

format:
	scripts/format.sh

clean:
	rm -rf $(BUILD_DIR) $(WIN_BUILD_DIR) $(WIN32_BUILD_DIR)
