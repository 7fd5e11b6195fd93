# Entry points: build, run, test, bench, fuzz. Each build kind keeps its own folder under build/.
JOBS ?= $(shell nproc)
CMAKE_GEN := -G Ninja
BUILD_DIR := build
TEST_DIR := build/test
FUZZ_DIR := build/fuzz

.PHONY: deps frontend build run test-build test smoke bench fuzz format clean

deps:
	@scripts/install-deps

# The web front end, built into frontend/dist (embedded into the application). npm ci runs only when
# the lock file changed, so node_modules stays between builds; the dist is rebuilt when a source changed.
FRONTEND_INSTALLED := frontend/node_modules/.zv-installed
FRONTEND_SOURCES := $(shell find frontend/src -type f) $(wildcard frontend/*.json frontend/*.ts frontend/index.html)

frontend: frontend/dist/index.html

$(FRONTEND_INSTALLED): frontend/package-lock.json
	cd frontend && npm ci --no-audit --no-fund
	touch $@

frontend/dist/index.html: $(FRONTEND_INSTALLED) $(FRONTEND_SOURCES)
	cd frontend && npm run build

build: deps frontend
	cmake -S . -B $(BUILD_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DZV_TESTS=OFF -DZV_BENCH=ON
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/bin/zentrovale

# The sanitizer build the tests run in. CTest shares the processors out by what each test declares
# it keeps busy, so -j may be the whole machine.
test-build: deps frontend
	cmake -S . -B $(TEST_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DZV_SANITIZE=ON -DZV_WERROR=ON
	cmake --build $(TEST_DIR) -j $(JOBS)

test: test-build
	cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS)

# What `make run` starts, opened on a private display by the window test's smoke run: the window
# shows the library that the release build's headless host set up.
smoke: build test-build
	cd $(TEST_DIR) && ZV_APP_BIN_DIR=$(CURDIR)/$(BUILD_DIR)/bin GTEST_FILTER='WindowSmoke.*' \
		ctest -R '^window$$' --output-on-failure

# BEFORE=<bin folder of an earlier build>: benchmarks that compare builds run its programs beside this one's.
bench: build
	@for b in $(BUILD_DIR)/bin/zv_bench_*; do echo "== $$b"; ZV_BENCH_BEFORE=$(BEFORE) $$b || exit 1; done

fuzz: deps
	CC=clang-16 CXX=clang++-16 cmake -S . -B $(FUZZ_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DZV_FUZZ=ON -DZV_TESTS=OFF
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_targets fuzz_corpora

# Rewrites the C++ and front-end files in the layout that make test checks (scripts/check-format).
format: deps $(FRONTEND_INSTALLED)
	scripts/check-format --fix

clean:
	rm -rf build
