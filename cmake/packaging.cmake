# The builder installed as a tool, from the native build: quorvel-pack into
# bin/, and what it packs into every installer into share/quorvel/: the setup
# stub and Uninstall.exe (from the Win32 build folder) and the shipped
# language files. The installed builder finds them there by its own place, so
# it needs no flags. CPack makes the same into a .deb.
include(GNUInstallDirs)

set(QUORVEL_SHARE_DIR "${CMAKE_INSTALL_DATADIR}/quorvel")
set(_stub "${QUORVEL_WIN32_BUILD_DIR}/src/setup-stub.exe")
set(_uninstaller "${QUORVEL_WIN32_BUILD_DIR}/src/Uninstall.exe")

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
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quorvel)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VERSION 0.1.0)
set(CPACK_PACKAGE_VENDOR "The Quorvel developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "builds self-extracting graphical installers for 32-bit Windows")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Quorvel developers <quorvel@example.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
