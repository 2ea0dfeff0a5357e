# Thin wrapper around CMake: `make run` and `make test` are the two commands a new user needs.
# `make run` needs a compiler and CMake only; `make test` also GoogleTest, nlohmann-json, Python,
# rsvg-convert and a UTF-8 locale, which tests/set_up.sh installs where it may and names elsewhere.
# `make check-differential`: readers and number writer vs. the stream reference, 10^8 inputs each.
BUILD_DIR    ?= build
SANITIZE_DIR ?= build-sanitize
PACKAGE_DIR  ?= build-package
CMAKE_ARGS   ?=
JOBS         ?= $(shell nproc 2>/dev/null || echo 2)
DIFFERENTIAL_CASES ?= 100000000
PREFIX       ?= /usr/local
# `make fuzz`: the libFuzzer targets of tests/fuzz, FUZZ_SECONDS each, built with clang++.
FUZZ_DIR     ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_CXX     ?= clang++
FUZZ_TARGETS ?=

.PHONY: all configure build run test check-sanitize check-differential bench soak format \
        check-format clean \
        install package fuzz charts

all: build

configure:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release $(CMAKE_ARGS)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Builds the program alone, not the tests. The menu runs as the terminal's foreground job, apart
# from make, so that a Ctrl-C at its prompt is not reported as an interrupt of make
# (tools/run_in_foreground.sh says why); without bash it runs as make's own child.
run: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target stockmarket
	cd examples/data && if command -v bash >/dev/null 2>&1; then \
	  bash $(CURDIR)/tools/run_in_foreground.sh $(abspath $(BUILD_DIR))/stockmarket; \
	else $(abspath $(BUILD_DIR))/stockmarket; fi

# The set-up first, so that CMake finds what it installed.
test:
	bash tests/set_up.sh
	$(MAKE) build
	cmake --build $(BUILD_DIR) --target test_prerequisites
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

check-sanitize:
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=Debug -DSTOCKMARKET_SANITIZE=ON $(CMAKE_ARGS)
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cmake --build $(SANITIZE_DIR) --target test_prerequisites
	cd $(SANITIZE_DIR) && ctest --output-on-failure -j $(JOBS)

check-differential: build
	cd $(BUILD_DIR) && STOCKMARKET_DIFFERENTIAL_CASES=$(DIFFERENTIAL_CASES) \
	  ctest --output-on-failure -j $(JOBS) -R Differential

# The end-to-end benchmark on generated markets, then the micro benchmarks, which need Google
# Benchmark: without it the end-to-end numbers are still printed before the build says so.
bench:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release $(CMAKE_ARGS)
	cmake --build $(BUILD_DIR) -j $(JOBS) --target stockmarket make_market
	if cmake --build $(BUILD_DIR) -j $(JOBS) --target stockmarket_bench; then \
	  python3 bench/run_bench.py $(BUILD_DIR) --query-bench $(BUILD_DIR)/bench/stockmarket_bench \
	    $(RUN_BENCH_ARGS) && \
	  $(BUILD_DIR)/bench/stockmarket_bench --benchmark_filter='^BM_(Parse|Format|Insert|Read)' \
	    $(BENCH_ARGS); \
	else \
	  python3 bench/run_bench.py $(BUILD_DIR) $(RUN_BENCH_ARGS); false; \
	fi
	python3 bench/distributed_bench.py $(BUILD_DIR)

# `make charts`: the day charts of the sample market's stocks on CHART_DATE and the charts of all
# their days as SVG and PNG in $(BUILD_DIR)/charts, to look at; installs rsvg-convert (Debian
# librsvg2-bin) when it is missing.
CHART_CODES ?= AXR BNQ CVL DTM EGW
CHART_DATE  ?= 6/3/2017
charts: build
	command -v rsvg-convert >/dev/null 2>&1 || { \
	  sudo_cmd=$$([ "$$(id -u)" -eq 0 ] || echo sudo); \
	  $$sudo_cmd apt-get update && \
	  DEBIAN_FRONTEND=noninteractive $$sudo_cmd apt-get install -y --no-install-recommends \
	    librsvg2-bin; }
	mkdir -p $(BUILD_DIR)/charts
	for code in $(CHART_CODES); do \
	  $(BUILD_DIR)/stockmarket -d examples/data --chart $$code $(CHART_DATE) --chart $$code \
	    -o $(BUILD_DIR)/charts || exit 1; \
	done
	for svg in $(BUILD_DIR)/charts/*.svg; do rsvg-convert "$$svg" -o "$${svg%.svg}.png" || exit 1; done
	ls -l $(BUILD_DIR)/charts

# A long session on the sample market; not part of `make test`.
soak: build
	python3 tests/soak.py $(BUILD_DIR)/stockmarket examples/data

# `make install PREFIX=DIR` (default /usr/local); add DESTDIR=... to stage it elsewhere.
install: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target stockmarket
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# $(PACKAGE_DIR)/stockmarket_<version>_<arch>.deb, from a Release build of its own without the
# tests, so that neither it nor its install step touches build/ (nor build/install_manifest.txt,
# the list `make install` leaves for uninstalling). Needs dpkg-dev (dpkg-shlibdeps) and refuses a
# program without line editing (libedit-dev).
package:
	cmake -S . -B $(PACKAGE_DIR) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF $(CMAKE_ARGS)
	cmake --build $(PACKAGE_DIR) --target package_prerequisites
	cmake --build $(PACKAGE_DIR) -j $(JOBS) --target package

fuzz:
	cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=$(FUZZ_CXX) \
	  -DSTOCKMARKET_FUZZ=ON -DBUILD_TESTING=OFF $(CMAKE_ARGS)
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_targets
	tests/fuzz/run_fuzzers.sh $(FUZZ_DIR) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

format:
	clang-format -i $$(git ls-files '*.h' '*.cpp')

# Fails on any file that differs from .clang-format's style, naming it; `make format` mends them.
check-format:
	clang-format --dry-run --Werror $$(git ls-files '*.h' '*.cpp')

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(FUZZ_DIR) $(PACKAGE_DIR)
