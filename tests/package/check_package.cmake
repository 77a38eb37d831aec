# Installs the built tree into a scratch prefix, checks that every installed
# header includes only installed headers and that <brio/brio.h> includes
# every one, then, as a game team does:
#  - builds the demo game module against it with find_package(Brio) and
#    brio_add_game_module, and runs it through the code loader with a fresh
#    signing key;
#  - builds the first game of doc/getting-started.md (examples/first_game:
#    a module, a host and tests, with <brio/brio.h> only), builds its content
#    with the installed brio-build, runs the host on the package and checks
#    its log, runs its tests (Brio::testing) and the installed brio-player.
# The installed tools run with no LD_LIBRARY_PATH.
# -D BUILD_DIR=<brio build> -D SOURCE_DIR=<brio source> -D WORK_DIR=<scratch>
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/prefix
  RESULT_VARIABLE result OUTPUT_QUIET)
if(result)
  message(FATAL_ERROR "install failed: ${result}")
endif()
set(include_root ${WORK_DIR}/prefix/include)
file(GLOB_RECURSE installed_headers ${include_root}/brio/*.h)
if(NOT installed_headers)
  message(FATAL_ERROR "no header was installed under ${include_root}/brio")
endif()
set(broken)
foreach(header IN LISTS installed_headers)
  if(header MATCHES "/detail/")
    list(APPEND broken "${header}: an internal header is installed")
  endif()
  file(STRINGS ${header} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]brio/")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE ".*[<\"](brio/[^>\"]+)[>\"].*" "\\1" included "${line}")
    if(NOT EXISTS ${include_root}/${included})
      list(APPEND broken "${header}: includes ${included}, which is not installed")
    endif()
  endforeach()
  file(STRINGS ${header} quoted REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  if(quoted)
    list(APPEND broken "${header}: includes by a relative path (${quoted}); use <brio/...>")
  endif()
endforeach()
file(STRINGS ${include_root}/brio/brio.h umbrella REGEX "^#include <brio/")
foreach(header IN LISTS installed_headers)
  file(RELATIVE_PATH rel ${include_root} ${header})
  if(rel STREQUAL "brio/brio.h" OR rel MATCHES "^brio/testing/" OR rel STREQUAL "brio/engine/code/built_interfaces.h")
    continue()
  endif()
  list(FIND umbrella "#include <${rel}>" at)
  if(at EQUAL -1)
    list(APPEND broken "${header}: missing from <brio/brio.h>")
  endif()
endforeach()
if(broken)
  list(JOIN broken "\n" broken)
  message(FATAL_ERROR "installed headers that game code could not compile:\n${broken}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples/game_module -B ${WORK_DIR}/build -G Ninja
  -DCMAKE_PREFIX_PATH=${WORK_DIR}/prefix -DCMAKE_BUILD_TYPE=RelWithDebInfo
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(result)
  message(FATAL_ERROR "configuring the game module failed:\n${out}\n${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR}/build
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(result)
  message(FATAL_ERROR "building the game module failed:\n${out}\n${err}")
endif()
execute_process(COMMAND openssl genpkey -algorithm ed25519 -out ${WORK_DIR}/key.pem RESULT_VARIABLE result)
if(result)
  message(FATAL_ERROR "openssl genpkey failed: ${result}")
endif()
execute_process(COMMAND ${WORK_DIR}/build/brio_demo_game_host ${WORK_DIR}/build/libbrio_demo_game.so ${WORK_DIR}/key.pem
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(result)
  message(FATAL_ERROR "the game module did not run: ${result}\n${out}\n${err}")
endif()
message(STATUS "${out}")

# Runs a command with no LD_LIBRARY_PATH; fails with its output unless it
# exits 0. Its standard output and error go to <var>.
function(run_clean var)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH ${ARGN}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(result)
    message(FATAL_ERROR "${ARGN}\nfailed (${result}):\n${out}\n${err}")
  endif()
  set(${var} "${out}${err}" PARENT_SCOPE)
endfunction()
function(expect text fragment what)
  string(FIND "${text}" "${fragment}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${what} lacks \"${fragment}\":\n${text}")
  endif()
endfunction()

set(game ${WORK_DIR}/first_game)
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples/first_game -B ${game} -G Ninja
  -DCMAKE_PREFIX_PATH=${WORK_DIR}/prefix -DCMAKE_BUILD_TYPE=RelWithDebInfo
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(result)
  message(FATAL_ERROR "configuring the first game failed:\n${out}\n${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${game} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(result)
  message(FATAL_ERROR "building the first game failed:\n${out}\n${err}")
endif()

set(bin ${WORK_DIR}/prefix/bin)
run_clean(built ${bin}/brio-build --source ${SOURCE_DIR}/examples/first_game/content --out ${WORK_DIR}/package
  --build 1 --module ${game}/libfirst_game.so --sign-key ${WORK_DIR}/key.pem)
expect("${built}" "resource  Core/SysAsset.tmpl: the framework's" "brio-build's report")
expect("${built}" "signed    Assets/Content/Dll/libfirst_game.so.bytes (module build 1.0.0-1)" "brio-build's report")
string(FIND "${built}" "warning" warned)
if(NOT warned EQUAL -1)
  message(FATAL_ERROR "brio-build warned about the first game's content:\n${built}")
endif()

run_clean(hosted ${game}/first_game_host ${WORK_DIR}/package ${WORK_DIR}/run)
expect("${hosted}" "hello from the package 1" "the first game's console")
file(READ ${WORK_DIR}/run/Log.log log)
foreach(line IN ITEMS "credits: The first game, by its team." "hello from the package 3" "heard MsgOnGreet 3" "tick"
                      "loaded code module libfirst_game.so (build 1.0.0-1")
  expect("${log}" "${line}" "the first game's Log.log")
endforeach()

run_clean(tested ${game}/first_game_tests)
run_clean(played ${bin}/brio-player --no-update --frames 2 --persistent ${WORK_DIR}/player)
expect("${played}" "log file: ${WORK_DIR}/player/Log.log" "brio-player's output")
run_clean(kit ${bin}/brio-kit --help)
file(REMOVE_RECURSE ${WORK_DIR})
