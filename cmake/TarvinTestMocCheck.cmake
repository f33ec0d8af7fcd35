# Whether moc can read a test file without the include folders (TarvinTestMoc.cmake).
#
# Included, it sets TARVIN_MOC_CONDITIONAL, the preprocessor conditionals for which moc needs
# them: an #ifdef on a macro from a header (Q_OS_LINUX) is false to a moc that does not read
# the header, and what it guards (a test function) would be left out without a word.
#
#   cmake -DTARVIN_MOC_FILE=<file> -DTARVIN_MOC_STAMP=<file> -P TarvinTestMocCheck.cmake
# runs before moc reads <file> without the include folders.  That choice was made when CMake
# last ran: a file that has a conditional since stops the build and touches the stamp, on
# which the configure depends, so that the next build runs CMake first and moc gets the
# include folders.
set(TARVIN_MOC_CONDITIONAL "(^|\n)[ \t]*#[ \t]*(if|ifdef|ifndef|elif)[^A-Za-z0-9_]")
if(NOT DEFINED TARVIN_MOC_FILE)
    return()
endif()
file(READ ${TARVIN_MOC_FILE} text)
if(text MATCHES "${TARVIN_MOC_CONDITIONAL}")
    file(TOUCH ${TARVIN_MOC_STAMP})
    message(FATAL_ERROR "${TARVIN_MOC_FILE} has a preprocessor conditional now, for which moc "
        "reads it with the include folders: build again (CMake runs first)")
endif()
