# The two commands of the README: `make run` builds and starts domivale,
# `make test` builds everything and runs the whole test suite (also once
# more under AddressSanitizer and UndefinedBehaviorSanitizer).
BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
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

test-plain: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

test-sanitize: build-sanitize
	@cd $(SANITIZE_DIR) && ctest --output-on-failure -j $(JOBS)

# The sanitizer run first, so that the last line is the plain run's summary.
test: test-sanitize test-plain

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR)
