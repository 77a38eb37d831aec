# brio_warnings(target): the project's warning set, the same under g++ and
# clang; errors in CI builds.
function(brio_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wnon-virtual-dtor)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # A local that hides another local or a parameter.
    target_compile_options(${target} PRIVATE -Wshadow=local)
    # g++ 12 reports false -Wrestrict overlaps inside std::string at -O3
    # (a known optimiser false positive), which would fail release builds.
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  # clang has no warning for locals alone (its -Wshadow also flags every
  # parameter named like a member); the g++ build checks shadowed locals.
  if(BRIO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
