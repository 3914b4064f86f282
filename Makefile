# Thin wrapper: setup installs the Debian packages, CMake does the rest.
MAKEFLAGS  += --no-print-directory
BUILD      := build
BUILD_SAN  := build-sanitize
JOBS       ?= $(shell nproc)
PREFIX     ?= /usr/local
CONFIGURE  := cmake -S . -DCMAKE_BUILD_TYPE=RelWithDebInfo -Wno-dev --log-level=WARNING

.PHONY: setup build build-sanitize run test bench bench-web contact-sheet web serve-web install deb clean

setup:
	@scripts/setup

build: setup
	@$(CONFIGURE) -B $(BUILD) >/dev/null
	@cmake --build $(BUILD) -j$(JOBS)

build-sanitize: setup
	@$(CONFIGURE) -B $(BUILD_SAN) -DVELMORA_SANITIZE=ON >/dev/null
	@cmake --build $(BUILD_SAN) -j$(JOBS)

run: build
	./$(BUILD)/velmora

# The intro as a static web page in build-web/site (see web/).
web: setup
	@JOBS=$(JOBS) web/scripts/build

serve-web: web
	@web/scripts/serve

# Unit tests twice (plain and sanitized), end-to-end and browser tests once, on the plain build.
test: build build-sanitize web
	cd $(BUILD_SAN) && ctest --output-on-failure -LE e2e
	cd $(BUILD) && ctest --output-on-failure

bench: build
	./$(BUILD)/bench/velmora-bench

# The page's stepped frame in Chromium beside the native busiest frame step.
bench-web: build web
	VELMORA_SITE=build-web/site VELMORA_BENCH=$(BUILD)/bench/velmora-bench node bench/page/frame.mjs

# Every picture of the image list, magnified on the band colour, for a person to look at.
contact-sheet: build
	./$(BUILD)/tools/contact-sheet $(BUILD)/contact-sheet.png

# The programs, desktop entry, icon, man pages and metainfo under PREFIX (DESTDIR is honoured).
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# build/velmora_<version>_<arch>.deb
deb: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(BUILD_SAN) build-web
