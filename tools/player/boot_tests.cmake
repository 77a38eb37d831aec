# The player's real start-up, end to end: the demo boots from a fresh cache
# into the demo module's entry, which plays its script and ends the run by
# itself; the next start downloads nothing.
set(boot_persistent ${CMAKE_CURRENT_BINARY_DIR}/test-persistent/boot)
add_test(NAME Player.BootsTheDemoWhichEndsByItself
         COMMAND sh -c "rm -rf '${boot_persistent}' && '$<TARGET_FILE:brio-player>' --seconds 60 --persistent '${boot_persistent}' && '$<TARGET_FILE:brio-player>' --seconds 60 --persistent '${boot_persistent}'")
set_tests_properties(Player.BootsTheDemoWhichEndsByItself PROPERTIES
  PASS_REGULAR_EXPRESSION "boot: entry running after [0-9.]+ s: setup [0-9.]+ s, check [0-9.]+ s, download [0-9.]+ s \\([1-9][0-9]* files.*demo game: the demo is over.*summary: the application quit with 0. exit code 0.*boot: entry running after [0-9.]+ s: setup [0-9.]+ s, check [0-9.]+ s, download [0-9.]+ s \\(0 files.*summary: the application quit with 0. exit code 0"
  TIMEOUT 240)
# A limit that comes before the game code: the server is not there.
add_test(NAME Player.SaysWhenTheBootDidNotFinish
         COMMAND sh -c "'$<TARGET_FILE:brio-player>' --cdn http://127.0.0.1:9 --seconds 1 --persistent '${boot_persistent}-nowhere'; echo \"exit $?\"")
set_tests_properties(Player.SaysWhenTheBootDidNotFinish PROPERTIES
  PASS_REGULAR_EXPRESSION "The update check failed.*the run limit was reached before the game code took over \\(boot: checking\\). exit code 4.*exit 4"
  TIMEOUT 120)
# Both build the demo deployment into the same folder.
set_tests_properties(Player.BootsTheDemoWhichEndsByItself Player.SaysWhenTheBootDidNotFinish PROPERTIES
  RESOURCE_LOCK brio_player_boot_demo)
