# All set-up on a fresh Debian 12 machine: `make run` or `make test`.
# libxcb1-dev: the title bar of a window without a caption; libxcb-ewmh-dev
# and libxcb-icccm4-dev: the frames, titles, owners and stacking order the
# window manager is told and asked of, in its own words. xvfb, xdotool
# and x11-xkb-utils (setxkbmap): the tests that need a real X server.
# desktop-file-utils, appstream, groff-base and file: the install check.
# weston and qt6-wayland: the run under a Wayland compositor. openbox, xfwm4
# and dbus-daemon (the session bus xfwm4's settings need): the tests that run
# the program under real window managers; mutter, kwin-x11 (with its Breeze
# title bars), metacity, fluxbox, i3-wm and icewm: what must hold under
# every common manager. qt6-gtk-platformtheme: the run under a dark GTK theme.
# orca and at-spi2-core (the accessibility bus it listens on): the test that
# hears the games through Debian's own screen reader. clang-format: the
# formatting rule, which CI checks (make format-check).
PACKAGES := build-essential cmake qt6-base-dev libjpeg62-turbo-dev fonts-liberation libxcb1-dev \
            libxcb-ewmh-dev libxcb-icccm4-dev \
            xvfb xdotool x11-xkb-utils file desktop-file-utils appstream groff-base \
            weston qt6-wayland openbox xfwm4 dbus-daemon qt6-gtk-platformtheme \
            mutter kwin-x11 breeze metacity fluxbox i3-wm icewm orca at-spi2-core clang-format
JOBS     ?= $(shell nproc)
SUDO     := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all deps bench-deps build run test test-sanitize package screenshots bench fuzz-check fuzz-smoke soak format format-check clean

all: build

# The benchmarks start the program under a private X server (xvfb), talk to
# it through libxcb, and set the JPEG decode against djpeg.
BENCH_PACKAGES := xvfb xdotool libjpeg-turbo-progs libxcb1-dev pkg-config

# Installs only what is missing; an installed package is left alone.
define install_missing
	@missing=""; for p in $(1); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y --no-install-recommends $$missing; \
	fi
endef

deps:
	$(call install_missing,$(PACKAGES))

bench-deps: deps
	$(call install_missing,$(BENCH_PACKAGES))

build: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build -j $(JOBS)

run: build
	@if [ -z "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  echo "No display: start it from a desktop session, or under Xvfb (xvfb-run ./build/brimzel)."; exit 1; fi
	./build/brimzel

test: build
	cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The whole suite once more under AddressSanitizer and UndefinedBehaviorSanitizer,
# with leak detection (tests/lsan.supp lists the third-party leaks it ignores).
test-sanitize: deps
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DBRIMZEL_SANITIZE=ON
	cmake --build build-sanitize -j $(JOBS)
	cd build-sanitize && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# The walk of tst_sequence (tests/support/sequencewalker.h) for minutes:
# seeded random play across every window, every rule checked after every
# step, the resident memory printed every few seconds; after the first
# minute it should stay flat. A broken rule stops it with the seed and the
# step, which tst_sequence replays (BRIMZEL_SEQ_SEED, BRIMZEL_SEQ_STEPS).
# Not part of `make test`.
SOAK_SECONDS ?= 300
SOAK_SEED    ?= 1
soak: build
	cmake --build build -j $(JOBS) --target brimzel_soak
	./build/brimzel_soak $(SOAK_SECONDS) $(SOAK_SEED)

# The Debian package, brimzel_<version>_<arch>.deb in build/, checked by
# lintian: any error or warning fails the build.
package: build
	$(call install_missing,lintian)
	cmake --build build --target package
	lintian --fail-on error,warning build/brimzel_*.deb

# Remakes data/screenshots/ from the program under Xvfb.
SHOT_PACKAGES := xvfb xdotool imagemagick openbox
screenshots: build
	$(call install_missing,$(SHOT_PACKAGES))
	tools/screenshots.sh build/brimzel data/screenshots

# The libFuzzer harness, built with clang once for each decoder; each runs
# FUZZ_SECONDS with the test images as seeds (the wide corpus beside the
# repository where there is one, the repository's own fixtures otherwise). What it finds goes to
# build-fuzz/: new inputs to corpus-<decoder>/, failing ones beside them.
FUZZ_SECONDS ?= 60
FUZZ_CXX     ?= clang++
TESTDATA     ?= ../shared/testdata/images
FUZZ_FLAGS   := -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined \
                -fno-sanitize-recover=undefined -Isrc

# Succeeds only where clang++ can build a libFuzzer target against Qt.
fuzz-check:
	@mkdir -p build-fuzz
	@pkg-config --exists Qt6Gui 2>/dev/null
	@echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' \
	  | $(FUZZ_CXX) -x c++ -fsanitize=fuzzer - -o build-fuzz/probe 2>/dev/null

fuzz-smoke: deps
	@$(MAKE) -s fuzz-check || { echo "$(FUZZ_CXX) cannot build libFuzzer targets"; exit 1; }
	@for d in jpeg bmp; do \
	  D=$$(echo $$d | tr a-z A-Z); \
	  $(FUZZ_CXX) $(FUZZ_FLAGS) -DPICTURE_FUZZ_$$D fuzz/picturefile_fuzz.cpp \
	    src/platform/core/picturefile.cpp src/platform/core/pixelops.cpp $$(pkg-config --cflags --libs Qt6Gui) -ljpeg \
	    -o build-fuzz/picturefile_fuzz_$$d || exit 1; \
	done
	@for d in jpeg:jpeg bmp:bmpsuite; do \
	  name=$${d%%:*}; seeds=$(TESTDATA)/$${d#*:}; \
	  [ -d "$$seeds" ] || seeds=tests/data/$$name; \
	  [ -d "$$seeds" ] || { echo "No seeds for $$name in $$seeds"; exit 1; }; \
	  mkdir -p build-fuzz/corpus-$$name; \
	  echo "== fuzzing the $$name decoder for $(FUZZ_SECONDS) s"; \
	  build-fuzz/picturefile_fuzz_$$name -max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=2048 \
	    -timeout=10 -print_final_stats=1 -artifact_prefix=build-fuzz/$$name- \
	    build-fuzz/corpus-$$name "$$seeds" || exit 1; \
	done


# Each benchmark prints its details and the rows of the table, which come
# together at the end.
bench: build bench-deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build -j $(JOBS) --target benches
	@rm -f build/bench-table.md
	@for b in build/bench_*; do \
	  [ -f "$$b" ] && [ -x "$$b" ] || continue; \
	  echo "== $${b#build/}"; \
	  "$$b" > build/bench-out.txt || { cat build/bench-out.txt; exit 1; }; \
	  grep -v '^| ' build/bench-out.txt; \
	  grep '^| ' build/bench-out.txt >> build/bench-table.md; \
	  echo; \
	done
	@echo "| Measure | BRIMZEL | Floor | Ratio | Goal | Met |"
	@echo "|---|---|---|---|---|---|"
	@cat build/bench-table.md

format: deps
	clang-format -i $$(git ls-files '*.cpp' '*.h')

# Fails, naming the files, where the tree differs from make format.
format-check: deps
	clang-format --dry-run -Werror $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build build-sanitize build-fuzz
