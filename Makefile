# Set-up commands for a Debian bookworm machine (run as root).
#   make run   builds in Release and starts the program
#   make test  builds in Release and runs every test through CTest
#   make package  (optional) builds the Debian package of the Release build
BUILD_DIR ?= build
PACKAGES := cmake ninja-build g++ libgtest-dev libbenchmark-dev qt6-base-dev locales
# The windows' tests on a real X server: Xvfb, a window manager, and keys sent
# through the server; the program sets a message box's focus through xcb.
PACKAGES += pkg-config libxcb1-dev xvfb openbox x11-utils xdotool
# Raw control data arrive as CSV, read with libcsv.
PACKAGES += libcsv-dev
# Each task's own test: Student's t and the noncentral t of Boost.Math (headers).
PACKAGES += libboost-dev
# The tool's tests read its JSON; the fuzz targets are built with clang and libFuzzer.
PACKAGES += nlohmann-json3-dev clang libclang-rt-14-dev
# The calibration study's draws are checked against a build with libc++.
PACKAGES += libc++-dev libc++abi-dev
# The Debian package (make package): CPack computes its dependencies with
# dpkg-shlibdeps and file; its tests check it with lintian,
# desktop-file-validate and appstreamcli.
PACKAGES += dpkg-dev file lintian desktop-file-utils appstream
# Figures are drawn with QPainter and written as SVG with Qt SVG, in DejaVu
# Sans. The printing test runs its own CUPS daemon and reads the printed PDF
# with pdftotext.
PACKAGES += qt6-svg-dev fonts-dejavu-core cups poppler-utils
# The calibration grid's Slurm job is tested on a private single-node Slurm
# (controller and node daemons) with its own munge daemon and key.
PACKAGES += slurm-wlm munge
# The browser edition: the core in WebAssembly with Emscripten (whose optimiser
# needs Debian's acorn), and the page's tests in headless Chromium driven by
# chromedriver from Python and in headless Firefox ESR driven by puppeteer-core;
# axe-core, for the accessibility check, and puppeteer-core from npm
# (tests/web/package.json).
PACKAGES += emscripten node-acorn chromium chromium-driver python3-selenium firefox-esr
# The page carries the method document, rendered from docs/METHOD.md with marked.
PACKAGES += node-marked
# The page's script, ES modules under src/web/page/, is bundled into the page with esbuild.
PACKAGES += esbuild

.PHONY: run test build deps clean

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y $$missing; \
	fi
	@# The tests write files under a locale whose decimal separator is a comma.
	@locale -a 2>/dev/null | grep -qi '^de_DE.utf-\?8$$' || localedef -i de_DE -f UTF-8 de_DE.UTF-8
	@command -v npm >/dev/null || (apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y npm)
	@test -f tests/web/node_modules/axe-core/axe.min.js -a -f tests/web/node_modules/puppeteer-core/package.json \
	  || npm ci --prefix tests/web --no-audit --no-fund

build: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD_DIR)

# The page's tests need the WebAssembly build; configuring again registers them.
test: build web
	cmake -S . -B $(BUILD_DIR) -DTARNWICK_WEB_DIR=$(abspath $(WEB_DIR))
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure

run: build
	./$(BUILD_DIR)/src/app/Tarnwick

# The Debian package of the Release build: $(BUILD_DIR)/tarnwick_VERSION_ARCH.deb
.PHONY: package
package: build
	cd $(BUILD_DIR) && cpack -G DEB

clean:
	rm -rf $(BUILD_DIR)

# Fuzzing: clang with libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer,
# built in $(FUZZ_DIR) beside the main build.
#   make fuzz         runs each fuzz target for FUZZ_SECONDS (default 60)
#   make fuzz-smoke   runs each FUZZ_SMOKE_RUNS times from a fixed seed; part of make test
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_SMOKE_SECONDS ?= 5
FUZZ_SMOKE_RUNS ?= 20000
FUZZ_FLAGS := -fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined -fno-omit-frame-pointer
FUZZ_TARGETS := fuzz_numeric_readers fuzz_saved_inputs fuzz_tool_inputs fuzz_cli_options fuzz_json_text fuzz_csv_table fuzz_shard_file

# The whole test suite under AddressSanitizer and UndefinedBehaviorSanitizer.
ASAN_DIR ?= build-asan
SANITIZE_FLAGS := -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer

.PHONY: fuzz fuzz-smoke fuzz-build test-sanitize

test: fuzz-smoke

fuzz: FUZZ_RUN_SECONDS = $(FUZZ_SECONDS)
fuzz: FUZZ_RUNS = 0
fuzz-smoke: FUZZ_RUN_SECONDS = $(FUZZ_SMOKE_SECONDS)
# The smoke run is the same everywhere: a fixed seed and a fixed number of runs.
fuzz-smoke: FUZZ_RUNS = $(FUZZ_SMOKE_RUNS)

fuzz-build: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNWICK_FUZZ=ON \
	  -DTARNWICK_BUILD_TESTS=OFF -DTARNWICK_BUILD_BENCH=OFF -DTARNWICK_FUZZ_SECONDS=$(FUZZ_RUN_SECONDS) -DTARNWICK_FUZZ_RUNS=$(FUZZ_RUNS) \
	  "-DCMAKE_CXX_FLAGS=$(FUZZ_FLAGS)"
	cmake --build $(FUZZ_DIR) --target $(FUZZ_TARGETS)

fuzz fuzz-smoke: fuzz-build
	cd $(FUZZ_DIR)/fuzz && ctest --output-on-failure

test-sanitize: deps
	cmake -S . -B $(ASAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNWICK_BUILD_BENCH=OFF \
	  "-DCMAKE_CXX_FLAGS=$(SANITIZE_FLAGS)" "-DCMAKE_EXE_LINKER_FLAGS=$(SANITIZE_FLAGS)"
	cmake --build $(ASAN_DIR)
	cd $(ASAN_DIR) && QT_QPA_PLATFORM=offscreen UBSAN_OPTIONS=print_stacktrace=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan-suppressions.txt ctest --output-on-failure

# The browser edition: build-web/tarnwick.html, the page with the core in
# WebAssembly inside, and build-web/tarnwick.js, the core alone for node and
# scripts. Emscripten's optimiser needs Debian's acorn, which lives under
# /usr/share/nodejs. Part of make test.
#   make web       builds them
#   make web-test  builds them and the native tool, and runs the node tests
#                  and the page's tests in Chromium
#   make web-bench times one analysis natively and in node
WEB_DIR ?= build-web
WEB_PACKAGES := emscripten node-acorn node-marked esbuild libboost-dev

.PHONY: web web-deps web-test web-bench
web web-test web-bench test: export NODE_PATH := /usr/share/nodejs

web-deps:
	@missing=""; for p in $(WEB_PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y $$missing; \
	fi

web: web-deps
	emcmake cmake -S . -B $(WEB_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(WEB_DIR) -j2

# The native build registers the node tests once the WebAssembly build exists.
web-test: deps web
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARNWICK_WEB_DIR=$(abspath $(WEB_DIR))
	cmake --build $(BUILD_DIR) -j2 --target tarnwick-cli
	cd $(BUILD_DIR) && ctest -R '^Web' --output-on-failure

# One analysis natively and in node on the same WebAssembly (bench/web_bench.js),
# and the page's load and run in Chromium (bench/web_page_bench.py).
web-bench: deps web
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD_DIR) -j2 --target tarnwick-cli
	TARNWICK_JS=$(abspath $(WEB_DIR))/tarnwick.js TARNWICK_CLI=$(abspath $(BUILD_DIR))/src/cli/tarnwick-cli node bench/web_bench.js
	TARNWICK_HTML=$(abspath $(WEB_DIR))/tarnwick.html /usr/bin/python3 bench/web_page_bench.py
