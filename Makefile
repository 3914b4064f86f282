# Thin wrapper: setup installs the Debian packages, CMake does the rest.
MAKEFLAGS  += --no-print-directory
BUILD      := build
BUILD_SAN  := build-sanitize
BUILD_WIN  := build-windows
JOBS       ?= $(shell nproc)
PREFIX     ?= /usr/local
CONFIGURE  := cmake -S . -DCMAKE_BUILD_TYPE=RelWithDebInfo -Wno-dev --log-level=WARNING
# Time stamps in what the build makes (the package's files and archive) are the last commit's,
# so that the same sources give the same bytes.
ifndef SOURCE_DATE_EPOCH
SOURCE_DATE_EPOCH := $(shell git log -1 --format=%ct 2>/dev/null || dpkg-parsechangelog -l packaging/debian/changelog -STimestamp)
endif
export SOURCE_DATE_EPOCH

.PHONY: setup setup-test setup-web setup-windows build build-tests build-sanitize run test reproducible bench bench-web bench-windows contact-sheet web serve-web windows windows-tests install deb clean

# Each target installs only what it needs: building the programs, or that and its own tools.
setup:
	@scripts/setup
setup-test setup-web setup-windows:
	@scripts/setup $(@:setup-%=%)

# build-tests is the same build tree with the tests and the benchmarks in it; once there they stay.
build: setup
build-tests: setup-test
build-tests: TESTS := -DVELMORA_TESTS=ON
build build-tests:
	@$(CONFIGURE) -B $(BUILD) $(TESTS) >/dev/null
	@cmake --build $(BUILD) -j$(JOBS)

build-sanitize: setup-test
	@$(CONFIGURE) -B $(BUILD_SAN) -DVELMORA_SANITIZE=ON -DVELMORA_TESTS=ON >/dev/null
	@cmake --build $(BUILD_SAN) -j$(JOBS)

run: build
	./$(BUILD)/velmora

# The intro as a static web page in build-web/site (see web/); its favicon is the program's icon.
web: setup-web build
	@JOBS=$(JOBS) VELMORA_ICON=$(BUILD)/packaging/icons/32x32/apps/velmora.png \
	  VELMORA_WEB_ICONS=$(BUILD)/packaging/web-icons web/scripts/build

serve-web: web
	@web/scripts/serve

# The programs for 64-bit Windows in build-windows/, cross-built with mingw-w64 against libraries
# cross-built from Debian's sources (once, kept in build-windows/libraries/). windows-tests is the
# same tree with the tests, which run under Wine; once there they stay.
windows: setup-windows
windows-tests: setup-windows setup-test
windows-tests: TESTS := -DVELMORA_TESTS=ON
windows windows-tests:
	@JOBS=$(JOBS) windows/scripts/build-libraries $(BUILD_WIN)/libraries
	@$(CONFIGURE) -B $(BUILD_WIN) -DCMAKE_TOOLCHAIN_FILE=windows/cmake/Toolchain.cmake \
	  -DVELMORA_WINDOWS_PREFIX=$(CURDIR)/$(BUILD_WIN)/libraries/prefix $(TESTS) >/dev/null
	@nice -n 10 cmake --build $(BUILD_WIN) -j$(JOBS)

# Unit tests twice (plain and sanitized), end-to-end and browser tests once, on the plain build;
# then the Windows build's tests under Wine. Wine now and then loses a program as it starts (its
# new process dies before its start is complete, and CreateProcessW says "Internal error"), so a
# Windows test that fails gets one more run; one that fails twice fails the run.
test: build-tests build-sanitize web windows-tests
	cd $(BUILD_SAN) && ctest --output-on-failure -LE e2e
	cd $(BUILD) && ctest --output-on-failure
	cd $(BUILD_WIN) && ctest --output-on-failure --repeat until-pass:2

bench: build-tests
	./$(BUILD)/bench/velmora-bench

# The page's stepped frame in Chromium beside the native busiest frame step; then the page on a
# slow device: ready time, the music start's frame gap and its CPU against a minimal page, and
# the editor's keystroke to preview frame.
bench-web: build-tests web
	VELMORA_SITE=build-web/site VELMORA_BENCH=$(BUILD)/bench/velmora-bench node bench/page/frame.mjs
	VELMORA_SITE=build-web/site node bench/page/device.mjs
	VELMORA_SITE=build-web/site node bench/page/preview.mjs

# The intro's CPU under Wine beside present.exe, a minimal SDL program showing a 320x240 picture
# at the same rate (every process of the Wine prefix counted; the goal is at most 1.1 times).
bench-windows: windows-tests
	VELMORA_WINEPREFIX=$(CURDIR)/$(BUILD_WIN)/wine bench/windows/cpu.sh windows/scripts/wine-run \
	  $(BUILD_WIN)/velmora.exe $(BUILD_WIN)/bench/windows/present.exe

# Every picture of the image list, magnified on the band colour, for a person to look at.
contact-sheet: build
	./$(BUILD)/tools/contact-sheet $(BUILD)/contact-sheet.png

# The programs, desktop entry, icon, man pages and metainfo under PREFIX (DESTDIR is honoured).
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# build/velmora_<version>_<arch>.deb. cpack gives its files and folders the umask's permissions.
deb: build
	umask 022 && cd $(BUILD) && cpack -G DEB

# Two packages built from fresh clones of the last commit at different paths must be the same
# bytes. Slow (two whole builds without ccache), so not part of make test.
reproducible: setup
	@tests/package/reproducible.sh

clean:
	rm -rf $(BUILD) $(BUILD_SAN) $(BUILD_WIN) build-web
