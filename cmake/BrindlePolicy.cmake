# One place for the build policy every target links: language level, warnings, sanitizers.
add_library(brindle_policy INTERFACE)
target_compile_features(brindle_policy INTERFACE cxx_std_20)
set(CMAKE_CXX_EXTENSIONS OFF)
target_compile_options(brindle_policy INTERFACE -Wall -Wextra)
target_compile_definitions(brindle_policy INTERFACE QT_NO_KEYWORDS)
if(BRINDLE_WERROR)
  target_compile_options(brindle_policy INTERFACE -Werror)
endif()
# GCC leaves float-to-integer overflow out of "undefined"; outside input reaches such conversions.
if(BRINDLE_SANITIZE OR BRINDLE_FUZZ)
  target_compile_options(brindle_policy INTERFACE -fsanitize=address,undefined,float-cast-overflow
                                                  -fno-omit-frame-pointer
                                                  -fno-sanitize-recover=undefined,float-cast-overflow)
  target_link_options(brindle_policy INTERFACE -fsanitize=address,undefined,float-cast-overflow)
endif()
# Every library is instrumented for coverage; only the fuzz targets link libFuzzer's own main.
if(BRINDLE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "BRINDLE_FUZZ needs clang (configure with -DCMAKE_CXX_COMPILER=clang++)")
  endif()
  target_compile_options(brindle_policy INTERFACE -fsanitize=fuzzer-no-link)
endif()
