# make run   builds Velmora and opens its window.
# make test  builds it and runs every test, the window tests on a display of
#            their own (Xvfb); DISPLAY_TESTS=live runs them on $DISPLAY instead.
BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc 2>/dev/null || sysctl -n hw.ncpu 2>/dev/null || echo 2)

ifeq ($(CI),true)
  override CMAKE_FLAGS += -DVELMORA_WERROR=ON
endif
RUN_BIN = ./$(BUILD)/src/gui/velmora
ifeq ($(shell uname -s),Darwin)
  RUN_BIN = ./$(BUILD)/src/gui/Velmora.app/Contents/MacOS/Velmora
  # Homebrew keeps Tcl/Tk out of the default paths: tcl-tk is 9.0, tcl-tk@8 is 8.6.
  TCLTK ?= tcl-tk
  # CI gives the prefix of its own universal build (tools/mac/build-deps).
  TCLTK_PREFIX ?= $(shell brew --prefix $(TCLTK) 2>/dev/null)
  override CMAKE_FLAGS += -DCMAKE_PREFIX_PATH="$(TCLTK_PREFIX)"
endif

.PHONY: run test build package bundle check-bundle check-app deps deps-test clean \
        windows windows-test windows-package windows-package-test test-tk9

run: deps build
	$(RUN_BIN)

DISPLAY_TESTS ?= xvfb

test: override CMAKE_FLAGS += -DVELMORA_TESTS_REQUIRED=ON
test: deps-test build
	@if [ "$(DISPLAY_TESTS)" = live ] || [ "$$(uname -s)" = Darwin ]; then \
	  cd $(BUILD) && ctest --output-on-failure -j $(JOBS); \
	else \
	  xvfb-run -a -s "-screen 0 1920x1080x24" sh -c 'cd $(BUILD) && ctest --output-on-failure -j $(JOBS)'; \
	fi

build:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

# A .deb on Debian/Ubuntu, a .dmg with the app bundle on macOS.
package: deps build
	cd $(BUILD) && cpack

# A folder that carries its own Tcl and Tk and runs from anywhere (Linux).
BUNDLE_BUILD ?= build-bundle
bundle: deps
	cmake -S . -B $(BUNDLE_BUILD) -DCMAKE_BUILD_TYPE=Release -DVELMORA_RELOCATABLE=ON \
	  -DVELMORA_TESTS=OFF -DVELMORA_BENCHMARKS=OFF $(CMAKE_FLAGS)
	cmake --build $(BUNDLE_BUILD) -j $(JOBS)
	tools/make-bundle $(BUNDLE_BUILD)

# Moves the bundle elsewhere, hides the system's Tcl/Tk and runs it (root).
check-bundle: bundle
	tools/check-bundle $$(ls -d $(BUNDLE_BUILD)/velmora-*-linux-* | head -n 1)

# The app in the .dmg must load nothing from Homebrew (macOS).
check-app: package
	tools/check-app $(BUILD)

# Velmora for 64-bit Windows, cross-built with mingw-w64: its dependencies
# once into a cache (tools/windows/build-deps), then the program and its
# tests as .exe files, and the program folder $(WINDOWS_BUILD)/Velmora.
# The tests run under Wine in a prefix of the build's own, made once before
# the build: each test program is run as it is built, to list its tests, and
# Wine takes longer to make a prefix than that listing may take.
WINDOWS_BUILD ?= build-windows
WINE_PREFIX = $(abspath $(WINDOWS_BUILD))/wineprefix
windows:
	@tools/install-deps --windows
	prefix=$$(tools/windows/build-deps | tail -n 1) && \
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	  -DVELMORA_WINDOWS_PREFIX=$$prefix -DCMAKE_BUILD_TYPE=Release -DVELMORA_BENCHMARKS=OFF \
	  -DVELMORA_TESTS_REQUIRED=ON \
	  "-DCMAKE_CROSSCOMPILING_EMULATOR=env;VELMORA_WINEPREFIX=$(WINE_PREFIX);VELMORA_WINDOWS_PREFIX=$$prefix;$(CURDIR)/tools/windows/wine-run" \
	  $(CMAKE_FLAGS) && \
	VELMORA_WINEPREFIX=$(WINE_PREFIX) tools/windows/wine-run --prepare
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	WINEPREFIX=$(WINE_PREFIX) wineserver -w || true
	rm -rf $(WINDOWS_BUILD)/Velmora
	cmake --install $(WINDOWS_BUILD) --prefix $(WINDOWS_BUILD)/Velmora

# The Windows tests under Wine, on a display of their own, then the real
# velmora.exe driven by key presses.
windows-test: windows
	tools/windows/run-tests $(WINDOWS_BUILD)

# The installer and the portable zip, from the program folder:
# $(WINDOWS_BUILD)/Velmora-<version>-setup.exe and -windows-x64.zip.
windows-package: windows
	tools/windows/make-package $(WINDOWS_BUILD)

# Both under Wine: silent install, the Start-menu entry's program writing a
# preset, upgrade, uninstall, and the zip run from an awkward path.
windows-package-test: windows-package
	xvfb-run -a -s "-screen 0 1920x1200x24" tools/windows/check-install $(WINDOWS_BUILD)

# The whole suite against Tcl/Tk 9.0 and Debian 13's libraries, in a Debian 13
# chroot made once and cached under ~/.cache/velmora-tk9 (root).
test-tk9:
	tools/test-tk9 -j $(JOBS)

deps:
	@tools/install-deps

deps-test:
	@tools/install-deps --test

clean:
	rm -rf $(BUILD)
