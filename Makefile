# Quick start: `make run` opens the cartoon, `make test` runs every test. Both first install,
# with apt-get, whatever Debian packages are missing, so a fresh Debian 12 machine needs nothing else.

BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
JOBS ?= $(shell nproc)

# What the build, the program and the tests need.
PACKAGES := cmake make g++ pkg-config qt6-base-dev libgl-dev libgtest-dev libgmock-dev libxcb1-dev \
	fonts-dejavu-core xvfb xauth valgrind weston qt6-wayland desktop-file-utils appstream dpkg-dev file

# Only for the README's pictures and the benchmarks.
IMAGE_PACKAGES := imagemagick gifsicle
BENCH_PACKAGES := $(IMAGE_PACKAGES) libbenchmark-dev python3
BENCH_DIR ?= build-bench

SUDO := $(shell [ "$$(id -u)" -eq 0 ] || echo sudo)

.PHONY: all deps build build-sanitize run test package bench soak readme-images clean

all: build

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}\n' "$$p" 2>/dev/null | grep -q '^install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update -q && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -q --no-install-recommends $$missing; \
	fi

$(BUILD_DIR)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD_DIR) -DTUVRALIN_WERROR=ON

build: deps $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/app/tuvralin

# Every test twice: the normal build, then the build under AddressSanitizer and
# UndefinedBehaviorSanitizer, where any report fails the test that caused it.
SANITIZER_ENV := ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1:fast_unwind_on_malloc=0 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizer/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

$(SANITIZE_DIR)/CMakeCache.txt: | deps
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=Debug -DTUVRALIN_SANITIZE=ON -DTUVRALIN_WERROR=ON

build-sanitize: deps $(SANITIZE_DIR)/CMakeCache.txt
	cmake --build $(SANITIZE_DIR) -j $(JOBS)

test: build build-sanitize
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)
	cd $(SANITIZE_DIR) && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS)

# The Debian package, its Depends computed from the program by dpkg-shlibdeps.
package: build
	cd $(BUILD_DIR) && cpack -G DEB
	@ls $(BUILD_DIR)/tuvralin_*.deb

# Every benchmark from a release build: a table on the terminal, the same as JSON in build/.
bench: deps
	@$(MAKE) --no-print-directory deps PACKAGES="$(BENCH_PACKAGES)"
	cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release -DTUVRALIN_BENCH=ON
	cmake --build $(BENCH_DIR) -j $(JOBS) --target bench-programs
	@mkdir -p $(BUILD_DIR)
	bench/run-bench $(BENCH_DIR) --out $(BUILD_DIR)/bench-results.json

# Ten minutes of the real program under Xvfb, its memory sampled every minute (not part of test).
soak: build
	tests/soak/run-soak $(BUILD_DIR)/app/tuvralin

# The README's still and animated cycle, made from scene-render frames.
readme-images: build
	@$(MAKE) --no-print-directory deps PACKAGES="$(IMAGE_PACKAGES)"
	tools/readme-images/make-readme-images $(BUILD_DIR)/tools/scene-render/scene-render docs

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(BENCH_DIR)
