# The two commands of the README: `make run` builds and starts domivale,
# `make test` builds everything and runs the whole test suite (also once
# more under AddressSanitizer and UndefinedBehaviorSanitizer).
BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 600
FUZZ_WORKERS ?= 1
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)

.PHONY: run test test-plain test-sanitize build build-sanitize deps clean

deps:
	@./scripts/install-deps

build: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) > /dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)

build-sanitize: deps
	@cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON > /dev/null
	@cmake --build $(SANITIZE_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/bin/domivale

# clipdemo plays TARVO.AVI from the folder it runs in: the build writes it into bin/.
.PHONY: clipdemo
clipdemo: build
	cd $(BUILD_DIR)/bin && ./clipdemo

test-plain: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

test-sanitize: build-sanitize
	@cd $(SANITIZE_DIR) && ctest --output-on-failure -j $(JOBS)

# The sanitizer run and the short fuzz runs first, so that the last line is
# the plain run's summary.
test: test-sanitize test-fuzz test-plain

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR)

# libFuzzer targets, built by clang in a tree of their own (tests/fuzz/).
# `make test` runs each for about 30 s; `make fuzz` for FUZZ_SECONDS each,
# side by side, each on FUZZ_WORKERS processes, and prints libFuzzer's
# closing statistics.
.PHONY: build-fuzz test-fuzz fuzz

build-fuzz: deps
	@cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_CXX_COMPILER=clang++ -DFUZZ=ON > /dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS)

test-fuzz: build-fuzz
	@cd $(FUZZ_DIR) && FUZZ_SECONDS=30 ctest -L fuzz --output-on-failure -j $(JOBS)

fuzz: build-fuzz
	@cd $(FUZZ_DIR) && FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_WORKERS=$(FUZZ_WORKERS) \
		ctest -L fuzz -V -j $(JOBS) \
		--timeout $$(( $(FUZZ_SECONDS) + 600 ))

# Installs both programs as desktop programs (binaries, desktop entries,
# icons, the demo clip, the sample listing) below PREFIX; see cmake/Install.cmake.
# `make install PREFIX=$HOME/.local` installs for the current user alone.
PREFIX ?= /usr/local
.PHONY: install package

install: build
	@cmake --install $(BUILD_DIR) --prefix "$(abspath $(PREFIX))" --strip

# The Debian packages domivale and clipdemo (and their -dbgsym packages),
# built by dpkg-buildpackage from debian/ in $(BUILD_DIR)/package/, from a
# copy of the source there: `sudo apt install ./$(BUILD_DIR)/package/domivale_1.0_amd64.deb`.
package: deps
	@./scripts/build-packages $(BUILD_DIR)/package $(JOBS)

# Benchmarks against their floors, built in Release in a tree of their own;
# prints one table of ratios (see bench/run.py and docs/performance.md).
BENCH_DIR ?= build-bench
.PHONY: bench

bench: deps
	@cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DBENCH=ON > /dev/null
	@cmake --build $(BENCH_DIR) --target bench_programs -j $(JOBS)
	@python3 bench/run.py --build $(BENCH_DIR)
