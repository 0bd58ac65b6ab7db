# Front door for the two set-up commands; the build itself is CMake.
#   make demo   build the programs and offer a menu of them on a demo shop
#   make test   build with AddressSanitizer/UBSan and run every test
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
GEN := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

.PHONY: all build test demo clean

all: build

build:
	cmake -S . -B build/release $(GEN) -DCMAKE_BUILD_TYPE=Release -DBRAXEN_TESTS=OFF
	cmake --build build/release -j $(JOBS)

test:
	cmake -S . -B build/test $(GEN) -DCMAKE_BUILD_TYPE=Debug -DBRAXEN_SANITIZE=ON -DBRAXEN_WERROR=ON
	cmake --build build/test -j $(JOBS)
	ctest --test-dir build/test --output-on-failure -j $(JOBS)

demo: build
	@bash tools/demo.sh

clean:
	rm -rf build
