# One place for the build policy every target links: language level, warnings, sanitizers.
add_library(brindle_policy INTERFACE)
target_compile_features(brindle_policy INTERFACE cxx_std_20)
set(CMAKE_CXX_EXTENSIONS OFF)
target_compile_options(brindle_policy INTERFACE -Wall -Wextra)
target_compile_definitions(brindle_policy INTERFACE QT_NO_KEYWORDS)
if(BRINDLE_WERROR)
  target_compile_options(brindle_policy INTERFACE -Werror)
endif()
if(BRINDLE_SANITIZE)
  target_compile_options(brindle_policy INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                  -fno-sanitize-recover=undefined)
  target_link_options(brindle_policy INTERFACE -fsanitize=address,undefined)
endif()
