# Zelmont: the two commands of the README, and a few helpers.
BUILD ?= build
JOBS  ?= $(shell nproc)
# ccache shares its hits between checkouts of the tree in other folders.
export CCACHE_BASEDIR ?= $(CURDIR)
export CCACHE_NOHASHDIR ?= 1

.PHONY: all deps configure build run test bench clean

all: build

# DESKTOP_FONTS=1 also installs the desktop's font packages (the suite holds
# with them and without them); WALK_TOOLS=1 a window manager and the tools of
# scripts/walk-display.sh.
deps:
	@bash scripts/install-deps.sh $(if $(DESKTOP_FONTS),--desktop-fonts) $(if $(WALK_TOOLS),--walk-tools)

configure: deps
	@if [ ! -f $(BUILD)/build.ninja ]; then \
	  cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo; \
	fi

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Builds only what it runs: the program, its program-folder files and the
# device simulator (not the tests and benchmarks). ARGS=/serw shows the
# service views.
run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target zelmont zelmont_program_files zelmont_sim
	@bash scripts/run.sh $(BUILD)/bin/zelmont $(ARGS)

test: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 300

# Only the benchmark programs: build/bin/bench_plugins is the folder of the
# idle-program bench's Qt plugin, not a program.
bench: build
	@status=0; for b in $(BUILD)/bin/bench_*; do \
	  [ -f "$$b" ] && [ -x "$$b" ] || continue; "$$b" || { echo "$$b: failed" >&2; status=1; }; \
	done; exit $$status

clean:
	@rm -rf $(BUILD)
