# The few commands a person types. Everything else lives in CMake and ui/package.json.
.PHONY: all setup ui build windows run dev install package test test-unit test-ui test-e2e test-shell test-sanitize bench clean

BUILD ?= build
JOBS ?= 2
PREFIX ?= /usr/local

all: build

setup:
	@scripts/setup

# The interface first: the shell packs whatever ui/dist holds.
ui: setup
	cd ui && npm run build

build: ui
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j$(JOBS)

# The Windows program, cross-built here: build-windows/clavora.exe with
# WebView2Loader.dll beside it, and build-windows/clavora-0.1.0-x64.msi.
windows: ui
	BUILD_WINDOWS=build-windows JOBS=$(JOBS) scripts/build-windows

run: build
	./$(BUILD)/clavora

# Installs the application, its menu entry, icons and AppStream file under
# $(PREFIX) (default /usr/local); DESTDIR=<folder> stages the files there instead.
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# A Debian package in $(BUILD)/, installed under /usr, its dependencies computed from the executable.
package: build
	cd $(BUILD) && cpack -G DEB

# Development mode: Vite's server with hot reload, and a shell that loads it instead of the built-in files.
dev: setup
	cmake -S . -B build-dev -DCMAKE_BUILD_TYPE=Debug -DCLAVORA_DEV_SERVER=ON
	cmake --build build-dev -j$(JOBS) --target clavora
	cd ui && (npm run dev & echo $$! > ../build-dev/vite.pid); \
	  trap 'kill $$(cat ../build-dev/vite.pid) 2>/dev/null' EXIT; \
	  sleep 2; ../build-dev/clavora

test: build
	$(MAKE) --no-print-directory test-ui test-e2e test-unit

test-ui:
	cd ui && npx vitest run

test-e2e:
	cd ui && npx vitest run --config vitest.e2e.config.ts

# C++ unit tests and the shell tests under Xvfb; ctest's summary closes the run.
test-unit:
	cd $(BUILD) && ctest --output-on-failure

# The C++ unit tests and the loopback server's test built with AddressSanitizer and
# UndefinedBehaviorSanitizer, then the server again with ThreadSanitizer (its
# workers, deadline watcher and signal thread share state); each in a build
# folder of its own, so the release build is left as it is.
SANITIZE_FLAGS = -O1 -g -fno-omit-frame-pointer -fno-sanitize-recover=all
test-sanitize: ui
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_FLAGS="$(SANITIZE_FLAGS) -fsanitize=address,undefined"
	cmake --build build-asan -j$(JOBS) --target clavora-unit-tests clavora-serve
	cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -R '^unit\.|^serve\.http$$'
	cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="$(SANITIZE_FLAGS) -fsanitize=thread"
	cmake --build build-tsan -j$(JOBS) --target clavora-serve
	cd build-tsan && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 ctest --output-on-failure -R '^serve\.http$$'

bench: build
	bench/run

clean:
	rm -rf $(BUILD) build-dev build-windows build-asan build-tsan ui/dist
