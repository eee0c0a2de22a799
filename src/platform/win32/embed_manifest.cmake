# Win32 build: the programs' manifest as a resource object that the setup
# stub and Uninstall.exe both link. The readable program.manifest is
# embedded without its comments and the white space between its elements,
# so the stub carries only the XML that Windows reads.
enable_language(RC)

set(_manifest_source ${CMAKE_CURRENT_SOURCE_DIR}/platform/win32/program.manifest)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_manifest_source})
file(READ ${_manifest_source} _manifest)
# Comments do not nest, so the first end marker closes the first comment.
string(FIND "${_manifest}" "<!--" _start)
while(NOT _start EQUAL -1)
  string(FIND "${_manifest}" "-->" _end)
  string(SUBSTRING "${_manifest}" 0 ${_start} _before)
  math(EXPR _after_start "${_end} + 3")
  string(SUBSTRING "${_manifest}" ${_after_start} -1 _after)
  set(_manifest "${_before}${_after}")
  string(FIND "${_manifest}" "<!--" _start)
endwhile()
string(REGEX REPLACE ">[ \t\r\n]+<" "><" _manifest "${_manifest}")
string(REGEX REPLACE "[ \t]*[\r\n]+[ \t]*" " " _manifest "${_manifest}")  # a tag over several lines
string(STRIP "${_manifest}" _manifest)
set(_manifest_dir ${CMAKE_CURRENT_BINARY_DIR}/program_manifest)
# Written only when it changes, so an unchanged manifest rebuilds nothing.
file(CONFIGURE OUTPUT ${_manifest_dir}/program-minified.manifest CONTENT "${_manifest}" @ONLY)

add_library(program_manifest OBJECT platform/win32/program_manifest.rc)
# windres takes none of the compilers' options.
set_property(TARGET program_manifest PROPERTY COMPILE_OPTIONS "")
target_include_directories(program_manifest PRIVATE ${_manifest_dir})
set_source_files_properties(platform/win32/program_manifest.rc PROPERTIES
  OBJECT_DEPENDS ${_manifest_dir}/program-minified.manifest)
