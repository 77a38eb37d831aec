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
# --data takes the folder brio-build wrote: the boot reads its bundles and
# its own built-in resources; a folder that is not there is said at once.
set(package_data ${CMAKE_CURRENT_BINARY_DIR}/test-persistent/package-data)
add_test(NAME Player.BootsThePackageFolderThatBrioBuildWrote
         COMMAND sh -c "rm -rf '${package_data}' && '$<TARGET_FILE:brio-build>' --source '${PROJECT_SOURCE_DIR}/examples/content' --out '${package_data}/out' --module '$<TARGET_FILE:brio_demo_game>' --sign-key '${BRIO_DEMO_KEY}' >/dev/null && '$<TARGET_FILE:brio-player>' --data '${package_data}/out' --seconds 60 --persistent '${package_data}/persistent'")
set_tests_properties(Player.BootsThePackageFolderThatBrioBuildWrote PROPERTIES
  PASS_REGULAR_EXPRESSION "package: ${package_data}/out/StreamingAssets, resources: ${package_data}/out/Resources.*demo game: the demo is over.*exit code 0"
  RESOURCE_LOCK brio_player_boot_demo
  TIMEOUT 240)
add_test(NAME Player.SaysWhenThePackageFolderIsMissing
         COMMAND sh -c "'$<TARGET_FILE:brio-player>' --data '${package_data}-nowhere' --persistent '${package_data}-nowhere-persistent'; echo \"exit $?\"")
set_tests_properties(Player.SaysWhenThePackageFolderIsMissing PROPERTIES
  PASS_REGULAR_EXPRESSION "--data ${package_data}-nowhere: the package folder does not exist.*exit 1"
  RESOURCE_LOCK brio_player_boot_demo)
