# Two ways in: `make run` plays the game on the demo content, `make test` runs every test.
# Both install what is missing, configure, build and generate the demo data first.

BUILD_DIR  ?= build
BUILD_TYPE ?= RelWithDebInfo
SANITIZE   ?= OFF
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_ARGS ?=
# Extra arguments for the game, e.g. make run ARGS="--window 1920x1080"
ARGS       ?=

.PHONY: all deps configure build data run test bench format clean

all: build

deps:
	@command -v cmake >/dev/null 2>&1 && command -v pkg-config >/dev/null 2>&1 && \
	  pkg-config --exists sdl2 SDL2_image SDL2_ttf SDL2_mixer libplist-2.0 libcurl fontconfig cairo lame libjpeg zlib && \
	  [ -f /usr/include/httplib.h ] && [ -f /usr/include/gtest/gtest.h ] && [ -d /usr/share/fonts/truetype/wqy ] \
	  || scripts/install-deps

$(BUILD_DIR)/Makefile: | deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DRIVTAN_SANITIZE=$(SANITIZE) $(CMAKE_ARGS)

configure: deps $(BUILD_DIR)/Makefile

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

data: build
	cmake --build $(BUILD_DIR) --target data -j $(JOBS)

run: data
	@scripts/run-game $(BUILD_DIR) $(ARGS)

test: data
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 600

bench: build
	$(BUILD_DIR)/bench/rivtan_bench

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD_DIR)
