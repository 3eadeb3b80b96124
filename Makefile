# Thin wrapper: the scripts under scripts/ do the work and install what they need.
.PHONY: setup build run test fuzz clean

setup:
	@bash scripts/setup.sh

build: setup
	cmake --preset win32 >/dev/null
	cmake --build --preset win32

run: build
	bash scripts/run.sh

test:
	bash scripts/test.sh

fuzz:
	bash scripts/fuzz.sh

clean:
	rm -rf build
