# Quick start: `make run` opens the cartoon, `make test` runs every test. Both first install,
# with apt-get, whatever Debian packages they need and are missing, so a fresh Debian 12 machine
# needs nothing else. Plain `make` builds the program alone.

BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
# The Windows program, cross-built with mingw-w64; make build makes it too, for the Wine tests.
WINDOWS_DIR ?= build-windows
JOBS ?= $(shell nproc)

# What building and running the program needs, and no more: `make run` installs only these.
# (libxkbcommon-dev completes Qt's own CMake package, which looks for it at every configure.)
RUN_PACKAGES := cmake make g++ qt6-base-dev libgl-dev libxcb1-dev libxcb-shm0-dev libxcb-xfixes0-dev \
	libxkbcommon-dev fonts-dejavu-core
# The program's own Wayland window: its protocol code is generated at build time, and it links
# wayland-client and wayland-cursor; Qt's Wayland platform is not needed.
RUN_PACKAGES += pkg-config libwayland-dev wayland-protocols

# What the tests add: GoogleTest, a private X server, window manager, compositing manager and
# session bus, a headless Weston, the checkers of the desktop entry, the metainfo and the Debian
# package.
TEST_PACKAGES := $(RUN_PACKAGES) libgtest-dev libgmock-dev xvfb xauth openbox xcompmgr dbus-daemon dbus-x11 valgrind weston \
	desktop-file-utils appstream dpkg-dev file lintian
# A headless Sway, which stops frame callbacks to a window nobody sees, a headless cage, which
# asks the client for its title bar, and grim to grab them.
TEST_PACKAGES += sway cage grim

# The page: Debian's clang and linker for wasm32-wasi, WASI's C library and LLVM's C++ library
# built for it. `make web` installs only these.
WEB_PACKAGES := cmake make clang lld wasi-libc libc++-dev-wasm32 libclang-rt-dev-wasm32
WEB_DIR ?= build-web
# The page's tests: Debian's Chromium, driven from Node by puppeteer-core (from npm, pinned in
# tests/web). Node's own npm where Node came with one, else Debian's.
TEST_PACKAGES += $(WEB_PACKAGES) chromium nodejs $(if $(shell command -v npm),,npm)
WEB_TEST_MODULES := tests/web/node_modules/.package-lock.json

# What `make windows` needs: the cross compiler, the icon's and the packages' tools.
WINDOWS_PACKAGES := cmake make g++-mingw-w64-x86-64-posix icoutils zip nsis git
# The Windows program's tests: Wine (64-bit only), its fonts, the Russian locale's sources, and
# unzip to look into the zip.
TEST_PACKAGES += $(WINDOWS_PACKAGES) wine wine64 fonts-wine locales unzip

# What `make package` adds: dpkg-shlibdeps for the Depends, file for CPack to find the programs.
PACKAGE_PACKAGES := $(RUN_PACKAGES) dpkg-dev file

# Only for the README's pictures and the benchmarks.
IMAGE_PACKAGES := imagemagick gifsicle
BENCH_PACKAGES := $(IMAGE_PACKAGES) libbenchmark-dev python3 linux-perf strace
# The Wayland rows: the program's own window under a headless Weston and Sway, and for comparison
# through Weston's Xwayland and as Qt's own Wayland window (Qt's Wayland plugin, for that alone).
BENCH_PACKAGES += weston sway xwayland qt6-wayland
BENCH_DIR ?= build-bench

# Configured for the tests: test targets on, warnings as errors.
TEST_CACHE_FLAGS := -DBUILD_TESTING=ON -DTUVRALIN_WERROR=ON

.PHONY: all help program deps configure-tests build build-windows build-sanitize run test test-kwin test-mutter package web \
	windows bench soak readme-images clean

all: program

# One line a target: what a newcomer can type.
help:
	@echo "make                 build the program alone (build/app/tuvralin)"
	@echo "make run             build the program and open its window"
	@echo "make test            build everything and run every test twice: in build/ and under the sanitizers"
	@echo "make test-kwin       install KWin and run the check of the window under it"
	@echo "make test-mutter     install Mutter and run the check of the window under it"
	@echo "make package         build the Debian package build/tuvralin_1.0.0_amd64.deb"
	@echo "make web             build the page build-web/tuvralin.html, the cartoon in any browser"
	@echo "make windows         cross-build tuvralin.exe, its zip and its installer in build-windows/"
	@echo "make bench           run every benchmark from a release build and print the figures"
	@echo "make soak            run the program ten minutes and watch its memory"
	@echo "make readme-images   make the README's pictures again"
	@echo "make deps            install what the tests need (PACKAGES=... for others)"
	@echo "make clean           remove the build folders"

# Installs whichever of the packages named after it are missing, as root or through sudo; says
# nothing when none is, the number of packages and apt-get's progress on a terminal, and
# apt-get's own output only when it fails. Without root or sudo, one line says what is missing.
INSTALL_MISSING = tools/install-missing "$(strip make $(MAKECMDGOALS))"
PACKAGES ?= $(TEST_PACKAGES)
deps:
	@$(INSTALL_MISSING) $(PACKAGES)

# The program, its manual page and its changelog, quietly: the build's progress on one line on a
# terminal, the compiler's output only when the build fails (the whole log is build.log in
# BUILD_DIR). A BUILD_DIR that is not configured yet is configured for the program alone.
PROGRAM_TARGETS := tuvralin compressed-docs
program:
	@$(INSTALL_MISSING) $(RUN_PACKAGES)
	@JOBS=$(JOBS) tools/build-quietly "$(strip make $(MAKECMDGOALS))" $(BUILD_DIR) $(PROGRAM_TARGETS)

# The program, quietly as above: the display is checked before anything is installed or built (as
# make reads this file, so that it is one line).
ifneq ($(filter run,$(MAKECMDGOALS)),)
ifeq ($(DISPLAY)$(WAYLAND_DISPLAY),)
$(error make run: no display to open the window on: neither DISPLAY nor WAYLAND_DISPLAY is set)
endif
endif
run: program
	@echo "Starting $(BUILD_DIR)/app/tuvralin"
	@$(BUILD_DIR)/app/tuvralin

# Without root and without sudo nothing can be installed: then, as make reads this file, one line
# names what the goals need and is missing, and the apt-get command for an administrator.
# A goal that is no target gets make's own error, not a list of packages.
GOAL_PACKAGES = $(foreach goal,$(or $(MAKECMDGOALS),all),$(if $(filter all program run,$(goal)),$(RUN_PACKAGES),$(if \
	$(filter package,$(goal)),$(PACKAGE_PACKAGES),$(if $(filter web,$(goal)),$(WEB_PACKAGES),$(if \
	$(filter windows,$(goal)),$(WINDOWS_PACKAGES),$(if $(filter deps,$(goal)),$(PACKAGES),$(if \
	$(filter configure-tests build build-windows build-sanitize test test-kwin test-mutter soak,$(goal)),$(TEST_PACKAGES),$(if \
	$(filter bench,$(goal)),$(TEST_PACKAGES) $(BENCH_PACKAGES),$(if \
	$(filter readme-images,$(goal)),$(TEST_PACKAGES) $(IMAGE_PACKAGES))))))))))
CANNOT_INSTALL := $(shell tools/install-missing --cannot-install "$(strip make $(MAKECMDGOALS))" $(GOAL_PACKAGES))
ifneq ($(CANNOT_INSTALL),)
$(error $(CANNOT_INSTALL))
endif

# Configures BUILD_DIR for the tests, again only when it was configured otherwise; the Wine tests
# there run the program of WINDOWS_DIR.
WINDOWS_TESTS_FLAG := -DTUVRALIN_WINDOWS_BUILD=$(CURDIR)/$(WINDOWS_DIR)
configure-tests: deps
	@grep -q '^BUILD_TESTING:BOOL=ON' $(BUILD_DIR)/CMakeCache.txt 2>/dev/null && \
	  grep -q '^TUVRALIN_WERROR:BOOL=ON' $(BUILD_DIR)/CMakeCache.txt && \
	  grep -qx 'TUVRALIN_WINDOWS_BUILD:PATH=$(CURDIR)/$(WINDOWS_DIR)' $(BUILD_DIR)/CMakeCache.txt || \
	  cmake -S . -B $(BUILD_DIR) $(TEST_CACHE_FLAGS) $(WINDOWS_TESTS_FLAG)

build: configure-tests build-windows
	MAKEFLAGS=--no-print-directory cmake --build $(BUILD_DIR) -j $(JOBS)

# The Windows program, its zip and installer, and wine-probe for the tests under Wine.
WINDOWS_CACHE_FLAGS := -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/platform/windows/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release
build-windows: deps
	@grep -q '^BUILD_TESTING:BOOL=ON' $(WINDOWS_DIR)/CMakeCache.txt 2>/dev/null || \
	  cmake -S . -B $(WINDOWS_DIR) $(WINDOWS_CACHE_FLAGS) -DBUILD_TESTING=ON -DTUVRALIN_WERROR=ON
	MAKEFLAGS=--no-print-directory cmake --build $(WINDOWS_DIR) -j $(JOBS)

# Every test twice: the normal build, then the build under AddressSanitizer and
# UndefinedBehaviorSanitizer, where any report fails the test that caused it.
SANITIZER_ENV := ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1:fast_unwind_on_malloc=0 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizer/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

$(SANITIZE_DIR)/CMakeCache.txt: | deps
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=Debug -DTUVRALIN_SANITIZE=ON $(TEST_CACHE_FLAGS)

build-sanitize: deps $(SANITIZE_DIR)/CMakeCache.txt
	MAKEFLAGS=--no-print-directory cmake --build $(SANITIZE_DIR) -j $(JOBS)

# puppeteer-core as the lock file pins it, again only when the lock file changed.
$(WEB_TEST_MODULES): tests/web/package.json tests/web/package-lock.json | deps
	cd tests/web && npm ci --no-audit --no-fund --loglevel=error

# Both passes run whatever the first one gives; one line then says how each went, and make test
# fails if either failed.
test: build build-sanitize $(WEB_TEST_MODULES)
	@plain=passed; sanitized=passed; \
	(cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)) || plain=failed; \
	(cd $(SANITIZE_DIR) && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS)) || sanitized=failed; \
	echo "make test: the tests in $(BUILD_DIR)/ $$plain, under the sanitizers in $(SANITIZE_DIR)/ $$sanitized"; \
	[ $$plain = passed ] && [ $$sanitized = passed ]

# The Wayland client area under KWin at a fractional scale. KWin brings some 140 packages, so
# make test leaves it out (the test skips itself without it); this installs it and runs the test.
test-kwin: build
	@$(INSTALL_MISSING) kwin-wayland dbus
	cd $(BUILD_DIR) && ctest --output-on-failure -R KWin

# The Wayland window under Mutter, nested in a private X server. Mutter brings some 60 packages,
# so make test leaves it out (the test skips itself without it); this installs it and runs the test.
test-mutter: build
	@$(INSTALL_MISSING) mutter dbus
	cd $(BUILD_DIR) && ctest --output-on-failure -R Mutter

# The Debian package, its Depends computed from the program by dpkg-shlibdeps; it needs the
# program and the packaging tools only. Its files carry SOURCE_DATE_EPOCH, by default the last
# commit's time, so the same commit gives the same bytes; packed under umask 022, as
# dpkg-buildpackage does, since CPack gives the archive's members the modes of its own files.
package:
	@$(INSTALL_MISSING) $(PACKAGE_PACKAGES)
	@JOBS=$(JOBS) tools/build-quietly "$(strip make $(MAKECMDGOALS))" $(BUILD_DIR) $(PROGRAM_TARGETS)
	cd $(BUILD_DIR) && umask 022 && cpack -G DEB

# The page: one self-contained tuvralin.html in WEB_DIR, from a cross build to WebAssembly.
web:
	@$(INSTALL_MISSING) $(WEB_PACKAGES)
	@cmake -S . -B $(WEB_DIR) -DTUVRALIN_FRONT_END=web >/dev/null
	@MAKEFLAGS=--no-print-directory cmake --build $(WEB_DIR) -j $(JOBS) >$(WEB_DIR)/build.log 2>&1 || \
	  { tail -n 40 $(WEB_DIR)/build.log >&2; echo "make web: the build failed; the whole log is $(WEB_DIR)/build.log" >&2; exit 1; }
	@echo "The page: $(WEB_DIR)/tuvralin.html"

# The Windows program from this Debian machine: tuvralin.exe, a zip of it with LICENSE.txt and
# README.txt, and an installer, all in WINDOWS_DIR; reproducible as the .deb.
windows:
	@$(INSTALL_MISSING) $(WINDOWS_PACKAGES)
	@test -f $(WINDOWS_DIR)/CMakeCache.txt || cmake -S . -B $(WINDOWS_DIR) $(WINDOWS_CACHE_FLAGS) >/dev/null
	MAKEFLAGS=--no-print-directory cmake --build $(WINDOWS_DIR) -j $(JOBS) --target tuvralin windows-packages
	@cd $(WINDOWS_DIR) && ls -l platform/windows/tuvralin.exe tuvralin-*-windows-x64.zip tuvralin-*-setup.exe

# Every benchmark from a release build: a table on the terminal, the same as JSON in BENCH_DIR.
# `bench/run-bench $(BENCH_DIR) --profile` then shows where the live program's time goes.
bench: deps
	@$(MAKE) --no-print-directory deps PACKAGES="$(BENCH_PACKAGES)"
	cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release -DTUVRALIN_BENCH=ON
	cmake --build $(BENCH_DIR) -j $(JOBS) --target bench-programs
	bench/run-bench $(BENCH_DIR) --out $(BENCH_DIR)/bench-results.json

# Ten minutes of the real program under Xvfb, its memory sampled every minute (not part of test).
soak: build
	tests/soak/run-soak $(BUILD_DIR)/app/tuvralin

# The README's still and animated cycle, made from scene-render frames.
readme-images: build
	@$(MAKE) --no-print-directory deps PACKAGES="$(IMAGE_PACKAGES)"
	tools/readme-images/make-readme-images $(BUILD_DIR)/tools/scene-render/scene-render docs

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(BENCH_DIR) $(WEB_DIR) $(WINDOWS_DIR) tests/web/node_modules
