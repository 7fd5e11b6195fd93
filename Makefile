# Entry points: build, run, test, bench, fuzz. Each build kind keeps its own folder under build/.
JOBS ?= $(shell nproc)
CMAKE_GEN := -G Ninja
BUILD_DIR := build
TEST_DIR := build/test
FUZZ_DIR := build/fuzz

.PHONY: deps build run test bench fuzz clean

deps:
	@scripts/install-deps

build: deps
	cmake -S . -B $(BUILD_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DZV_TESTS=OFF -DZV_BENCH=ON
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/bin/zentrovale

test: deps
	cmake -S . -B $(TEST_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DZV_SANITIZE=ON -DZV_WERROR=ON
	cmake --build $(TEST_DIR) -j $(JOBS)
	cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD_DIR)/bin/zv_bench_*; do echo "== $$b"; $$b || exit 1; done

fuzz: deps
	CC=clang-16 CXX=clang++-16 cmake -S . -B $(FUZZ_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DZV_FUZZ=ON -DZV_TESTS=OFF
	cmake --build $(FUZZ_DIR) -j $(JOBS)

clean:
	rm -rf build
