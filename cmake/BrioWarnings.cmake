# brio_warnings(target): the project's warning set; errors in CI builds.
function(brio_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # g++ 12 reports false -Wrestrict overlaps inside std::string at -O3
    # (a known optimiser false positive), which would fail release builds.
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(BRIO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
