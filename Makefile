# The two commands of the README. Both install what is missing first.
BUILD ?= build/release
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ARGS ?=

.PHONY: play test build deps bench clean

deps:
	scripts/install-deps

build: deps
	cmake --preset release >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

# A window when there is a display, a headless bot match otherwise.
play: build
	scripts/play $(ARGS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The windowed start-up figures need a display: a virtual one when there is none.
bench: build
	for b in $(BUILD)/bench/bench_*; do \
	  if [ -z "$$DISPLAY" ] && command -v xvfb-run >/dev/null; then xvfb-run -a $$b; else $$b; fi; \
	done

clean:
	rm -rf build
