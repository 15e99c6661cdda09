# The Debian package (tools/deb.sh): cpack -G DEB from a Release build
# makes kelvors_VERSION_ARCH.deb of what cmake --install puts under /usr
# (install.cmake; the programs in /usr/games), with its dependencies
# computed from the programs' shared libraries. docs/packaging.md tells what
# lintian says of it.
set(CPACK_PACKAGE_NAME kelvors)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "robot programming game: build robots, program them, send them into battle")
set(CPACK_PACKAGE_DESCRIPTION "Build up to five robots in a text-mode factory, give them parts and a program
in a small robot language, and watch them fight on a 16 x 14 arena in
640 x 350, 16-colour graphics. With kelvors-robot, which turns robot programs
into robot files and checks them, kelvors-arena, which fights battles
without a screen, and kelvors-replay, which steps through a recorded battle
line by line.")
set(CPACK_PACKAGE_CONTACT "The Kelvors developers <kelvors@users.noreply.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The staged programs are stripped as dh_strip does it (tools/install/strip.cmake).
set(CPACK_STRIP_COMMAND "${CMAKE_STRIP}")
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_SOURCE_DIR}/tools/install/strip.cmake")
include(CPack)
