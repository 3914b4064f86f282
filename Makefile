# Thin wrapper: setup installs the Debian packages, CMake does the rest.
MAKEFLAGS  += --no-print-directory
BUILD      := build
BUILD_SAN  := build-sanitize
BUILD_WIN  := build-windows
JOBS       ?= $(shell nproc)
# The Debian architecture to build for (make deb ARCH=arm64, make cross ARCH=...).
ARCH       ?= $(shell dpkg --print-architecture)
BUILD_CROSS = build-$(ARCH)
PREFIX     ?= /usr/local
CONFIGURE  := cmake -S . -DCMAKE_BUILD_TYPE=RelWithDebInfo -Wno-dev --log-level=WARNING
# Time stamps in what the build makes (the package's files and archive) are the last commit's,
# so that the same sources give the same bytes.
ifndef SOURCE_DATE_EPOCH
SOURCE_DATE_EPOCH := $(shell git log -1 --format=%ct 2>/dev/null || dpkg-parsechangelog -l packaging/debian/changelog -STimestamp)
endif
export SOURCE_DATE_EPOCH

.PHONY: setup setup-test setup-web setup-windows setup-cross cross cross-tests test-cross build build-tests build-sanitize run check test reproducible bench bench-cpus bench-web bench-windows contact-sheet web serve-web windows windows-tests install deb clean case-insensitive

# Each target installs only what it needs: building the programs, or that and its own tools.
setup:
	@scripts/setup
setup-test setup-web setup-windows setup-cross:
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
# cross-built from Debian's sources (once per machine, kept in ~/.cache/velmora/ and linked as
# build-windows/libraries). windows-tests is the same tree with the tests, which run under Wine;
# once there they stay.
windows: setup-windows
windows-tests: setup-windows setup-test
windows-tests: TESTS := -DVELMORA_TESTS=ON
windows windows-tests:
	@JOBS=$(JOBS) windows/scripts/build-libraries $(BUILD_WIN)/libraries
	@$(CONFIGURE) -B $(BUILD_WIN) -DCMAKE_TOOLCHAIN_FILE=windows/cmake/Toolchain.cmake \
	  -DVELMORA_WINDOWS_PREFIX=$(CURDIR)/$(BUILD_WIN)/libraries/prefix $(TESTS) >/dev/null
	@nice -n 10 cmake --build $(BUILD_WIN) -j$(JOBS)

# The quick loop: the plain tree's build brought up to date, then every test but the end-to-end,
# browser and slow ones (whole runs of the intro or its tune), side by side.
check: build-tests
	@cd $(BUILD) && ctest -j$(JOBS) -LE 'e2e|slow' --output-on-failure --progress

# The programs for another Debian architecture (ARCH=arm64, armhf or s390x) in build-ARCH/,
# cross-built with Debian's cross compiler against a sysroot of that architecture's own packages
# (kept in ~/.cache/velmora/ for every clone, linked as build-ARCH/sysroot, made again when one of
# their versions changes). cross-tests is the same tree with the portable core's unit tests and
# the comparison with this machine's build (build/), all run under qemu-user; once there they stay.
# cross-tests-ARCH is cross-tests for that ARCH, so that make can build several side by side.
cross: setup-cross
cross-tests: setup-cross setup-test
cross-tests: TESTS := -DVELMORA_TESTS=ON -DVELMORA_REFERENCE_BUILD=$(CURDIR)/$(BUILD)
cross cross-tests:
	@cross/scripts/sysroot $(ARCH) $(BUILD_CROSS)/sysroot
	@$(CONFIGURE) -B $(BUILD_CROSS) -DCMAKE_TOOLCHAIN_FILE=cross/cmake/Toolchain.cmake \
	  -DVELMORA_DEBIAN_ARCH=$(ARCH) -DVELMORA_SYSROOT=$$(realpath $(BUILD_CROSS)/sysroot)/root $(TESTS) >/dev/null
	@nice -n 10 cmake --build $(BUILD_CROSS) -j$(JOBS)
cross-tests-%:
	@$(MAKE) cross-tests ARCH=$*

# The cross tree's tests but those qemu-user cannot show or that say nothing of the processor: a
# noexec mount (qemu maps the program's code as data) and memory files refused, a program started
# from a script (no binfmt here), the whole-capture runs (cross_same_output compares their bytes
# instead; minutes each under the emulator) and the tune generator's (the native build runs them).
CROSS_SKIP := NoexecTempDirectory|WithoutProc.*Noexec|capture_cli|^CaptureRun\.|HeldNotes
CROSS_CTEST = ctest -j$(JOBS) --output-on-failure -E '$(CROSS_SKIP)'
test-cross: build-tests cross-tests
	cd $(BUILD_CROSS) && $(CROSS_CTEST)

# The other processors on which make test proves the intro, under qemu-user: 64-bit ARM (the Raspberry
# Pi's), 32-bit ARM (older Pis: the one 32-bit target) and big-endian s390x.
CPUS := arm64 armhf s390x

# Unit tests twice (plain and sanitized), end-to-end and browser tests once, on the plain build;
# then the Windows build's tests under Wine (whose lost starts wine-run tries again), and the other
# processors' under qemu-user. Each run's tests side by side, but those that time something or
# share one thing (CTest knows which). The plain build comes first (the page takes its icons, the
# Windows tests and the other processors compare with its capture); the other trees then build
# side by side, each idle at times: configuring, fetching sources, linking, drawing icons under
# the emulator.
test: setup-test setup-web setup-windows setup-cross
	@$(MAKE) build-tests
	@$(MAKE) -j3 --output-sync=line build-sanitize web windows-tests $(CPUS:%=cross-tests-%)
	cd $(BUILD_SAN) && ctest -j$(JOBS) --output-on-failure -LE e2e
	cd $(BUILD) && ctest -j$(JOBS) --output-on-failure
	cd $(BUILD_WIN) && ctest -j$(JOBS) --output-on-failure
	for cpu in $(CPUS); do (cd build-$$cpu && $(CROSS_CTEST)) || exit 1; done

# The timed figures, then the counted ones (callgrind's instructions, which hold on a busy machine).
bench: build-tests
	./$(BUILD)/bench/velmora-bench
	bench/count-instructions $(BUILD)/bench/velmora-count

# The counted figures of the Raspberry Pi's processor (arm64) beside this machine's: the cross
# tree's velmora-count under qemu-user, counted by our plugin as a Cortex-A72 runs it (the Pi 4's
# core; the Pi Zero 2's Cortex-A53 runs the same glibc routines, so counts the same). Debian ships
# qemu's plugin header only in qemu's source package, fetched once into the user's cache. A
# cross build beside the native one, so not part of make bench.
QEMU_SOURCE = $${XDG_CACHE_HOME:-$$HOME/.cache}/velmora/qemu-source
bench-cpus: build-tests
	@$(MAKE) cross-tests ARCH=arm64
	@source=$$(scripts/fetch-debian-source $(QEMU_SOURCE) qemu-user) && \
	  $(CONFIGURE) -B $(BUILD) -DVELMORA_QEMU_PLUGIN_INCLUDE=$$source/include/qemu >/dev/null
	@cmake --build $(BUILD) --target count-piece
	QEMU_CPU=cortex-a72 bench/count-instructions $(BUILD)/bench/velmora-count \
	  arm64 build-arm64/bench/velmora-count-emulated $(BUILD)/bench/libcount-piece.so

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

# build/velmora_<version>_<arch>.deb, or build-ARCH/velmora_<version>_ARCH.deb for another
# architecture. cpack gives its files and folders the umask's permissions.
ifeq ($(ARCH),$(shell dpkg --print-architecture))
deb: build
	umask 022 && cd $(BUILD) && cpack -G DEB
else
deb: cross
	umask 022 && cd $(BUILD_CROSS) && cpack -G DEB
endif

# Two packages built from fresh clones of the last commit at different paths must be the same
# bytes, for this machine or another ARCH. Slow (two whole builds without ccache), so not part of make test.
reproducible: setup
	@tests/package/reproducible.sh $(ARCH)

# The tree built from a case-insensitive folder, as a checkout on Windows or macOS sees it (a whole
# build, so not part of make test; tests/tree checks the names in every run).
case-insensitive: setup
	@scripts/setup case
	@JOBS=$(JOBS) scripts/case-insensitive $(BUILD)-case-insensitive

clean:
	rm -rf $(BUILD) $(BUILD_SAN) $(BUILD_WIN) build-web $(CPUS:%=build-%)
