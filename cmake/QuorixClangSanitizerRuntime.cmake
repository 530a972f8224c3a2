# A clang build with a sanitizer in its flags (the asan and tsan presets) links the sanitizer's runtime
# statically into each program, which exports it to the libraries it loads (clang 14's shared
# ThreadSanitizer runtime crashes at start-up). The camera library then leaves the runtime's
# symbols to the program: QUORIX_RUNTIME_FROM_PROGRAM lifts its --no-undefined. Sanitized
# libraries are only ever loaded by sanitized programs (tests/ and gst/tests/ see to that).
set(QUORIX_RUNTIME_FROM_PROGRAM OFF)
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND CMAKE_CXX_FLAGS MATCHES "-fsanitize=" AND NOT QUORIX_BUILD_FUZZ)
  set(QUORIX_RUNTIME_FROM_PROGRAM ON)
endif()
# C programs (the samples, the GstCheck tests) load the C++ library, whose UndefinedBehaviorSanitizer
# checks of dynamic types need the runtime's C++ half: clang++ links them so that it comes along.
if(QUORIX_RUNTIME_FROM_PROGRAM AND CMAKE_CXX_FLAGS MATCHES "-fsanitize=[a-z,]*undefined")
  set(CMAKE_C_LINK_EXECUTABLE
    "<CMAKE_CXX_COMPILER> <FLAGS> <CMAKE_C_LINK_FLAGS> <LINK_FLAGS> <OBJECTS> -o <TARGET> <LINK_LIBRARIES>")
endif()
