# The builder installed as a tool, from the native build: quorvel-pack into
# bin/, and what it packs into every installer into share/quorvel/: the setup
# stub and Uninstall.exe (from the Win32 build folder) and the shipped
# language files. The installed builder finds them there by its own place, so
# it needs no flags. Beside them the package's documents: the copyright file
# (machine-readable, made from LICENSE), the changelog and the manual page,
# gzip'ed as Debian wants them. CPack makes the same into a .deb.
include(GNUInstallDirs)

# The version has one place, the one that --version prints.
file(STRINGS "${CMAKE_SOURCE_DIR}/tools/quorvel-pack/tool_version.h" _version_line
     REGEX "kToolVersion = \"[^\"]+\"")
string(REGEX REPLACE ".*\"([^\"]+)\".*" "\\1" QUORVEL_VERSION "${_version_line}")
file(STRINGS "${CMAKE_SOURCE_DIR}/packaging/changelog" _changelog_top LIMIT_COUNT 1)
string(FIND "${_changelog_top}" "quorvel (${QUORVEL_VERSION}) " _changelog_at)
if(NOT _changelog_at EQUAL 0)
  message(FATAL_ERROR "packaging/changelog begins with \"${_changelog_top}\": "
                      "its newest entry must be that of version ${QUORVEL_VERSION} (tool_version.h)")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             "${CMAKE_SOURCE_DIR}/LICENSE" "${CMAKE_SOURCE_DIR}/packaging/changelog"
             "${CMAKE_SOURCE_DIR}/tools/quorvel-pack/tool_version.h")

set(QUORVEL_SHARE_DIR "${CMAKE_INSTALL_DATADIR}/quorvel")
set(QUORVEL_DOC_DIR "${CMAKE_INSTALL_DATADIR}/doc/quorvel")
set(_stub "${QUORVEL_WIN32_BUILD_DIR}/src/setup-stub.exe")
set(_uninstaller "${QUORVEL_WIN32_BUILD_DIR}/src/Uninstall.exe")
set(_documents "${CMAKE_BINARY_DIR}/package-documents")

# The copyright file in Debian's machine-readable format; the licence's
# text is LICENSE's, below its copyright line, each line indented by one
# space and each empty line a " .".
file(READ "${CMAKE_SOURCE_DIR}/LICENSE" _licence)
string(REGEX REPLACE "^Copyright [^\n]*\n" "" _licence "${_licence}")
string(STRIP "${_licence}" _licence)
string(REPLACE "\n\n" "\n.\n" _licence "${_licence}")
string(REPLACE "\n" "\n " _licence "${_licence}")
file(CONFIGURE OUTPUT "${_documents}/copyright" @ONLY CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Quorvel
Upstream-Contact: The Quorvel developers <quorvel@example.invalid>

Files: *
Copyright: 2027 the Quorvel developers
License: Zlib

License: Zlib
 ${_licence}
")
configure_file("${CMAKE_SOURCE_DIR}/tools/quorvel-pack/quorvel-pack.1.in"
               "${_documents}/quorvel-pack.1" @ONLY)
configure_file("${CMAKE_SOURCE_DIR}/packaging/changelog" "${_documents}/changelog" COPYONLY)
# -n: no name or time stamp in the gzip header, so equal pages give equal bytes.
find_program(QUORVEL_GZIP gzip REQUIRED)
add_custom_command(OUTPUT "${_documents}/quorvel-pack.1.gz" "${_documents}/changelog.gz"
  COMMAND "${QUORVEL_GZIP}" -9nkf "${_documents}/quorvel-pack.1" "${_documents}/changelog"
  DEPENDS "${_documents}/quorvel-pack.1" "${_documents}/changelog"
  COMMENT "The manual page and the changelog, gzip'ed")
add_custom_target(quorvel_package_documents ALL
  DEPENDS "${_documents}/quorvel-pack.1.gz" "${_documents}/changelog.gz")

install(TARGETS quorvel-pack RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Without the stub the installed builder could build nothing: say so at once.
install(CODE "
  if(NOT EXISTS \"${_stub}\")
    message(FATAL_ERROR \"no setup stub at ${_stub}: build the Win32 build first (see README.md), \"
                        \"or point QUORVEL_WIN32_BUILD_DIR at the folder that has it\")
  endif()")
install(FILES "${_stub}" DESTINATION ${QUORVEL_SHARE_DIR})
install(FILES "${_uninstaller}" DESTINATION ${QUORVEL_SHARE_DIR} OPTIONAL)
install(DIRECTORY "${CMAKE_SOURCE_DIR}/languages/" DESTINATION ${QUORVEL_SHARE_DIR}/languages)
install(FILES "${CMAKE_SOURCE_DIR}/quorvel-setup.ico" DESTINATION ${QUORVEL_SHARE_DIR})
install(FILES "${CMAKE_SOURCE_DIR}/docs/setup-ini.md" "${CMAKE_SOURCE_DIR}/docs/signing.md"
              "${CMAKE_SOURCE_DIR}/tools/quorvel-pack/README.md"
              "${_documents}/copyright" "${_documents}/changelog.gz"
        DESTINATION ${QUORVEL_DOC_DIR})
install(FILES "${_documents}/quorvel-pack.1.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VERSION ${QUORVEL_VERSION})
set(CPACK_PACKAGE_VENDOR "The Quorvel developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "builds self-extracting graphical installers for 32-bit Windows")
set(CPACK_PACKAGE_DESCRIPTION
    "quorvel-pack turns a product folder (a setup.ini and the product's files)
into setup.exe: a small installer for 32-bit Windows with the files packed
behind it, which shows a five-page wizard or installs silently, registers
its uninstall entry, makes shortcuts and carries its own Uninstall.exe.
It also checks product folders and lists, verifies and extracts installers.
The Windows programs it packs (the setup stub and Uninstall.exe) come with
it in /usr/share/quorvel.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Quorvel developers <quorvel@example.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
