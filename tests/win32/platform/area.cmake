# Win32 platform tests: a stand-in "version.dll" and the probe program that
# loads "Version.dll" beside it, both in a folder of their own so that
# nothing else ever finds the planted DLL.
set(PLANTED_DIR ${CMAKE_CURRENT_BINARY_DIR}/planted)
add_library(planted_version SHARED ${CMAKE_CURRENT_LIST_DIR}/planted_version.c)
set_target_properties(planted_version PROPERTIES
  PREFIX "" OUTPUT_NAME "version" RUNTIME_OUTPUT_DIRECTORY ${PLANTED_DIR})
add_executable(plant_probe ${CMAKE_CURRENT_LIST_DIR}/plant_probe.cpp)
target_link_libraries(plant_probe PRIVATE quorvel_platform)
set_target_properties(plant_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PLANTED_DIR})
add_dependencies(platform_tests planted_version plant_probe)
# The manifest tests read the programs as built.
target_compile_definitions(platform_tests PRIVATE QUORVEL_STUB_FILE="$<TARGET_FILE:setup_stub>"
                           QUORVEL_UNINSTALLER_FILE="$<TARGET_FILE:uninstaller>")
add_dependencies(platform_tests setup_stub uninstaller)
