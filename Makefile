# The README's entry points. Each target installs what is missing first.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

.PHONY: all bootstrap configure build run test bench format clean package package-test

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

# The Debian package, checked by lintian (errors fail, warnings are shown).
package: build
	cmake --build $(BUILD_DIR) --target package
	cmake --build $(BUILD_DIR) --target package_lint

# The package installed into a scratch root and started by a plain user.
package-test: build
	cd $(BUILD_DIR) && ctest -L package --output-on-failure

format:
	scripts/format.sh

clean:
	rm -rf $(BUILD_DIR)
