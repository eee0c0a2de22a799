# Win32 platform tests: a stand-in "version.dll" that the DLL-loading test
# plants beside the test program; it is built into a folder of its own so
# that nothing loads it unless a test copies it into place.
add_library(planted_version SHARED ${CMAKE_CURRENT_LIST_DIR}/planted_version.c)
set_target_properties(planted_version PROPERTIES
  PREFIX "" OUTPUT_NAME "version"
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/planted)
add_dependencies(platform_tests planted_version)
