# Standard, warnings and Qt hygiene for every target of the project, in the main build and in
# the fuzzers' build alike.
add_library(velmora_options INTERFACE)
target_compile_features(velmora_options INTERFACE cxx_std_20)
target_compile_options(velmora_options INTERFACE -Wall -Wextra)
target_compile_definitions(velmora_options INTERFACE
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_DISABLE_DEPRECATED_BEFORE=0x060400)

# Every library's headers are included by their path below src/ ("machine/macchina.h"), which
# shows at the top of each file what it depends on.
cmake_path(SET VELMORA_INCLUDE_ROOT NORMALIZE "${CMAKE_CURRENT_LIST_DIR}/../src")

# The machine core's tests also run in a build instrumented with these sanitizers, and so do
# the fuzz targets.
set(VELMORA_SANITIZER_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=all)
