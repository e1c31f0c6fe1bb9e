# Unity builds: each target's sources are compiled a batch at a time, joined into one file, so
# the headers they share (the engine's, the standard library's, gtest's) are parsed once per
# batch rather than once per file. That is most of what CI's builds cost on a small machine.
# Off with -DTR_UNITY=OFF (say, to check that each file includes what it uses).
option(TR_UNITY "Build each target's sources in joined batches" ON)
set(TR_UNITY_BATCH 16 CACHE STRING "Sources joined into one unity file")
set(CMAKE_UNITY_BUILD ${TR_UNITY})
set(CMAKE_UNITY_BUILD_BATCH_SIZE ${TR_UNITY_BATCH})

# Files that cannot share a unity file with the rest of their target (the same file-local
# name defined twice, a macro one of them leaves defined) are compiled on their own. They are
# listed here, in one place, by target: tr_unity_alone(TARGET FILE...), paths from the top of
# the project; called once every target exists (the end of the top CMakeLists.txt).
function(tr_unity_alone target)
  if(NOT TARGET ${target})
    return()
  endif()
  get_target_property(dir ${target} SOURCE_DIR)
  list(TRANSFORM ARGN PREPEND ${PROJECT_SOURCE_DIR}/)
  set_source_files_properties(${ARGN} DIRECTORY ${dir} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

function(tr_unity_exclusions)
  # The same file-local constants and helpers as another file of the layer (kMaxFrames,
  # readFrames, kPi, kFreeRoam, setAllActive...), or a local helper named as a public one
  # (knockHatOff).
  tr_unity_alone(tr_platform src/platform/packages/rider_controller.cpp
                 src/platform/store/store_salvage.cpp src/platform/sdk/ad_sdk.cpp
                 src/platform/sdk/video_ad_sdk.cpp src/platform/sdk/review_service.cpp
                 src/platform/content/content_text.cpp)
  tr_unity_alone(tr_level src/level/game_controller_horse.cpp src/level/level_manager.cpp
                 src/level/time_controller.cpp)
  tr_unity_alone(tr_menus src/menus/char_sel_cam_controller.cpp)
  tr_unity_alone(tr_delivery src/delivery/plandiscussion.cpp)
  tr_unity_alone(tr_ai src/ai/enemy_ai.cpp)
  # GCC takes every joined file for a header and warns (-Wsubobject-linkage) where a class
  # holds a type of the file's anonymous namespace: the renderer's shapes, a routine's frame.
  tr_unity_alone(tr_services src/services/show_review_manager.cpp)
  tr_unity_alone(tallowreach app/window/gl_renderer.cpp)
  tr_unity_alone(bench_window_frame app/window/gl_renderer.cpp)
  # Tests with their own Counter, Recorder, kKeys, openAt or SQLite shims beside another
  # test's; and the melee test, whose MeleeAiController is the engine's, not the game's.
  tr_unity_alone(platform_tests tests/platform/console/console_test.cpp
                 tests/platform/content/loader_test.cpp tests/platform/kernel/time_test.cpp
                 tests/platform/packages/damage_receiver_test.cpp
                 tests/platform/packages/ranged_weapon_test.cpp
                 tests/platform/packages/rider_controller_test.cpp
                 tests/platform/packages/touch_button_test.cpp
                 tests/platform/store/key_value_store_power_loss_test.cpp
                 tests/platform/store/key_value_store_recovery_test.cpp
                 tests/platform/store/sqlite_fault_vfs.cpp)
  tr_unity_alone(rider_tests tests/rider/weapons_test.cpp)
  tr_unity_alone(services_tests tests/services/show_review_manager_test.cpp)
  tr_unity_alone(ai_tests tests/ai/enemy_melee_ai_test.cpp)
endfunction()
