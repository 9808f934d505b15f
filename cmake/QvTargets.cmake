# Target helpers: every library is static, aliased as qv::<name>, and includes from the
# repository root so headers are reached by their folder path ("toolbox/logger/log.h").

add_library(qv_warnings INTERFACE)
target_compile_options(qv_warnings INTERFACE -Wall -Wextra -Wno-unused-parameter -Wshadow
  -Wnon-virtual-dtor -Woverloaded-virtual)
# scripts/test (and so CI) builds with warnings as errors.
option(QV_WARNINGS_AS_ERRORS "Fail the build on any compiler warning" OFF)
if(QV_WARNINGS_AS_ERRORS)
  target_compile_options(qv_warnings INTERFACE -Werror)
endif()

# TIER names the Qt modules a library may use; a guard compiled into it stops the build the
# moment a forbidden module joins its link line:
#   qtfree  no Qt at all: the fold engines, and the logger and error dispatch that the
#           Illustrator plug-in also links
#   model   Qt Core, Gui and the non-UI modules (Xml, Network), never Widgets, Qml or Quick:
#           stores, documents, the document model, dieline readers and writers, exporters
#   ui      any module: menus, long operations, value providers, the objects QML sees, the shell
# Dependencies point down only: a model-tier library never links a ui-tier one.
function(qv_add_library name)
  cmake_parse_arguments(arg "" "TIER" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  if(arg_TIER STREQUAL "qtfree")
    set(guard ${PROJECT_SOURCE_DIR}/cmake/guards/qtFree.cpp)
  elseif(arg_TIER STREQUAL "model")
    set(guard ${PROJECT_SOURCE_DIR}/cmake/guards/modelTier.cpp)
  elseif(arg_TIER STREQUAL "ui")
    set(guard "")
  else()
    message(FATAL_ERROR "qv_add_library(${name}): TIER must be qtfree, model or ui")
  endif()
  add_library(${name} STATIC ${arg_SOURCES} ${guard})
  add_library(qv::${name} ALIAS ${name})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${arg_PUBLIC_DEPS} PRIVATE ${arg_PRIVATE_DEPS} qv_warnings)
endfunction()

# Compiles a .qrc file into an object library; executables link it to carry the resources
# (static libraries would drop the unreferenced registration objects).
function(qv_add_resources name qrc)
  qt5_add_resources(sources ${qrc})
  add_library(${name} OBJECT ${sources})
  add_library(qv::${name} ALIAS ${name})
  target_link_libraries(${name} PRIVATE Qt5::Core)
endfunction()

# In the address-sanitizer tree the product's code is checked for undefined behaviour as well,
# but the test cases are checked for addresses only: the undefined-behaviour checks add half
# again to the compile time of test code, nearly half of all code compiled. The shared precompiled
# header of the tests is built the same way, as it must be to be reused.
function(qv_test_code_sanitizers name)
  if(QV_SANITIZE STREQUAL "address")
    target_compile_options(${name} PRIVATE -fno-sanitize=undefined)
  endif()
endfunction()

# KIND gtest (default): GoogleTest cases, one CTest test each, run by the shared test main
# that gives every test process private XDG folders and TMPDIR. GUI: the main makes a
# QApplication (widgets, menus) instead of a QCoreApplication. GL: the main makes a
# QGuiApplication and the cases run on the X11 platform (Qt's offscreen platform has no OpenGL
# here), so they need a display: scripts/test runs CTest under xvfb-run with Mesa's llvmpipe.
# QUICK: a QApplication for QML pages in widgets (QQuickWidget draws with OpenGL). Its windows
# live on the offscreen platform, so parallel tests keep their own keyboard focus, while the
# OpenGL contexts are still made on the display: these cases also need it.
# TIMEOUT: seconds a GoogleTest case may take (120 unless given).
# KIND qtest: a Qt Test object, run as one CTest test with folders of its own in the build tree.
function(qv_add_test name)
  cmake_parse_arguments(arg "GUI;GL;QUICK" "KIND;TIMEOUT" "SOURCES;DEPS" ${ARGN})
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 120)
  endif()
  add_executable(${name} ${arg_SOURCES})
  qv_test_code_sanitizers(${name})
  if(QV_SANITIZE STREQUAL "thread")
    # The bodies of std::call_once (so of std::async) checked, see the file.
    set(once ${PROJECT_SOURCE_DIR}/tests/support/ThreadSanitizerOnce.cpp)
    target_sources(${name} PRIVATE ${once})
    set_source_files_properties(${once} TARGET_DIRECTORY ${name} PROPERTIES
      SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
  if(QV_UNITY_TESTS)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    # A batch includes its test files, so gcc takes them for headers and warns when a test
    # derives from a fixture in an anonymous namespace; each file is still in one object only.
    target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
  target_link_libraries(${name} PRIVATE ${arg_DEPS} qv_warnings)
  target_compile_definitions(${name} PRIVATE QV_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
  if(arg_KIND STREQUAL "qtest")
    target_link_libraries(${name} PRIVATE Qt5::Test)
    add_test(NAME ${name} COMMAND ${name})
    set(home ${CMAKE_CURRENT_BINARY_DIR}/${name}.home)
    file(MAKE_DIRECTORY ${home}/config ${home}/data ${home}/tmp)
    set_tests_properties(${name} PROPERTIES TIMEOUT 300 ENVIRONMENT
      "XDG_CONFIG_HOME=${home}/config;XDG_DATA_HOME=${home}/data;TMPDIR=${home}/tmp")
  else()
    set(environment "QT_QPA_PLATFORM=offscreen")
    if(arg_GUI)
      target_link_libraries(${name} PRIVATE qv::test_main_gui GTest::gtest GTest::gmock)
    elseif(arg_GL)
      target_link_libraries(${name} PRIVATE qv::test_main_gl GTest::gtest GTest::gmock)
      set(environment "QT_QPA_PLATFORM=xcb;MESA_SHADER_CACHE_DISABLE=true")
    elseif(arg_QUICK)
      target_link_libraries(${name} PRIVATE qv::test_main_quick GTest::gtest GTest::gmock)
      set(environment "QT_QPA_PLATFORM=xcb;MESA_SHADER_CACHE_DISABLE=true")
    else()
      target_link_libraries(${name} PRIVATE qv::test_main GTest::gtest GTest::gmock)
    endif()
    # The shared precompiled header holds QtTestChecks.h; the explicit include keeps its checks
    # in builds without precompiled headers.
    target_precompile_headers(${name} REUSE_FROM test_pch)
    target_compile_options(${name} PRIVATE
      -include ${PROJECT_SOURCE_DIR}/tests/support/QtTestChecks.h)
    if(QV_SANITIZE STREQUAL "address")
      # Leaks fail a program, but those with Qt windows end with Qt's own screens, windows and
      # QML engines in the leak report, through chains whose first frames Qt's missing frame
      # pointers hide: a report there could not tell a leak of ours, and the check costs
      # seconds at each exit, so they go unchecked. Freed memory is kept poisoned for 64 MB of
      # later frees, not the default 256: the pictures these programs grab and drop would
      # otherwise have every new allocation fault in fresh pages. Nor is freed memory handed
      # back to the system every few seconds: each page handed back faults in afresh at its
      # next use, and the system time of those faults and of the processor-wide page table
      # flushes came to a third of a drawing program's time.
      set(leaks 1)
      if(arg_GUI OR arg_GL OR arg_QUICK)
        set(leaks 0)
      endif()
      string(APPEND environment ";ASAN_OPTIONS=detect_leaks=${leaks}:quarantine_size_mb=64"
        ":allocator_release_to_os_interval_ms=-1"
        ";LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp"
        ";UBSAN_OPTIONS=print_stacktrace=1")
    endif()
    # For further CTest entries that run the same program in another setting.
    set_property(TARGET ${name} PROPERTY QV_TEST_ENVIRONMENT "${environment}")
    if(QV_SANITIZE)
      # An instrumented process starts slowly and checks for leaks at its exit: sanitizer trees
      # run each test program once, all its cases in one process.
      add_test(NAME ${name} COMMAND $<TARGET_FILE:${name}> --gtest_brief=1)
      set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 1800)
    else()
      # A hung test fails on its own instead of stalling the whole run. A test's name is
      # GoogleTest's own (a table row's name comes from the suite's name generator), not the
      # printed parameter, which for a struct without a printer is its raw bytes, pointers
      # included, and so differs from run to run.
      gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
                           PROPERTIES ENVIRONMENT "${environment}" TIMEOUT ${arg_TIMEOUT})
    endif()
  endif()
endfunction()
