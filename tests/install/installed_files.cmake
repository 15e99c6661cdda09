# What an installation holds below its prefix: the install check and the
# package check look for every one of them.
set(KELVORS_INSTALLED_FILES
    bin/kelvors bin/kelvors-robot bin/kelvors-arena bin/kelvors-replay bin/kelvors-hill share/kelvors/kelvors.img
    share/kelvors/robots/HUNTER.KEL
    share/man/man6/kelvors.6 share/man/man6/kelvors-robot.6 share/man/man6/kelvors-arena.6 share/man/man6/kelvors-replay.6
    share/man/man6/kelvors-hill.6
    share/applications/kelvors.desktop share/icons/hicolor/64x64/apps/kelvors.png share/doc/kelvors/README.md)
