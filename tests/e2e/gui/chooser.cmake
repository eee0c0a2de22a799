# GUI test of the language chooser under Wine and Xvfb: the app loads the
# shipped language files, the driver answers its chooser window. Included
# from tests/e2e/CMakeLists.txt (Win32 build, after tests/wine.cmake).
# With the installer's manifest, so that its controls are those of Common
# Controls 6, as in the installer.
add_executable(chooser_app WIN32 ${CMAKE_CURRENT_LIST_DIR}/chooser_app.cpp
               $<TARGET_OBJECTS:program_manifest>)
target_link_libraries(chooser_app PRIVATE quorvel_wizard)
add_executable(chooser_driver ${CMAKE_CURRENT_LIST_DIR}/chooser_driver.cpp)

# Wine takes the user's language from the Unix locale. A French one (0x040C,
# not in the app's list) is compiled into the build folder, so the test
# needs no locale installed on the machine (only glibc's locale sources).
set(CHOOSER_LOCALES ${CMAKE_CURRENT_BINARY_DIR}/locale)
add_custom_command(OUTPUT ${CHOOSER_LOCALES}/fr_FR.UTF-8/LC_IDENTIFICATION
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${CHOOSER_LOCALES}
                   COMMAND localedef -i fr_FR -f UTF-8 ${CHOOSER_LOCALES}/fr_FR.UTF-8
                   COMMENT "Compiling the fr_FR.UTF-8 locale for the chooser test")
add_custom_target(chooser_locale ALL DEPENDS ${CHOOSER_LOCALES}/fr_FR.UTF-8/LC_IDENTIFICATION)
add_dependencies(chooser_driver chooser_locale)

get_filename_component(CHOOSER_LANGUAGES ${CMAKE_CURRENT_LIST_DIR}/../../../languages ABSOLUTE)
foreach(scenario first select altf4 close)
  add_test(NAME gui_language_chooser_${scenario}
           COMMAND chooser_driver $<TARGET_FILE:chooser_app> ${CHOOSER_LANGUAGES}
                   ${CMAKE_CURRENT_BINARY_DIR} ${scenario})
  set_tests_properties(gui_language_chooser_${scenario} PROPERTIES
                       FIXTURES_REQUIRED "wine;xvfb" RESOURCE_LOCK wine_test_prefix TIMEOUT 60
                       ENVIRONMENT "${QUORVEL_WINE_ENV};LOCPATH=${CHOOSER_LOCALES};LANG=fr_FR.UTF-8")
endforeach()
