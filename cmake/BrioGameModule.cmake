# brio_add_game_module(<target> [BUILD_ID <text>] SOURCES <file>...)
#
# A game code module: a loadable library linked against Brio that the
# engine's code loader can load from a bundle. One of its sources defines the
# module's entry with BRIO_CODE_MODULE_ENTRY (<brio/engine/code/module_entry.h>),
# which also stamps the interfaces the module is built against into it.
# BUILD_ID (default "dev") is the build identifier the module reports; it
# reaches the code as BRIO_MODULE_BUILD_ID. Only the entry is exported.
# Works both inside Brio's own build and with an installed package
# (find_package(Brio) includes this file).
function(brio_add_game_module target)
  cmake_parse_arguments(PARSE_ARGV 1 module "" "BUILD_ID" "SOURCES")
  if(NOT module_SOURCES)
    message(FATAL_ERROR "brio_add_game_module(${target}): SOURCES is required")
  endif()
  if(NOT DEFINED module_BUILD_ID)
    set(module_BUILD_ID dev)
  endif()
  if(NOT module_BUILD_ID MATCHES "^[A-Za-z0-9._+-]+$")
    message(FATAL_ERROR "brio_add_game_module(${target}): BUILD_ID \"${module_BUILD_ID}\" may hold only letters, digits and . _ + -")
  endif()
  add_library(${target} MODULE ${module_SOURCES})
  target_link_libraries(${target} PRIVATE Brio::brio)
  target_compile_definitions(${target} PRIVATE BRIO_MODULE_BUILD_ID="${module_BUILD_ID}")
  set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endfunction()
