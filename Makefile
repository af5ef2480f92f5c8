# Zelmont: the two commands of the README, and a few helpers.
BUILD ?= build
JOBS  ?= $(shell nproc)
# ccache shares its hits between checkouts of the tree in other folders.
export CCACHE_BASEDIR ?= $(CURDIR)
export CCACHE_NOHASHDIR ?= 1

.PHONY: all deps configure build run test test-times sanitize bench clean

all: build

# DESKTOP_FONTS=1 also installs the desktop's font packages (the suite holds
# with them and without them); WALK_TOOLS=1 the tools of
# scripts/walk-display.sh (its window manager is always installed).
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

# Most tests wait on simulators at their devices' line speeds: twice as many
# run at once as there are cores.
TEST_JOBS ?= $(shell echo $$(( $$(nproc) * 2 )))
test: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(TEST_JOBS) --timeout 300

# After a `make test`: the times its tests took become the file by which
# the program's one-process shards are dealt out (tests/app/test_times.tsv).
test-times:
	@python3 scripts/test-times.py $(BUILD) tests_app tests/app/test_times.tsv

# The whole suite once more in a tree of its own (build-asan, Debug) built
# with AddressSanitizer, its leak checker and UndefinedBehaviorSanitizer: the
# program, its tests and the simulators they start. The first report of
# either ends the process that made it. Every process writes its reports to
# a file of the reports folder, a simulator's too (a test does not read its
# simulator's end): the run fails when ctest fails or when any report was
# written, and shows them.
SANITIZE_BUILD ?= build-asan
SANITIZE_REPORTS = $(CURDIR)/$(SANITIZE_BUILD)/sanitizer-reports
sanitize: deps
	@if [ ! -f $(SANITIZE_BUILD)/build.ninja ]; then \
	  cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZELMONT_SANITIZE=ON; \
	fi
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	@rm -rf $(SANITIZE_REPORTS) && mkdir -p $(SANITIZE_REPORTS)
	@status=0; cd $(SANITIZE_BUILD) && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1:log_path=$(SANITIZE_REPORTS)/asan \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:log_path=$(SANITIZE_REPORTS)/ubsan \
	  ctest --output-on-failure -j $(JOBS) --timeout 900 || status=1; \
	for f in $(SANITIZE_REPORTS)/*; do \
	  [ -f "$$f" ] || continue; echo "== $$f"; cat "$$f"; status=1; \
	done; exit $$status

# Only the benchmark programs: build/bin/bench_plugins is the folder of the
# idle-program bench's Qt plugin, not a program.
bench: build
	@status=0; for b in $(BUILD)/bin/bench_*; do \
	  [ -f "$$b" ] && [ -x "$$b" ] || continue; "$$b" || { echo "$$b: failed" >&2; status=1; }; \
	done; exit $$status

clean:
	@rm -rf $(BUILD)
