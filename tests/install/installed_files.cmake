# What an installation holds below its prefix: the install check and the
# package check look for every one of them. The programs lie in bin/, or in
# games/ in the Debian package.
set(KELVORS_INSTALLED_PROGRAMS kelvors kelvors-robot kelvors-arena kelvors-replay)
set(KELVORS_INSTALLED_FILES
    share/kelvors/kelvors.img share/kelvors/robots/HUNTER.KEL share/kelvors/robots/hunter.txt
    share/man/man6/kelvors.6.gz share/man/man6/kelvors-robot.6.gz share/man/man6/kelvors-arena.6.gz
    share/man/man6/kelvors-replay.6.gz
    share/applications/kelvors.desktop libexec/kelvors/kelvors-desktop share/icons/hicolor/64x64/apps/kelvors.png
    share/doc/kelvors/README.md share/doc/kelvors/copyright share/doc/kelvors/changelog.gz)
