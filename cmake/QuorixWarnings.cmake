# Warnings are errors in every build of the project's own code, except the clang fuzz build
# (scripts/fuzz), whose compiler warns differently: there they are shown, so that fuzzing never
# waits on them.
function(quorix_set_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wcast-align -Wunused -Wnull-dereference -Wdouble-promotion
    -Wformat=2 $<$<NOT:$<BOOL:${QUORIX_BUILD_FUZZ}>>:-Werror>
    $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor> $<$<COMPILE_LANGUAGE:CXX>:-Woverloaded-virtual>)
endfunction()
