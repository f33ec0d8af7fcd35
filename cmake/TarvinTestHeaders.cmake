# Precompiled headers shared by the test programs.
#
# A test source of some hundred lines spends two thirds of its compile in QtTest's headers
# (or GoogleTest's) under the sanitizers' flags; each program compiles one or two sources,
# so a precompiled header per program would save nothing.  The programs are sorted by what
# those headers see: QtTest's pull in the Gui, Widgets and Network parts when the program
# links them (QT_GUI_LIB, ...), and the compiler takes a precompiled header only with the
# same position-independent-code flags (Qt gives -fPIC to what links it; a GoogleTest program
# without Qt has -fPIE).  Each kind with enough programs gets one small program that
# precompiles the headers with the same flags, and every program of that kind reuses them
# (-Winvalid-pch, an error with warnings as errors, tells when one could not).
#
# Only headers from outside the checkout are precompiled: their paths are the same in
# every checkout, and with ccache's pch_defines,time_macros sloppiness (scripts/build.sh)
# the precompiled header comes from the cache as any object does, so that a checkout in
# another folder still reuses the cached test objects.

# A kind with fewer programs compiles its headers without help: precompiling costs about
# three sources' compiles.
set(TARVIN_TEST_HEADERS_MIN_PROGRAMS 4)

# Sets <out> to the Qt parts among Core, Gui, Widgets and Network whose compile definitions
# reach a target that links <libs>.
function(_tarvin_qt_parts_of out)
    set(queue ${ARGN})
    set(seen)
    set(parts)
    while(queue)
        list(POP_FRONT queue item)
        # Linked only: gives no definitions.
        if(item MATCHES "^\\$<LINK_ONLY:")
            continue()
        endif()
        if(NOT TARGET "${item}" OR item IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${item})
        get_target_property(aliased ${item} ALIASED_TARGET)
        if(aliased)
            list(APPEND queue ${aliased})
            continue()
        endif()
        if(item MATCHES "^Qt5::(Core|Gui|Widgets|Network)$")
            list(APPEND parts ${CMAKE_MATCH_1})
        endif()
        get_target_property(libs ${item} INTERFACE_LINK_LIBRARIES)
        if(libs)
            list(APPEND queue ${libs})
        endif()
    endwhile()
    list(REMOVE_DUPLICATES parts)
    list(SORT parts)
    set(${out} ${parts} PARENT_SCOPE)
endfunction()

# Files <program> (made by tarvin_add_test, or a fixture by tarvin_add_test_fixture) among
# the programs that share precompiled headers; <gtest> says whether it is a GoogleTest
# program.  Its kind is found when every test is added (a test's folder may link more to
# it after tarvin_add_test).
function(tarvin_test_headers program gtest)
    set_property(GLOBAL APPEND PROPERTY TARVIN_TEST_HEADERS_PROGRAMS ${program})
    set_property(TARGET ${program} PROPERTY TARVIN_GTEST ${gtest})
endfunction()

# Sets <kind_out> to the kind of precompiled headers that <program> can use and <libs_out>
# to what the program that precompiles them links.
function(_tarvin_test_headers_kind kind_out libs_out program)
    get_target_property(libs ${program} LINK_LIBRARIES)
    _tarvin_qt_parts_of(parts ${libs})
    get_target_property(gtest ${program} TARVIN_GTEST)
    if(gtest)
        set(kind gtest)
        set(libs GTest::gtest GTest::gmock)
        if("Core" IN_LIST parts)
            set(kind gtest_qt)
            list(APPEND libs Qt5::Core)
        endif()
    else()
        list(REMOVE_ITEM parts Core)
        set(kind qttest)
        set(libs Qt5::Test)
        foreach(part ${parts})
            string(TOLOWER ${part} lower)
            string(APPEND kind _${lower})
            list(APPEND libs Qt5::${part})
        endforeach()
    endif()
    set(${kind_out} ${kind} PARENT_SCOPE)
    set(${libs_out} ${libs} PARENT_SCOPE)
endfunction()

# Makes the programs that precompile the headers, one per kind with enough programs, and
# lets that kind's programs reuse them.  Called once after every test is added.
function(tarvin_add_test_headers)
    get_property(programs GLOBAL PROPERTY TARVIN_TEST_HEADERS_PROGRAMS)
    set(kinds)
    foreach(program ${programs})
        _tarvin_test_headers_kind(kind libs ${program})
        list(APPEND kinds ${kind})
        list(APPEND programs_${kind} ${program})
        set(libs_${kind} ${libs})
    endforeach()
    list(REMOVE_DUPLICATES kinds)
    set(main ${CMAKE_CURRENT_BINARY_DIR}/test_headers/main.cpp)
    file(CONFIGURE OUTPUT ${main} CONTENT "int main()\n{\n    return 0;\n}\n")
    foreach(kind ${kinds})
        list(LENGTH programs_${kind} count)
        if(count LESS TARVIN_TEST_HEADERS_MIN_PROGRAMS)
            continue()
        endif()
        set(donor test_headers_${kind})
        add_executable(${donor} ${main})
        set_target_properties(${donor} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF
            RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/test_headers)
        target_link_libraries(${donor} PRIVATE ${libs_${kind}})
        if(kind MATCHES "^gtest")
            target_precompile_headers(${donor} PRIVATE <gtest/gtest.h>)
        else()
            target_precompile_headers(${donor} PRIVATE <QTest> <QSignalSpy>)
        endif()
        foreach(program ${programs_${kind}})
            target_precompile_headers(${program} REUSE_FROM ${donor})
        endforeach()
    endforeach()
endfunction()
