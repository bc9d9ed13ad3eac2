# Two entry points for a fresh Debian 12 machine (as root, or with sudo):
#   make run   installs what is missing, builds and starts the game on the sample data
#   make test  installs what is missing, builds with sanitizers and runs every test
JOBS ?= $(shell nproc)

.PHONY: deps run test build-release fuzz tsan-test

deps:
	@tools/setup-deps

# Ninja's status line: steps done/total, percent and seconds so far.
export NINJA_STATUS ?= [%f/%t %p %es] 

# Only the game, the tour player and the libraries they need.
run: deps
	@[ -x build/game ] || echo "make run: first build of the game and its tour player (Release, a few dozen build steps; Ninja shows the steps done and their total)"
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build build -j $(JOBS) --target game sample_tour
	tools/run-game build

# Everything in Release: tests, benchmarks and tools too.
build-release: deps
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build build -j $(JOBS)

# Each test program runs in JOBS shards (see README: rerunning a shard or a case).
test: deps
	cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGAME_SANITIZE=ON -DGAME_BENCH=OFF \
	  -DGAME_TEST_SHARDS=$(JOBS) >/dev/null
	cmake --build build-test -j $(JOBS)
	cd build-test && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ctest --output-on-failure -j $(JOBS)

# Threaded code under ThreadSanitizer (tests labelled or named *Thread*).
tsan-test: deps
	cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGAME_TSAN=ON -DGAME_BENCH=OFF \
	  -DGAME_TEST_SHARDS=$(JOBS) >/dev/null
	cmake --build build-tsan -j $(JOBS)
	cd build-tsan && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy GTEST_FILTER='*Thread*:*Preload*' \
	  ctest --output-on-failure -j $(JOBS)

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGAME_FUZZ=ON -DGAME_BENCH=OFF >/dev/null
	cmake --build build-fuzz -j $(JOBS)
