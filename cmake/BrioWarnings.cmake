# brio_warnings(target): the project's warning set; errors in CI builds.
function(brio_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor)
  if(BRIO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
