# The front door: `make run` and `make test` install what they need first.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=

.PHONY: all deps deps-test deps-windows build run test test-asan test-windows bench fuzz coverage install package windows clean

all: build

deps:
	@sh tools/install-deps.sh run

deps-test:
	@sh tools/install-deps.sh test

deps-windows:
	@sh tools/install-deps.sh windows

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_ARGS)
	cmake --build $(BUILD) -j $(JOBS)

# Opens the panel on the project's virtual pattern generator; what the
# device drives is written to $(BUILD)/output.vcd.
run: build
	KXVPG_OUTPUT=$(CURDIR)/$(BUILD)/output.vcd $(BUILD)/QIRO

test: deps-test build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	$(MAKE) test-asan
	$(MAKE) test-windows
	$(MAKE) fuzz FUZZ_SECONDS=30

test-asan: deps-test
	cmake -S . -B $(ASAN_BUILD) -DQIRO_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) -LE no-sanitize

# The readers' fuzzers, FUZZ_SECONDS each (built with clang in build-fuzz).
FUZZ_SECONDS ?= 600
fuzz: deps-test
	sh vpg/fuzz/run.sh $(FUZZ_SECONDS)

bench: deps-test build
	sh vpg/bench/run.sh $(BUILD)
	sh bench/startup/run.sh $(BUILD)

# Branch coverage of the product folders, from an instrumented build.
coverage: deps-test
	sh tools/coverage.sh

PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

package: deps-test build
	cd $(BUILD) && cpack -G DEB

# The 32-bit Windows programs, cross-built with mingw-w64.
WINDOWS_BUILD ?= build-windows
windows: deps-windows
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-i686.cmake -DCMAKE_BUILD_TYPE=Release
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

# The Windows programs' tests, under Wine in a prefix of the build's own.
test-windows: windows
	ctest --test-dir $(WINDOWS_BUILD) --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(WINDOWS_BUILD)
