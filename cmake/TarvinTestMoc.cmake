# Moc for a test program without CMake's AUTOMOC.
#
# Almost every test program needs moc only for its own test class, declared in its one
# source, which ends with #include "tst_x.moc".  AUTOMOC gives each program a target of
# its own that scans the sources, asks the compiler for its predefined macros, runs moc
# with every include folder of the program, so that moc reads all the headers the source
# includes, and writes a mocs_compilation.cpp to compile.  tarvin_test_moc() runs moc
# with one custom command per file that needs it instead, with the program's definitions
# and the compiler's predefined macros (taken once per build tree).  moc reads the
# headers only to follow the preprocessor: a file without #if, #ifdef, #ifndef or #elif
# (our headers use #pragma once) gives moc no include folder, which takes moc a hundredth
# of the time; one with them gets what AUTOMOC gives moc (include folders and a
# dependency file, so that moc runs again when a header it read changes).  Both give
# what AUTOMOC gives for every test here.
#
# A program keeps AUTOMOC (and AUTOUIC) when a source asks for more than this knows:
# a .ui form or a uic header, a plug-in's metadata (Q_PLUGIN_METADATA reads a JSON file),
# a source with a moc macro that does not include its own .moc, or one that includes the
# moc output of another file.  moc names no folder in its output (but the relative path
# from a moc_<name>.cpp to its header), so a checkout in another folder still reuses the
# compiler cache.

# The dependency files moc writes name absolute paths, which CMake turns into the build
# tool's own.
cmake_policy(SET CMP0116 NEW)

# TARVIN_MOC_CONDITIONAL; the stamp that the check before a moc without include folders
# touches when the file has a conditional since CMake ran (TarvinTestMocCheck.cmake).
set(TARVIN_MOC_CHECK ${CMAKE_CURRENT_LIST_DIR}/TarvinTestMocCheck.cmake)
include(${TARVIN_MOC_CHECK})
set(TARVIN_MOC_STAMP ${CMAKE_BINARY_DIR}/tarvin_moc_conditionals.stamp)
if(NOT EXISTS ${TARVIN_MOC_STAMP})
    file(TOUCH ${TARVIN_MOC_STAMP})
endif()
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TARVIN_MOC_STAMP})

# Files moc looks at: AUTOMOC's macros and the extensions it reads.
set(TARVIN_MOC_MACROS "(^|\n)[ \t]*(Q_OBJECT|Q_GADGET|Q_NAMESPACE|Q_NAMESPACE_EXPORT)([^A-Za-z0-9_]|$)")
set(TARVIN_MOC_SOURCE_EXTENSIONS .cpp .cc .cxx .c++)
set(TARVIN_MOC_HEADER_EXTENSIONS .h .hh .h++ .hpp .hxx)

# The compiler's predefined macros, for moc's --include as AUTOMOC's moc_predefs.h; written
# only when they change, so that a new configure does not run every moc again.
set(TARVIN_MOC_PREDEFS ${CMAKE_BINARY_DIR}/tarvin_moc_predefs.h)
execute_process(COMMAND ${CMAKE_CXX_COMPILER_PREDEFINES_COMMAND}
    OUTPUT_VARIABLE tarvin_moc_predefs RESULT_VARIABLE tarvin_moc_predefs_result)
if(NOT tarvin_moc_predefs_result EQUAL 0)
    message(FATAL_ERROR "the compiler's predefined macros for moc: ${CMAKE_CXX_COMPILER_PREDEFINES_COMMAND} failed")
endif()
set(tarvin_moc_predefs_old "")
if(EXISTS ${TARVIN_MOC_PREDEFS})
    file(READ ${TARVIN_MOC_PREDEFS} tarvin_moc_predefs_old)
endif()
if(NOT tarvin_moc_predefs_old STREQUAL tarvin_moc_predefs)
    file(WRITE ${TARVIN_MOC_PREDEFS} "${tarvin_moc_predefs}")
endif()

# Sets <out> to the files moc reads for <sources> (absolute paths, each "<kind>|<file>":
# "source" for a .cpp that includes its own .moc, "header" for a header to compile as
# moc_<name>.cpp), or to "AUTOMOC" when the program needs CMake's AUTOMOC.
function(_tarvin_test_moc_inputs out)
    set(inputs)
    set(listed)
    foreach(src ${ARGN})
        get_filename_component(src ${src} ABSOLUTE)
        list(APPEND listed ${src})
    endforeach()
    set(headers)
    foreach(src ${listed})
        get_filename_component(ext ${src} LAST_EXT)
        string(TOLOWER "${ext}" ext)
        if(ext STREQUAL ".ui")
            set(${out} AUTOMOC PARENT_SCOPE)
            return()
        endif()
        if(ext IN_LIST TARVIN_MOC_HEADER_EXTENSIONS)
            list(APPEND headers ${src})
        endif()
        if(NOT ext IN_LIST TARVIN_MOC_SOURCE_EXTENSIONS)
            continue()
        endif()
        file(READ ${src} text)
        get_filename_component(base ${src} NAME_WE)
        if(text MATCHES "Q_PLUGIN_METADATA" OR text MATCHES "#[ \t]*include[ \t]*[\"<](ui_|moc_)")
            set(${out} AUTOMOC PARENT_SCOPE)
            return()
        endif()
        string(REGEX MATCHALL "#[ \t]*include[ \t]*[\"<][^\">]*\\.moc[\">]" moc_includes "${text}")
        set(has_macro FALSE)
        if(text MATCHES "${TARVIN_MOC_MACROS}")
            set(has_macro TRUE)
        endif()
        if(moc_includes)
            if(NOT has_macro OR NOT moc_includes MATCHES "^#[ \t]*include[ \t]*\"${base}\\.moc\"$")
                set(${out} AUTOMOC PARENT_SCOPE)
                return()
            endif()
            list(APPEND inputs "source|${src}")
        elseif(has_macro)
            set(${out} AUTOMOC PARENT_SCOPE)
            return()
        endif()
        # AUTOMOC also reads the header of the same name beside a source.
        get_filename_component(dir ${src} DIRECTORY)
        foreach(hext ${TARVIN_MOC_HEADER_EXTENSIONS})
            if(EXISTS ${dir}/${base}${hext})
                list(APPEND headers ${dir}/${base}${hext})
            endif()
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES headers)
    foreach(header ${headers})
        file(READ ${header} text)
        if(text MATCHES "Q_PLUGIN_METADATA")
            set(${out} AUTOMOC PARENT_SCOPE)
            return()
        endif()
        if(text MATCHES "${TARVIN_MOC_MACROS}")
            list(APPEND inputs "header|${header}")
        endif()
    endforeach()
    set(${out} ${inputs} PARENT_SCOPE)
endfunction()

# Runs moc for <program> (a test program made of <sources>) with custom commands, or leaves
# the program to AUTOMOC when it needs that (see above).
function(tarvin_test_moc program)
    _tarvin_test_moc_inputs(inputs ${ARGN})
    if(inputs STREQUAL "AUTOMOC")
        return()
    endif()
    # A folder without Qt code turns AUTOMOC off for its programs.
    get_target_property(automoc ${program} AUTOMOC)
    set_target_properties(${program} PROPERTIES AUTOMOC OFF AUTOUIC OFF)
    if(NOT automoc OR NOT inputs)
        return()
    endif()
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/${program}_moc)
    target_include_directories(${program} PRIVATE ${dir})
    # As the compiler gets them, one argument each (COMMAND_EXPAND_LISTS).
    set(definitions "$<TARGET_PROPERTY:${program},COMPILE_DEFINITIONS>")
    set(definitions "$<$<BOOL:${definitions}>:-D$<JOIN:${definitions},$<SEMICOLON>-D>>")
    # Not the folder moc writes to: moc would find there, through the source's own
    # #include "<name>.moc", the file it makes, and name it among what that file depends
    # on, a dependency cycle that stops the next build.
    string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" dirPattern "${dir}")
    set(includes "$<REMOVE_DUPLICATES:$<TARGET_PROPERTY:${program},INCLUDE_DIRECTORIES>>")
    set(includes "$<FILTER:${includes},EXCLUDE,^${dirPattern}$>")
    set(includes "$<$<BOOL:${includes}>:-I$<JOIN:${includes},$<SEMICOLON>-I>>")
    foreach(implicit ${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES})
        list(APPEND includes -I${implicit})
    endforeach()
    foreach(input ${inputs})
        string(REGEX REPLACE "^([a-z]+)\\|(.*)$" "\\1" kind "${input}")
        string(REGEX REPLACE "^([a-z]+)\\|(.*)$" "\\2" file "${input}")
        get_filename_component(base ${file} NAME_WE)
        # A .moc file is listed too, so that it is made before the source that includes it.
        if(kind STREQUAL "source")
            set(output ${dir}/${base}.moc)
        else()
            set(output ${dir}/moc_${base}.cpp)
        endif()
        target_sources(${program} PRIVATE ${output})
        file(RELATIVE_PATH shown ${CMAKE_BINARY_DIR} ${output})
        file(READ ${file} text)
        if(text MATCHES "${TARVIN_MOC_CONDITIONAL}")
            add_custom_command(OUTPUT ${output}
                COMMAND Qt5::moc ${definitions} ${includes} --include ${TARVIN_MOC_PREDEFS}
                    --output-dep-file --dep-file-path ${output}.d -o ${output} ${file}
                DEPENDS ${file} ${TARVIN_MOC_PREDEFS} Qt5::moc
                DEPFILE ${output}.d
                COMMAND_EXPAND_LISTS
                COMMENT "Moc ${shown}"
                VERBATIM)
        else()
            add_custom_command(OUTPUT ${output}
                COMMAND ${CMAKE_COMMAND} -DTARVIN_MOC_FILE=${file} -DTARVIN_MOC_STAMP=${TARVIN_MOC_STAMP}
                    -P ${TARVIN_MOC_CHECK}
                COMMAND Qt5::moc ${definitions} --include ${TARVIN_MOC_PREDEFS} -o ${output} ${file}
                DEPENDS ${file} ${TARVIN_MOC_PREDEFS} Qt5::moc ${TARVIN_MOC_CHECK}
                COMMAND_EXPAND_LISTS
                COMMENT "Moc ${shown}"
                VERBATIM)
        endif()
    endforeach()
endfunction()
