# Set-up commands for a Debian bookworm machine (run as root).
#   make run   builds in Release and starts the program
#   make test  builds in Release and runs every test through CTest
BUILD_DIR ?= build
PACKAGES := cmake ninja-build g++ libgtest-dev libbenchmark-dev qt6-base-dev locales
# The tool's tests read its JSON; the fuzz targets are built with clang and libFuzzer.
PACKAGES += nlohmann-json3-dev clang libclang-rt-14-dev

.PHONY: run test build deps clean

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y $$missing; \
	fi
	@# The tests write files under a locale whose decimal separator is a comma.
	@locale -a 2>/dev/null | grep -qi '^de_DE.utf-\?8$$' || localedef -i de_DE -f UTF-8 de_DE.UTF-8

build: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD_DIR)

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure

run: build
	./$(BUILD_DIR)/src/app/Tarnwick

clean:
	rm -rf $(BUILD_DIR)
