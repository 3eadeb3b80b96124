# Thin wrapper: the scripts under scripts/ do the work and install what they need.
.PHONY: help soak setup build run host test test-wine10 fuzz bench installer demo docs clean

# This list: each target with the comment block above it (the first target,
# so what plain make does).
help:
	@awk '/^# / { sub(/^# /, ""); text = text (text ? " " : "") $$0; next } \
	     /^[a-z0-9-]+:/ { sub(/:.*/, ""); if ($$0 != "help") printf "  make %-12s %s\n", $$0, text } \
	     /^$$/ { text = "" }' $(firstword $(MAKEFILE_LIST))

# Installs the packages the build and the tests need (scripts/setup.sh).
setup:
	@bash scripts/setup.sh

# build/win32/Zimro.scr and the 32-bit tests.
build: setup
	cmake --preset win32 >/dev/null
	cmake --build --preset win32

# The saver full screen on the current X display, or on a virtual one for a
# few seconds with a screenshot (scripts/run.sh).
run: build
	bash scripts/run.sh

# Saver Host with build/win32/Zimro.scr: its preview, Preview, Settings and
# Change password buttons (scripts/host.sh).
host: build
	bash scripts/host.sh

# build/win32/Zimro-Setup.exe (installer/zimro.nsi, made with NSIS).
installer: build
	cmake --build --preset win32 --target installer

# Every mode under Wine on a virtual display, screenshots in build/screenshots/.
demo: build
	bash scripts/demo.sh

# The README's pictures in docs/, from the demo's shots (scripts/docs.sh).
docs: build
	bash scripts/docs.sh

# Builds everything and runs every test (scripts/test.sh); CI=true makes a
# compiler warning fail the build.
test:
	bash scripts/test.sh

# Only the 32-bit suite under Wine 10, in the Debian 13 root that make test
# uses (made once per machine); ARGS go to ctest, e.g. ARGS='-R Snapshot'.
test-wine10: setup
	bash scripts/wine10-root.sh build
	cmake --preset win32 >/dev/null
	cmake --build --preset win32
	bash scripts/wine10-root.sh tree
	bash scripts/wine10-root.sh run bash scripts/wine-suite.sh wine10 $(ARGS)

# Each libFuzzer target for FUZZ_SECONDS (60) seconds.
fuzz:
	bash scripts/fuzz.sh

# Figures of what the saver costs against the reference programs
# (bench/bench.sh), with the 64-bit build's size; the tree it builds and
# measures can be moved with BENCH_BUILD_DIR.
BENCH_BUILD_DIR ?= build/win32
bench: setup
	cmake --preset win32 -B $(BENCH_BUILD_DIR) >/dev/null
	cmake --build $(BENCH_BUILD_DIR)
	cmake --preset win64 >/dev/null
	cmake --build --preset win64 --target Zimro
	BENCH_BUILD_DIR=$(BENCH_BUILD_DIR) bash bench/bench.sh

# "/s" behind a password for SOAK_MINUTES with bursts of input, then
# SOAK_CYCLES start/stop cycles of each switch.
soak: setup
	bash scripts/soak.sh

# Removes build/.
clean:
	rm -rf build
