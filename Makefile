# The two commands of the README: `make run` and `make test`.
BUILD ?= build
JOBS  ?= $(shell nproc)
KIVOTRA_HOME ?= $(or $(XDG_DATA_HOME),$(HOME)/.local/share)/Kivotra
export KIVOTRA_HOME

.PHONY: deps configure build run test bench fuzz package clean

deps:
	@scripts/install-deps.sh

# The packages are checked again only when the list of them changes, and the
# tree is configured once; `cmake --build` configures again by itself when a
# CMakeLists.txt changes. So a second `make run` goes straight to the program.
DEPS_STAMP := $(BUILD)/.deps-installed
$(DEPS_STAMP): scripts/install-deps.sh
	@scripts/install-deps.sh
	@mkdir -p $(BUILD) && touch $@

$(BUILD)/CMakeCache.txt: $(DEPS_STAMP)
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@touch $@

configure: $(BUILD)/CMakeCache.txt

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Only what the program needs: no test or benchmark target.
run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target kivotra
	@mkdir -p "$(KIVOTRA_HOME)"
	@$(BUILD)/app/kivotra

# The style check first: it takes seconds and names the files to run
# clang-format -i on.
test: build
	@scripts/check-format.sh
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The Debian package kivotra_<version>_amd64.deb in $(BUILD), by CPack from
# the program's own targets (no test is built for it).
package: configure
	@cmake --build $(BUILD) -j $(JOBS) --target kivotra surem_kannel package_files
	@cd $(BUILD) && cpack -G DEB

bench: build
	@scripts/run-bench.sh $(BUILD)

# The device parsers under libFuzzer, FUZZ_SECONDS each (needs clang).
FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 60
fuzz:
	@scripts/install-deps.sh fuzz
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DKIVOTRA_FUZZ=ON -DKIVOTRA_BUILD_BENCH=OFF \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	@scripts/run-fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	@rm -rf $(BUILD) $(FUZZ_BUILD)
