# QUORIX_BUILD_FUZZ: every target is compiled for libFuzzer's coverage with AddressSanitizer and
# UndefinedBehaviorSanitizer (clang only; the fuzz preset chooses it). The sanitizer runtime is
# linked as a shared library, so that the camera library (linked with --no-undefined) and the fuzz
# programs share one copy of it.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "QUORIX_BUILD_FUZZ needs clang: use the fuzz preset or scripts/fuzz")
endif()
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-runtime-dir
  OUTPUT_VARIABLE QUORIX_SANITIZER_RUNTIME_DIR OUTPUT_STRIP_TRAILING_WHITESPACE)
set(QUORIX_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=all)
add_compile_options(-fsanitize=fuzzer-no-link ${QUORIX_SANITIZERS} -fno-omit-frame-pointer)
add_link_options(${QUORIX_SANITIZERS} -shared-libsan
  "LINKER:-rpath,${QUORIX_SANITIZER_RUNTIME_DIR}")
