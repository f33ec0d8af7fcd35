# One helper adds a test program and registers it with ctest.
#
# tarvin_add_test(<name>
#     SOURCES <files...>
#     [LIBS <targets...>]
#     [GTEST]                 link GoogleTest/GoogleMock with their main, not QtTest
#     [DISPLAY offscreen|xvfb] offscreen (default) runs on Qt's offscreen platform;
#                             xvfb starts a private X server with Mesa's software GL
#     [RESOURCES]             link the program's own Qt resources (":/qss/App", images, ...)
#     [TIMEOUT <seconds>]     default 120
#     [ENV <VAR=value>...]
#     [ARGS <args...>])
#
# Every test gets its own application-data, config and cache folders under the build
# tree, so local settings and logs never touch the user's home and tests never see
# each other's files (TMPDIR too, which keeps single-instance locks apart).  Tests run at
# 96 dpi (the offscreen platform would report 100) unless ENV sets QT_FONT_DPI.  TARVIN_TEST_DATA_DIR points at "data/" beside the test source.
function(tarvin_add_test name)
    cmake_parse_arguments(T "GTEST;RESOURCES" "DISPLAY;TIMEOUT" "SOURCES;LIBS;ENV;ARGS" ${ARGN})
    if(NOT T_DISPLAY)
        set(T_DISPLAY offscreen)
    endif()
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()

    # While a test is being written its sources may not all exist yet: leave it out with a
    # warning so the rest of the tree still configures.  CI refuses that.
    foreach(src ${T_SOURCES})
        if(NOT IS_ABSOLUTE ${src})
            set(src ${CMAKE_CURRENT_SOURCE_DIR}/${src})
        endif()
        if(NOT EXISTS ${src})
            if(DEFINED ENV{CI})
                message(FATAL_ERROR "test ${name}: missing source ${src}")
            endif()
            message(WARNING "test ${name} left out: missing source ${src}")
            return()
        endif()
    endforeach()

    add_executable(${name} ${T_SOURCES})
    if(T_GTEST)
        target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main)
    else()
        target_link_libraries(${name} PRIVATE Qt5::Test)
    endif()
    target_link_libraries(${name} PRIVATE ${T_LIBS})
    if(T_RESOURCES)
        target_link_libraries(${name} PRIVATE TarvinResources)
    endif()
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
    target_compile_definitions(${name} PRIVATE
        TARVIN_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
        TARVIN_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
        TARVIN_BINARY_DIR="${CMAKE_BINARY_DIR}")

    set(home ${CMAKE_BINARY_DIR}/testhome/${name})
    set(env
        XDG_DATA_HOME=${home}/data
        XDG_CONFIG_HOME=${home}/config
        XDG_CACHE_HOME=${home}/cache
        TMPDIR=${home}/tmp
        TARVIN_TEST_HOME=${home}
        QTWEBENGINE_DISABLE_SANDBOX=1
        QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu
        QT_FONT_DPI=96
        ${T_ENV})
    if(T_DISPLAY STREQUAL "xvfb")
        set(cmd ${CMAKE_SOURCE_DIR}/scripts/with-xvfb.sh $<TARGET_FILE:${name}>)
        list(APPEND env QT_QPA_PLATFORM=xcb LIBGL_ALWAYS_SOFTWARE=1 QT_XCB_GL_INTEGRATION=xcb_glx)
    else()
        set(cmd $<TARGET_FILE:${name}>)
        list(APPEND env QT_QPA_PLATFORM=offscreen)
    endif()
    file(MAKE_DIRECTORY ${home}/tmp)
    add_test(NAME ${name} COMMAND ${cmd} ${T_ARGS})
    set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT} ENVIRONMENT "${env}")
endfunction()
