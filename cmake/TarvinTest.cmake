# The cores this build's tests run on (the affinity nproc reports: a machine pinned to
# fewer cores than it has runs ctest with that many jobs, scripts/test.sh).
execute_process(COMMAND nproc OUTPUT_VARIABLE TARVIN_TEST_CORES OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE tarvin_nproc_result)
if(NOT tarvin_nproc_result EQUAL 0 OR NOT TARVIN_TEST_CORES MATCHES "^[0-9]+$")
    cmake_host_system_information(RESULT TARVIN_TEST_CORES QUERY NUMBER_OF_LOGICAL_CORES)
endif()

# The tests that take turns with the class's programs (RESOURCE_LOCK journey_programs): they
# go first and one after another, as soon as the one before ends, with the short tests
# filling the cores around them.  Without it a test claiming several cores waits until that
# many are free at once, which with short tests ending one by one happens only when the
# queue has run dry: they all ran at the end, one at a time, with the cores half idle.
# Each claims as many cores as the others (the slots one frees are then what the next
# needs): four, or a smaller machine's number of cores.  ctest runs one test more than there
# are cores (scripts/test.sh), so a neighbour still runs in what their waits leave.
function(tarvin_take_turns)
    cmake_parse_arguments(T "" "" "TESTS" ${ARGN})
    set(processors 4)
    if(TARVIN_TEST_CORES GREATER 1 AND processors GREATER TARVIN_TEST_CORES)
        set(processors ${TARVIN_TEST_CORES})
    endif()
    foreach(test ${T_TESTS})
        get_test_property(${test} TIMEOUT timeout)
        math(EXPR cost "100000 + ${timeout}")
        set_tests_properties(${test} PROPERTIES RESOURCE_LOCK journey_programs
                             PROCESSORS ${processors} COST ${cost})
    endforeach()
endfunction()

# One helper adds a test program and registers it with ctest.
#
# tarvin_add_test(<name>
#     SOURCES <files...>
#     [LIBS <targets...>]
#     [GTEST]                 link GoogleTest/GoogleMock with their main, not QtTest
#     [DISPLAY offscreen|xvfb|xvfb2] offscreen (default) runs on Qt's offscreen platform;
#                             xvfb starts a private X server with Mesa's software GL;
#                             xvfb2 the same with two screens (scripts/with-xvfb.sh).
#                             There the web views draw with Qt Quick's software
#                             renderer: through GL every repaint of their window was
#                             composed on Mesa's rasteriser, most of such a test's time
#     [GL_WEB_VIEWS]          on xvfb, web views draw through GL as the program's do
#                             (the tests of that road ask for it)
#     [RESOURCES]             link the program's own Qt resources (":/qss/App", images, ...)
#     [TIMEOUT <seconds>]     default 120
#     [PROCESSORS <n>]        the cores the test keeps busy (default 1): a test that runs
#                             programs of its own (members, a broker, the client) claims
#                             more, so that ctest -j starts fewer tests beside it
#     [ENV <VAR=value>...]
#     [ARGS <args...>]
#     [NO_LEAK_CHECK]         no leak check in the AddressSanitizer build (say why where
#                             it is used)
#     [WHOLE_STACKS]          a test that records allocation stacks with the slow
#                             unwinder in the AddressSanitizer build, twelve frames deep
#                             (say why where it is used)
#     [LABELS <labels...>])    ctest labels; "threads" marks a test that drives our own
#                             threads or locks (run under ThreadSanitizer by
#                             scripts/test.sh --tsan).  tarvin_add_label_targets() makes a
#                             target "tests_<label>" that builds the tests of each label.
#                             A screenshot program (one that links ScreenshotTesting) is
#                             labelled "screenshots" without asking: it renders pictures
#                             for a reviewer and checks little, so "ctest -LE screenshots"
#                             counts the tests that check behaviour.
#
# Tests of one folder with the same SOURCES, LIBS, GTEST and RESOURCES share one program
# (the first of them builds it); they differ in how they run.
#
# Every test gets its own application-data, config and cache folders under the build
# tree, so local settings and logs never touch the user's home and tests never see
# each other's files (TMPDIR too, which keeps single-instance locks apart).  Tests run at
# 96 dpi (the offscreen platform would report 100) unless ENV sets QT_FONT_DPI.
# The folders a test reads from come in the environment, never compiled in, so that a
# checkout in another folder reuses what the compiler cache holds: TARVIN_SOURCE_DIR,
# TARVIN_BINARY_DIR and TARVIN_TEST_DATA_DIR ("data/" beside the test source); a QtTest
# program reads them with "paths/testpaths.h" (linked to each).
# In a sanitizer build every test runs with the sanitizer options below (suppressions
# for outside libraries only, in scripts/sanitizers/).

# Qt5::Test compiles the build folder into every test (QT_TESTCASE_BUILDDIR), for
# QFINDTESTDATA only, which our tests do not use (TestPaths::dataDir() instead): left
# out, a checkout in another folder reuses the cached test objects.
get_target_property(tarvin_qttest_definitions Qt5::Test INTERFACE_COMPILE_DEFINITIONS)
list(FILTER tarvin_qttest_definitions EXCLUDE REGEX "^QT_TESTCASE_BUILDDIR=")
set_target_properties(Qt5::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${tarvin_qttest_definitions}")

# The test programs' build: moc without AUTOMOC (TarvinTestMoc.cmake) and precompiled
# headers shared by the programs of one kind (TarvinTestHeaders.cmake,
# tarvin_add_test_headers()).
include(${CMAKE_CURRENT_LIST_DIR}/TarvinTestMoc.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/TarvinTestHeaders.cmake)

set(TARVIN_SANITIZER_DIR ${CMAKE_CURRENT_LIST_DIR}/../scripts/sanitizers)
get_filename_component(TARVIN_SANITIZER_DIR ${TARVIN_SANITIZER_DIR} ABSOLUTE)
if(TARVIN_SANITIZE STREQUAL "address")
    # The crash-reporter tests install their own fatal-signal handlers, so the sanitizer
    # leaves those signals alone (memory errors are still caught and reported).
    # intercept_tls_get_addr=0: the thread-locals of libraries opened at run time (the
    # members' media module brings GStreamer's) are left to the leak check's rule for what
    # the dynamic linker allocates.  Tracking them itself, this compiler's sanitizer takes a
    # block that starts 16 bytes into a page for an old C library's layout and, as the
    # program ends, scans a range made of the allocator's bookkeeping: it crashes, or in a
    # program of some hundreds of threads reads gigabytes of the sanitizer's own memory
    # (tests/cmake/tst_moduletlsatexit.cpp).
    set(TARVIN_ASAN_OPTIONS
        "detect_leaks=1:handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0:allow_user_segv_handler=1:intercept_tls_get_addr=0")
    set(TARVIN_SANITIZER_ENV
        "LSAN_OPTIONS=suppressions=${TARVIN_SANITIZER_DIR}/lsan.supp:print_suppressions=0"
        "UBSAN_OPTIONS=print_stacktrace=1")
elseif(TARVIN_SANITIZE STREQUAL "thread")
    # Qt is not built with ThreadSanitizer: the pthread calls Qt makes itself (QtTest's
    # watchdog waking and destroying its wait condition as a test ends) are not checked;
    # every call and access from our own code still is.
    set(TARVIN_SANITIZER_ENV
        "TSAN_OPTIONS=suppressions=${TARVIN_SANITIZER_DIR}/tsan.supp:second_deadlock_stack=1:print_suppressions=0:ignore_noninstrumented_modules=1")
else()
    set(TARVIN_SANITIZER_ENV)
endif()

function(tarvin_add_test name)
    cmake_parse_arguments(T "GTEST;RESOURCES;NO_LEAK_CHECK;WHOLE_STACKS;GL_WEB_VIEWS" "DISPLAY;TIMEOUT;PROCESSORS" "SOURCES;LIBS;ENV;ARGS;LABELS" ${ARGN})
    if(NOT T_DISPLAY)
        set(T_DISPLAY offscreen)
    endif()
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    if("ScreenshotTesting" IN_LIST T_LIBS AND NOT "screenshots" IN_LIST T_LABELS)
        list(APPEND T_LABELS screenshots)
    endif()

    # A test is never left out quietly: a missing source fails the configure.
    foreach(src ${T_SOURCES})
        if(NOT IS_ABSOLUTE ${src})
            set(src ${CMAKE_CURRENT_SOURCE_DIR}/${src})
        endif()
        if(NOT EXISTS ${src})
            message(FATAL_ERROR "test ${name}: missing source ${src}")
        endif()
    endforeach()

    # Tests built from the same sources with the same libraries in one folder (the same
    # checks at another DPI, with other arguments) run one program: the sanitizer build
    # links each test program for seconds.  The later ones get a target of their name that
    # builds the program.
    set(program_key "${CMAKE_CURRENT_SOURCE_DIR}|${T_GTEST}|${T_RESOURCES}|${T_LIBS}")
    foreach(src ${T_SOURCES})
        get_filename_component(src ${src} ABSOLUTE)
        string(APPEND program_key "|${src}")
    endforeach()
    string(MD5 program_key "${program_key}")
    get_property(program GLOBAL PROPERTY TARVIN_TEST_PROGRAM_${program_key})
    if(program)
        add_custom_target(${name})
        add_dependencies(${name} ${program})
    else()
        set(program ${name})
        set_property(GLOBAL PROPERTY TARVIN_TEST_PROGRAM_${program_key} ${name})
        add_executable(${name} ${T_SOURCES})
        if(T_GTEST)
            target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main)
        else()
            target_link_libraries(${name} PRIVATE Qt5::Test TestPaths)
        endif()
        target_link_libraries(${name} PRIVATE ${T_LIBS})
        if(T_RESOURCES)
            target_link_libraries(${name} PRIVATE TarvinResources)
        endif()
        target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
        tarvin_test_moc(${name} ${T_SOURCES})
        tarvin_test_headers(${name} "${T_GTEST}")
    endif()

    set(sanitizer_env ${TARVIN_SANITIZER_ENV})
    if(TARVIN_ASAN_OPTIONS)
        # Allocation stacks are recorded with the quick (frame-pointer) unwinder: the slow
        # one made a Qt test four to ten times slower (a widget test 29 s instead of 6 s).
        # Qt and the system libraries are built without frame pointers, so a leak inside
        # them is named by its library, and the suppressions name libraries.  A test whose
        # leak check needs the Qt function a leak comes from asks for whole stacks.
        set(asan_options ${TARVIN_ASAN_OPTIONS})
        if(T_WHOLE_STACKS)
            string(APPEND asan_options ":fast_unwind_on_malloc=0:malloc_context_size=12")
        endif()
        if(T_NO_LEAK_CHECK)
            string(REPLACE "detect_leaks=1" "detect_leaks=0" asan_options ${asan_options})
        endif()
        list(APPEND sanitizer_env "ASAN_OPTIONS=${asan_options}")
    endif()

    set(home ${CMAKE_BINARY_DIR}/testhome/${name})
    # Each test's own videos folder: a teacher's program records the class there, and tests
    # running side by side must neither share nor clear each other's recordings.
    file(WRITE ${home}/config/user-dirs.dirs "XDG_VIDEOS_DIR=\"${home}/videos\"\n")
    set(env
        XDG_DATA_HOME=${home}/data
        XDG_CONFIG_HOME=${home}/config
        XDG_CACHE_HOME=${home}/cache
        TMPDIR=${home}/tmp
        TARVIN_TEST_HOME=${home}
        QTWEBENGINE_DISABLE_SANDBOX=1
        QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu
        QT_FONT_DPI=96
        # As the program sets it for itself (MediaEnvironment), for the players tests make.
        GST_PLUGIN_FEATURE_RANK=kmssink:NONE
        # One plug-in registry for every test: in each test's own cache folder GStreamer
        # loaded every plug-in again to build it (it writes the file whole, then renames).
        GST_REGISTRY=${CMAKE_BINARY_DIR}/testhome/gstreamer-registry.bin
        TARVIN_SOURCE_DIR=${CMAKE_SOURCE_DIR}
        TARVIN_BINARY_DIR=${CMAKE_BINARY_DIR}
        TARVIN_TEST_DATA_DIR=${CMAKE_CURRENT_SOURCE_DIR}/data
        ${sanitizer_env}
        ${T_ENV})
    if(T_DISPLAY STREQUAL "xvfb" OR T_DISPLAY STREQUAL "xvfb2")
        if(T_DISPLAY STREQUAL "xvfb2")
            set(cmd ${CMAKE_SOURCE_DIR}/scripts/with-xvfb.sh --two-screens $<TARGET_FILE:${program}>)
        else()
            set(cmd ${CMAKE_SOURCE_DIR}/scripts/with-xvfb.sh $<TARGET_FILE:${program}>)
        endif()
        list(APPEND env QT_QPA_PLATFORM=xcb LIBGL_ALWAYS_SOFTWARE=1 QT_XCB_GL_INTEGRATION=xcb_glx)
        if(NOT T_GL_WEB_VIEWS)
            list(APPEND env QT_QUICK_BACKEND=software)
        endif()
    else()
        set(cmd $<TARGET_FILE:${program}>)
        list(APPEND env QT_QPA_PLATFORM=offscreen)
    endif()
    file(MAKE_DIRECTORY ${home}/tmp)
    add_test(NAME ${name} COMMAND ${cmd} ${T_ARGS})
    # A fresh build tree has no measured test times, so ctest would start the tests in the
    # order they are declared: the cost starts those given a longer time limit (the long
    # ones) first, and the short ones fill in around them.  Measured times replace it.
    set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT} COST ${T_TIMEOUT}
        ENVIRONMENT "${env}")
    if(NOT T_GTEST)
        # QtTest counts initTestCase() and cleanupTestCase() even where the class declares
        # neither: a program whose class moc gave no test function (slots it did not see)
        # reports these two alone and ends with 0.  Such a run fails (tests/cmake).
        set_tests_properties(${name} PROPERTIES FAIL_REGULAR_EXPRESSION
            "Totals: 2 passed, 0 failed, 0 skipped, 0 blacklisted,")
    endif()
    if(T_PROCESSORS)
        set_tests_properties(${name} PROPERTIES PROCESSORS ${T_PROCESSORS})
    endif()
    if(T_LABELS)
        set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
        foreach(label ${T_LABELS})
            set_property(GLOBAL APPEND PROPERTY TARVIN_TEST_LABELS ${label})
            set_property(GLOBAL APPEND PROPERTY TARVIN_TESTS_OF_LABEL_${label} ${name})
        endforeach()
    endif()
endfunction()

# tarvin_add_test_fixture(<name> SOURCES <files...> LIBS <targets...>)
#
# Sources that several QtTest programs share (a small class over the loopback room, a
# drawing helper), compiled once instead of once per program: the programs name <name>
# among their LIBS.  An object library whose sources are built as a QtTest program's own
# (the same include folders, moc, precompiled headers); LIBS are what the sources use,
# which every program that names the fixture links already.
function(tarvin_add_test_fixture name)
    cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} OBJECT ${F_SOURCES})
    target_link_libraries(${name} PUBLIC Qt5::Test TestPaths ${F_LIBS})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
    tarvin_test_moc(${name} ${F_SOURCES})
    tarvin_test_headers(${name} "")
endfunction()

# One target per test label, "tests_<label>", that builds the test programs of that label
# and what they need (libraries, helper programs, plug-ins), and nothing else.  Called
# once after every test is added.
function(tarvin_add_label_targets)
    get_property(labels GLOBAL PROPERTY TARVIN_TEST_LABELS)
    list(REMOVE_DUPLICATES labels)
    foreach(label ${labels})
        get_property(tests GLOBAL PROPERTY TARVIN_TESTS_OF_LABEL_${label})
        add_custom_target(tests_${label})
        add_dependencies(tests_${label} ${tests})
    endforeach()
endfunction()
