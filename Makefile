# The front door: `make run` and `make test` set up the machine when needed,
# configure, build, and run. CMake does the real work.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
CMAKE_FLAGS ?=
ZVZ_CACHE_DIR ?= $(HOME)/.cache/zevu-vuziduzu-zoz
export ZVZ_CACHE_DIR
# The compiler cache (when ccache is installed) lives with the rest of the
# project's cache, and paths inside the clone count as relative to it.
export CCACHE_DIR ?= $(ZVZ_CACHE_DIR)/ccache
export CCACHE_BASEDIR ?= $(CURDIR)
# On a miss ccache runs the preprocessor over the source to key its result,
# before the compiler parses it all again; in depend mode it keys the result
# by the header list the compiler writes anyway (-MD). A cold build, as CI's
# on a new machine, then costs little more than the compiles: preprocessing
# the release build's sources once more took 53 s of one core.
export CCACHE_DEPEND ?= true
RAYLIB_PREFIX := $(ZVZ_CACHE_DIR)/raylib-6.0
# A new build directory is made for Ninja (scripts/setup.sh installs it): it
# compiles a library's sources while the libraries it links are still being
# built, where the Makefile generator waits for each to be linked. In a cold
# release build on two cores one core stood idle 110 s with make, 55 s with
# Ninja. A directory already configured keeps its generator;
# CMAKE_GENERATOR="Unix Makefiles" chooses make for a new one.
export CMAKE_GENERATOR ?= Ninja
# -noreset: the server must not restart when the last client of one test leaves while the next one starts.
XVFB := xvfb-run -a -s "-screen 0 1920x1080x24 -noreset"
# Windows that tests open need a display; sounds need a device, here a null one.
TEST_ENV := ALSA_CONFIG_PATH="$(CURDIR)/tests/null-alsa.conf"

ifdef CI
override CMAKE_FLAGS += -DZVZ_WERROR=ON
endif

.PHONY: setup configure build game run test-build test contact-sheet picture clean

setup:
	@bash scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DCMAKE_PREFIX_PATH="$(RAYLIB_PREFIX)" \
	  $(CMAKE_FLAGS) >/dev/null

# Everything: the game, the demo project, every test and benchmark.
build: configure
	@cmake --build $(BUILD_DIR) -j"$$(nproc)"

# Only what playing needs: the game and the demo project it runs.
game: configure
	@cmake --build $(BUILD_DIR) -j"$$(nproc)" --target zevu-vuziduzu-zoz demo-project demo-prepared-saves

# The build generates the demo project into $(BUILD_DIR)/demo-project; its
# "project.json" names the village as the entry scene.
run: game
	cd $(BUILD_DIR) && ./zevu-vuziduzu-zoz --project demo-project --assets demo-project

# The README's pictures, taken from the window by the play tests that walk
# the hero west through the village and swings his sword (docs/village.png) and
# that put him in the forest's deep woods (docs/deep-woods.png)
picture: configure
	@cmake --build $(BUILD_DIR) -j"$$(nproc)" --target player-walk-tests forest-zones-play-tests
	cd $(BUILD_DIR) && $(TEST_ENV) $(XVFB) ctest -R 'PlayerWalk.TheHeroFacesTheWayHeWalks|ForestZones.TheDeepWoodsStandUnderDarkPines' --output-on-failure
	cp $(BUILD_DIR)/hero-facing-left.png docs/village.png
	cp $(BUILD_DIR)/deep-woods.png docs/deep-woods.png

# Every sprite sheet of the demo project at 4x in one picture: $(BUILD_DIR)/demo-contact-sheet.png
contact-sheet: configure
	@cmake --build $(BUILD_DIR) --target demo-contact-sheet

# Only what CTest runs and what its programs read (the `test-programs` target,
# cmake/test-programs.cmake): no benchmark or contact sheet, which no test runs.
test-build: configure
	@cmake --build $(BUILD_DIR) -j"$$(nproc)" --target test-programs

test: test-build
	cd $(BUILD_DIR) && $(TEST_ENV) $(XVFB) ctest --output-on-failure -j"$$(nproc)"

clean:
	rm -rf $(BUILD_DIR)
