# The two commands: `make run` opens the window on the bundled example;
# `make test` runs every test (the normal build, the sanitizer build and the
# Debian package's checks). `make package` builds the Debian package.
# `make run-method` opens the bundled example's method file instead.
# Both install missing Debian packages first.

BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= 2
GENERATOR  := -G Ninja

.PHONY: all deps configure build run run-method example-method test test-core test-sanitize test-package package bench clean

all: build

deps:
	@bash scripts/install-deps.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

$(ASAN_BUILD)/build.ninja: | deps
	cmake -S . -B $(ASAN_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug \
	  -DKELVARIS_CORE_ONLY=ON -DKELVARIS_SANITIZE=ON

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

FILE ?= examples/demo_run.txt

run: build
	$(BUILD)/bin/kelvaris $(FILE)

run-method: build
	$(BUILD)/bin/kelvaris examples/demo_method.kvx

# The example method: the demo run's dilution series zeroed on its baseline,
# the responses at the end of the association reported, and the 1:1 model
# fitted to all curves at once; saved with the data in binary.
DEMO_CONCENTRATIONS := 1uM 500nM 250nM 125nM 62.5nM 31.25nM 15.625nM 0
example-method: build
	cd examples && ../$(BUILD)/bin/kelvaris-cli demo_run.txt \
	  $$(i=1; for c in $(DEMO_CONCENTRATIONS); do printf -- '--set SampleGrid[%d,1]=%s ' $$i $$c; i=$$((i+1)); done) \
	  --page Zero --set StartZeroBox=5 --set StopZeroBox=18 --set ZeroCheck=on \
	  --page Bound --set StartBoundBox=75 --set StopBoundBox=79 --set BoundCheck=on \
	  --page Kinetics --set KinkakdButton=on --set StartKinBox=20 --set EndKinBox=80 --click FitButton \
	  --option SaveAssociatedData=on --option DataAsText=off --save-method demo_method.kvx

# No test takes more than seconds; one that hangs fails after TEST_TIMEOUT
# instead of holding the run.
TEST_TIMEOUT ?= 300

test-core: build
	QT_QPA_PLATFORM=offscreen ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout $(TEST_TIMEOUT)

test-sanitize: deps $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) --timeout $(TEST_TIMEOUT) -L 'sanitize|fuzz'

# The Debian package and what a desktop makes of it (packaging/check-package.sh):
# built from the normal build folder; a check whose tool is missing is skipped.
test-package: build
	bash packaging/check-package.sh $(BUILD)

test: test-core test-sanitize test-package

# The Debian package: $(BUILD)/kelvaris_<version>_<arch>.deb.
package: build
	cd $(BUILD) && cpack -G DEB

bench: build
	@bash scripts/install-deps.sh bench
	$(BUILD)/bin/kelvaris-bench

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
