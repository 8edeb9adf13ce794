# The two set-up commands (`make run`, `make test`) and the developer's helpers.
# Every target installs what a fresh Debian machine lacks before it builds.

JOBS      ?= $(shell nproc 2>/dev/null || echo 2)
BUILD     ?= build
ASAN      ?= build-asan
FUZZBUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
CMAKE_FLAGS ?=

# The build tool cmake starts is a make of its own; keep it from announcing every folder.
MAKEFLAGS += --no-print-directory

.PHONY: all deps configure build run test test-asan bench fuzz format clean screenshots

all: build

deps:
	@scripts/deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@scripts/run.sh $(BUILD)

# The full build (with the desktop program when Qt is present), then the core again without Qt and
# with AddressSanitizer + UndefinedBehaviorSanitizer, so the core stays Qt-free and memory-clean.
test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory test-asan

test-asan: deps
	@cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DVELKO_WITH_QT=OFF -DVELKO_SANITIZE=ON \
	       -DVELKO_BUILD_BENCH=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(ASAN) -j $(JOBS)
	@cd $(ASAN) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	    ctest --output-on-failure -j $(JOBS)

# A PNG of every window state at 96 dpi and at scale factor 2, with an index.html, in
# build/screenshots/.
screenshots: build
	@scripts/screenshots.sh $(BUILD)

bench: build
	@scripts/bench.sh $(BUILD)

fuzz: deps
	@CXX=clang++ cmake -S . -B $(FUZZBUILD) -DCMAKE_BUILD_TYPE=Debug -DVELKO_WITH_QT=OFF \
	       -DVELKO_BUILD_TESTS=OFF -DVELKO_BUILD_BENCH=OFF -DVELKO_BUILD_FUZZ=ON >/dev/null
	@cmake --build $(FUZZBUILD) -j $(JOBS)
	@scripts/fuzz.sh $(FUZZBUILD) $(FUZZ_SECONDS)

format:
	@find src tests bench fuzz tools \( -name '*.h' -o -name '*.cpp' \) -print0 | xargs -0 -r clang-format -i

clean:
	@rm -rf $(BUILD) $(ASAN) $(FUZZBUILD)
