# The commands of the README. Each installs what is missing first.
BUILD ?= build/release
ASAN_BUILD ?= build/asan
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ARGS ?=
FUZZ_SECONDS ?= 300
# ON makes every compiler warning an error (CI); a build with OFF still shows them.
WERROR ?= OFF
SOAK_MATCHES ?= 240
CROSS_MATCHES ?= 40
CLANG_BUILD ?= build/clang-release
# ccache keys compilations by paths below the checkout, so another clone hits the same cache.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1

WEB_BUILD ?= build/emscripten
PORT ?= 8080

.PHONY: play test build deps bench asan test-asan test-tsan soak fuzz tidy web web-serve clang cross-verify clean

deps:
	scripts/install-deps

build: deps
	cmake --preset release -DPEGDROP_WERROR=$(WERROR) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

# A window when there is a display, a headless bot match otherwise.
play: build
	scripts/play $(ARGS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The windowed start-up figures need a display: a virtual one when there is none.
bench: build
	scripts/install-deps bench
	for b in $(BUILD)/bench/bench_*; do \
	  if [ -z "$$DISPLAY" ] && command -v xvfb-run >/dev/null; then xvfb-run -a $$b; else $$b; fi; \
	done

# The same tests with address, undefined-behaviour and leak checks.
asan: deps
	cmake --preset asan -DPEGDROP_WERROR=$(WERROR) >/dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)

test-asan: asan
	ctest --preset asan -j $(JOBS)

# The audio tests (the mixer's queue, the threads that render sounds) under the thread
# sanitizer; only what they need is built.
TSAN_TESTS = test_platform_audio test_audio
test-tsan: deps
	cmake --preset tsan -DPEGDROP_WERROR=$(WERROR) >/dev/null
	cmake --build build/tsan -j $(JOBS) --target $(TSAN_TESTS)
	for t in $(TSAN_TESTS); do TSAN_OPTIONS=halt_on_error=1 build/tsan/tests/$$t || exit 1; done

# SOAK_MATCHES headless bot matches of many seeds, levels and frame steps in the asan build,
# each checked from its trace.
soak: asan
	BUILD=$(ASAN_BUILD) JOBS=$(JOBS) scripts/soak $(SOAK_MATCHES)

# The game built by clang (only the program).
clang:
	scripts/install-deps clang
	cmake --preset clang-release -DPEGDROP_WERROR=$(WERROR) >/dev/null
	cmake --build $(CLANG_BUILD) -j $(JOBS) --target pegdrop

# One game on every native build: the release and clang builds each record CROSS_MATCHES bot
# matches, and every other build (asan too) verifies each recording.
cross-verify: build clang asan
	CROSS_BUILDS="release=$(BUILD)/pegdrop;clang=$(CLANG_BUILD)/pegdrop;asan=$(ASAN_BUILD)/pegdrop@verify" \
	  JOBS=$(JOBS) scripts/cross-verify $(CROSS_MATCHES)

# Every reader of outside input under libFuzzer, FUZZ_SECONDS each.
fuzz:
	scripts/install-deps fuzz
	WERROR=$(WERROR) JOBS=$(JOBS) scripts/fuzz $(FUZZ_SECONDS)

# The checks of .clang-tidy over the game's own code (not its tests), with the release build's
# compile commands; any finding fails. Sources found clean before are not checked again.
TIDY_DIRS = platform|core|match|physics|boosters|audio|ui|results|messaging|scenes|app|soak
tidy: build
	scripts/install-deps tidy
	scripts/tidy $(BUILD) $(JOBS) '$(CURDIR)/($(TIDY_DIRS))/'

# The browser game: a static site in build/web (and the same game for Node in build/web-node).
# Its libraries are built once from Debian's sources into ~/.cache/pegdrop/web-libs.
# emscripten's JavaScript optimizer needs Debian's acorn module.
web: export NODE_PATH := /usr/share/nodejs$(if $(NODE_PATH),:$(NODE_PATH))
web:
	scripts/install-deps web
	cmake --preset web -DPEGDROP_WEB_LIBS="$$(JOBS=$(JOBS) scripts/web-libs)" >/dev/null
	cmake --build $(WEB_BUILD) -j $(JOBS)

web-serve: web
	scripts/web-serve $(PORT)

clean:
	rm -rf build
