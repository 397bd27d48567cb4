# The two commands a newcomer needs: `make run` and `make test`.
BUILD ?= build
GENERATOR := -G Ninja
CMAKE_FLAGS ?=
DIR ?=

.PHONY: all deps configure build run test bench clean

all: build

deps:
	@./scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD)

# Starts TELVO in a fresh copy of the sample directory, or in DIR=path.
run: build
	@./scripts/run.sh "$(BUILD)/telvo" "$(DIR)"

test: build
	@cd $(BUILD) && ctest --output-on-failure -j$$(nproc)

bench: deps
	@cmake -S . -B $(BUILD)-bench $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DTELVO_BENCH=ON -DTELVO_TESTS=OFF >/dev/null
	@cmake --build $(BUILD)-bench
	@./scripts/bench.sh $(BUILD)-bench

clean:
	rm -rf $(BUILD) $(BUILD)-bench
