# The two commands a newcomer needs: `make run` and `make test`.
BUILD ?= build
GENERATOR := -G Ninja
CMAKE_FLAGS ?=
DIR ?=
# Where `make install` puts TELVO; DESTDIR (empty unless given) goes before it.
PREFIX ?= /usr/local

.PHONY: all deps test-deps configure build run test bench install uninstall clean

all: build

# What building and running TELVO needs; `make test` adds the tests' own
# (scripts/install-deps.sh says which).
deps:
	@./scripts/install-deps.sh run

test-deps:
	@./scripts/install-deps.sh test

# $(call configure,ON|OFF): the build directory with the tests or without;
# TELVO itself is built alike either way, so switching rebuilds nothing of it.
configure = cmake -S . -B "$(BUILD)" $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX="$(PREFIX)" -DTELVO_TESTS=$(1) $(CMAKE_FLAGS) >/dev/null

configure: deps
	@$(call configure,OFF)

build: configure
	@cmake --build "$(BUILD)"

# Starts TELVO in a copy of the sample directory, or in DIR=path.
run: build
	@./scripts/run.sh "$(BUILD)/telvo" "$(DIR)"

test: test-deps
	@$(call configure,ON)
	@cmake --build "$(BUILD)"
	@cd "$(BUILD)" && ctest --output-on-failure -j$$(nproc)

# make install [PREFIX=/usr/local] [DESTDIR=/staging]; make uninstall takes the
# same. Either may be relative (to where make runs, as CMake takes it too)
# and hold blanks. A build already configured for PREFIX is not configured
# again, so that `sudo make install` after `make` leaves the build directory
# yours.
configured = ${shell p='$(PREFIX)'; case $$p in /*) ;; *) p='$(CURDIR)'/$$p ;; esac; \
  grep -qxF "CMAKE_INSTALL_PREFIX:PATH=$$p" "$(BUILD)/CMakeCache.txt" 2>/dev/null && echo yes}

install: $(if $(configured),,configure)
	@cmake --build "$(BUILD)"
	@DESTDIR="$(DESTDIR)" ./scripts/install.sh "$(BUILD)"

uninstall: $(if $(configured),,configure)
	@cmake --build "$(BUILD)"
	@DESTDIR="$(DESTDIR)" ./scripts/uninstall.sh "$(BUILD)"

bench:
	@./scripts/install-deps.sh bench
	@cmake -S . -B $(BUILD)-bench $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DTELVO_BENCH=ON -DTELVO_TESTS=OFF >/dev/null
	@cmake --build "$(BUILD)"-bench
	@./scripts/bench.sh $(BUILD)-bench

clean:
	rm -rf $(BUILD) $(BUILD)-bench
