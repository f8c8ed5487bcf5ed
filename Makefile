# The two entry points of the README. Each installs what is missing first.
JOBS ?= $(shell nproc)
RELEASE_DIR := build/release
TEST_DIR := build/test
FUZZ_DIR := build/fuzz
BENCH_DIR := build/bench
# Seconds each fuzz target runs in `make fuzz`; TARGETS names some of them (all by default).
SECONDS ?= 60
TARGETS ?=

.PHONY: run test fuzz bench deps build-release configure-test build-test format install

deps:
	@./scripts/install-deps.sh

build-release: deps
	@cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DBRINDLE_BENCHMARKS=OFF >/dev/null
	@cmake --build $(RELEASE_DIR) -j $(JOBS)

run: build-release
	./$(RELEASE_DIR)/Sources/BrindleApp/BrindleApp

# The test build's node score measures stand-in services on this address, which the desktop test
# starts; the app users build measures the real ones.
NODE_STAND_IN := http://127.0.0.1:47801
NODE_SERVICES := TRACE SPEED OPENAI ANTHROPIC REGISTRY IP_INFO IPQUERY

configure-test: deps
	@cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="-O1 -g" \
	  -DBRINDLE_SANITIZE=ON -DBRINDLE_WERROR=ON \
	  $(foreach s,$(NODE_SERVICES),-DBRINDLE_NODE_$(s)_BASE=$(NODE_STAND_IN)) >/dev/null

build-test: configure-test
	@cmake --build $(TEST_DIR) -j $(JOBS)

# ctest lists a skipped test without its reason; the JUnit record keeps the test's output, where
# the reason is. Either failing fails the run.
test: build-test
	@cd $(TEST_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) \
	  --output-junit $(CURDIR)/$(TEST_DIR)/Testing/results.xml; \
	  status=$$?; python3 $(CURDIR)/scripts/print-skip-reasons.py $(CURDIR)/$(TEST_DIR)/Testing/results.xml \
	  || [ $$status -ne 0 ] || status=1; exit $$status

fuzz:
	@./scripts/install-deps.sh --fuzz
	@cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRINDLE_FUZZ=ON -DBRINDLE_BENCHMARKS=OFF >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target brindle_fuzz_targets
	@./scripts/run-fuzz.sh $(FUZZ_DIR) $(SECONDS) $(TARGETS)

# The test tree builds the benchmarks too, but with the sanitizers: figures worth reading come from
# an optimised build of their own.
bench: deps
	@cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DBRINDLE_BENCHMARKS=ON >/dev/null
	@cmake --build $(BENCH_DIR) -j $(JOBS) --target QuotaStoreBenchmark DesktopThreadsBenchmark IdleRefreshBenchmark
	@for b in QuotaStoreBenchmark DesktopThreadsBenchmark IdleRefreshBenchmark; do \
	  ./$(BENCH_DIR)/Benchmarks/$$b $(BENCH_ARGS) || exit 1; done

format:
	@git ls-files -co --exclude-standard '*.cpp' '*.h' | xargs -r clang-format -i

# Run as root (sudo make install): the helper must be owned by root before it may install its daemon.
install:
	@test -f $(RELEASE_DIR)/build.ninja || { echo "Run 'make build-release' first, as your own user."; exit 1; }
	@cmake --install $(RELEASE_DIR)
