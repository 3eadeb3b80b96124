# Thin wrapper: the scripts under scripts/ do the work and install what they need.
.PHONY: soak setup build run host test test-wine10 fuzz bench installer demo docs clean

setup:
	@bash scripts/setup.sh

build: setup
	cmake --preset win32 >/dev/null
	cmake --build --preset win32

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

test:
	bash scripts/test.sh

# Only the 32-bit suite under Wine 10, in the Debian 13 root that make test
# uses (made once per machine); ARGS go to ctest, e.g. ARGS='-R Snapshot'.
test-wine10: setup
	bash scripts/wine10-root.sh build
	cmake --preset wine10 >/dev/null
	cmake --build --preset wine10
	bash scripts/wine10-root.sh run bash scripts/wine-suite.sh wine10 $(ARGS)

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

soak: setup
	bash scripts/soak.sh

clean:
	rm -rf build
