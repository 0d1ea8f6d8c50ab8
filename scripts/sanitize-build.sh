# Sourced by scripts/test --sanitize and scripts/fuzz: the one sanitizer build both use. clang with
# AddressSanitizer and UndefinedBehaviorSanitizer, and libFuzzer's coverage instrumentation in every
# library, so that the test programs and the fuzz targets come from one compile of the engine (clang
# also compiles the test programs' sources with the sanitizers several times as fast as g++). Both
# scripts configure the folder with exactly these options, so neither rebuilds what the other built.
sanitize_build=build-sanitize
sanitize_options=(-DCMAKE_CXX_COMPILER=clang++-14 -DORV_FUZZ=ON -DORV_BENCHMARKS=OFF -DORV_WERROR=ON)
# An if, not `[ ] &&`: a sourced file returns its last status, and scripts run with `set -e`.
if [ -n "${CI:-}" ]; then sanitize_options+=(-DORV_DEBUG_INFO=OFF); fi
