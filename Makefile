# The front door: `make run` and `make test` install what they need first.
BUILD      ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=

.PHONY: all deps build run run-windows test format test-asan test-tsan test-windows windows-installer bench fuzz coverage install package windows clean

all: build

# deps: what make run needs; deps-GROUP: a group of tools/install-deps.sh
# (test, fuzz, bench, coverage, package, windows).
deps:
	@sh tools/install-deps.sh run

deps-%:
	@sh tools/install-deps.sh $*

# Each target configures $(BUILD) with the parts it needs: the program
# alone, or with its tests and benchmarks.
CONFIGURE = cmake -S . -B $(BUILD) $(CMAKE_ARGS)

build: deps
	$(CONFIGURE) -DQIRO_TESTS=OFF -DQIRO_BENCH=OFF
	cmake --build $(BUILD) -j $(JOBS)

# Builds the panel, its runtime and kxcheck, nothing else, and opens the
# panel on the project's virtual pattern generator; what the device drives
# is written to $(BUILD)/output.vcd (GTKWave's view of it beside it).
run: deps
	$(CONFIGURE) -DQIRO_TESTS=OFF -DQIRO_BENCH=OFF
	cmake --build $(BUILD) -j $(JOBS) --target QIRO KxRun kxcheck
	KXVPG_OUTPUT=$(CURDIR)/$(BUILD)/output.vcd $(BUILD)/QIRO

# Builds the benchmarks too, so that a change that breaks them fails here.
test: deps-test
	sh tools/check-format.sh
	$(CONFIGURE) -DQIRO_TESTS=ON -DQIRO_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	$(MAKE) test-asan
	$(MAKE) test-tsan
	$(MAKE) test-windows
	$(MAKE) fuzz FUZZ_SECONDS=30

# Formats every C++ file of the tree as .clang-format says; make test
# fails on a file that does not follow it.
format: deps-test
	sh tools/check-format.sh -i

test-asan: deps-test
	cmake -S . -B $(ASAN_BUILD) -DQIRO_TESTS=ON -DQIRO_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) -LE no-sanitize

# ThreadSanitizer over the virtual device, the one code here that runs on
# several threads (the KXV reader's workers, callers of KxRun.dll on threads
# of their own). The panel runs on one thread, and Qt, not built with the
# sanitizer, would only show its own threads' work as races.
TSAN_TARGETS = KxRun kxcheck kxconvert kxcompare vpg_tests vpg_library_tests vpg_start_once
test-tsan: deps-test
	cmake -S . -B $(TSAN_BUILD) -DQIRO_TESTS=ON -DQIRO_SANITIZE_THREADS=ON -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target $(TSAN_TARGETS)
	TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
	  ctest --test-dir $(TSAN_BUILD) --output-on-failure -j $(JOBS) -R '^vpg\.' -LE no-sanitize

# The readers' fuzzers, FUZZ_SECONDS each (built with clang in build-fuzz).
FUZZ_SECONDS ?= 600
fuzz: deps-fuzz
	sh vpg/fuzz/run.sh $(FUZZ_SECONDS)

# The Windows start-up benchmark runs QIRO.exe under Wine, measured by the
# Linux build's StartupBench.
bench: deps-bench deps-windows
	$(CONFIGURE) -DQIRO_TESTS=OFF -DQIRO_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS)
	sh vpg/bench/run.sh $(BUILD)
	sh bench/startup/run.sh $(BUILD)
	$(WINDOWS_CONFIGURE) -DQIRO_TESTS=OFF -DQIRO_BENCH=ON
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	sh bench/startup/run-wine.sh $(BUILD) $(WINDOWS_BUILD)
	sh vpg/bench/run-wine.sh $(BUILD) $(WINDOWS_BUILD)

# Branch coverage of the product folders, from an instrumented build.
coverage: deps-coverage
	sh tools/coverage.sh

PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

package: deps-package build
	cd $(BUILD) && cpack -G DEB

# The 32-bit Windows programs, cross-built with mingw-w64.
WINDOWS_BUILD ?= build-windows
WINDOWS_CONFIGURE = cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-i686.cmake -DCMAKE_BUILD_TYPE=Release
windows: deps-windows
	$(WINDOWS_CONFIGURE) -DQIRO_TESTS=OFF -DQIRO_BENCH=OFF
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

# The Windows programs, opened under Wine in a prefix of their own
# ($(WINDOWS_BUILD)/wine/desktop, made on first use; nothing in ~/.wine
# changes), on the virtual device beside QIRO.exe; what it drives is written
# to $(WINDOWS_BUILD)/output.vcd.
WINDOWS_PREFIX = $(CURDIR)/$(WINDOWS_BUILD)/wine/desktop
WINE = WINEPREFIX="$(WINDOWS_PREFIX)" WINEARCH=win32 WINEDEBUG=-all
run-windows: windows
	test -f "$(WINDOWS_PREFIX)/system.reg" || $(WINE) wineboot -i
	KXVPG_OUTPUT='Z:$(subst /,\,$(CURDIR)/$(WINDOWS_BUILD))\output.vcd' $(WINE) wine $(WINDOWS_BUILD)/QIRO.exe

# The Windows installer and the portable zip of the same files:
# $(WINDOWS_BUILD)/QIRO-setup.exe and $(WINDOWS_BUILD)/QIRO-portable.zip.
windows-installer: windows
	cmake --build $(WINDOWS_BUILD) --target windows_packages

# The Windows programs' tests, under Wine in a prefix of the build's own.
test-windows: deps-windows
	$(WINDOWS_CONFIGURE) -DQIRO_TESTS=ON -DQIRO_BENCH=ON
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	ctest --test-dir $(WINDOWS_BUILD) --output-on-failure -j $(JOBS)

# Every build folder: these and the build-* ones of tools/ and vpg/fuzz/.
clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(WINDOWS_BUILD) build-*
