# Our own code compiles without a warning: -Wall -Wextra, and with RZ_WARNINGS_AS_ERRORS (on) each
# warning fails the build. GCC 12 misreads some inlined operator+ of a literal and a temporary string
# (a copy of 2^63 bytes, -Wrestrict, -Wstringop-overflow or -Warray-bounds, depending on what else it
# inlined): those three stay warnings there, for the line to be written another way
# (std::string("literal") + ..., or +=).
option(RZ_WARNINGS_AS_ERRORS "Warnings fail the build of the project's own targets" ON)
set(RZ_WARNINGS -Wall -Wextra)
if(RZ_WARNINGS_AS_ERRORS)
  list(APPEND RZ_WARNINGS -Werror)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND RZ_WARNINGS -Wno-error=restrict -Wno-error=stringop-overflow -Wno-error=array-bounds)
endif()

# rz_warnings(TARGET...): the project's warnings on each target.
function(rz_warnings)
  foreach(target ${ARGN})
    target_compile_options(${target} PRIVATE ${RZ_WARNINGS})
  endforeach()
endfunction()

# Unity batches cost the least CPU time but up to about 1.6 GB a compile: RZ_UNITY_BUILD=OFF compiles
# every file on its own (about 1 GB at most). Either way the compiles of the targets that would batch
# (rz_unity) share a Ninja job pool of RZ_HEAVY_COMPILE_JOBS, by default one for every 2 GiB of the
# machine's memory, so that a `-j` of many cores does not run out of memory; the other compiles and
# the links keep the build's -j. 0 puts them in no pool.
option(RZ_UNITY_BUILD "Compile the libraries and tests that include the same heavy headers in batches" ON)
if(NOT DEFINED RZ_HEAVY_COMPILE_JOBS)
  cmake_host_system_information(RESULT memory_mib QUERY TOTAL_PHYSICAL_MEMORY)
  math(EXPR heavy_jobs "${memory_mib} / 2048")
  if(heavy_jobs LESS 1)
    set(heavy_jobs 1)
  endif()
  set(RZ_HEAVY_COMPILE_JOBS ${heavy_jobs} CACHE STRING
      "Compiles of the heavy targets at once (Ninja; 0: no limit besides -j)")
endif()
if(RZ_HEAVY_COMPILE_JOBS GREATER 0)
  set_property(GLOBAL APPEND PROPERTY JOB_POOLS rz_heavy_compile=${RZ_HEAVY_COMPILE_JOBS})
endif()

# rz_unity(TARGET [SIZE]): compiles TARGET's sources in batches of SIZE, eight by default (unless
# RZ_UNITY_BUILD is off), in the heavy compiles' job pool.
function(rz_unity target)
  set(size 8)
  if(ARGC GREATER 1)
    set(size ${ARGV1})
  endif()
  if(RZ_HEAVY_COMPILE_JOBS GREATER 0)
    set_target_properties(${target} PROPERTIES JOB_POOL_COMPILE rz_heavy_compile)
  endif()
  if(NOT RZ_UNITY_BUILD)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${size})
  # A batch includes its sources, so GCC takes their unnamed-namespace types for a header's (clang
  # has neither the warning nor its option).
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()

# rz_library(NAME [UNITY] SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# One static library per folder of src/; headers are included as "<folder>/Header.h" from src/.
# UNITY compiles the sources in batches of eight, for libraries of many files that include the same
# heavy headers (record codecs, the app areas' Qt and records); their files must not define the same
# names in unnamed namespaces.
function(rz_library name)
  cmake_parse_arguments(ARG "UNITY" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  if(ARG_UNITY)
    rz_unity(${name})
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  rz_warnings(${name})
endfunction()

# Precompiled headers: the standard, Qt and test headers nearly every file of an app area or of a test
# includes, compiled once and reused by every target of the same kind (the first one compiles it,
# the others take it with REUSE_FROM). -Winvalid-pch says when a target cannot use it (other flags).
set(RZ_PCH_STD <algorithm> <chrono> <cstdint> <filesystem> <functional> <map> <memory> <optional>
    <stdexcept> <string> <string_view> <utility> <vector>)
set(RZ_PCH_QT <QObject> <QPointer> <QString> <QUrl> <QVariant> <QQmlEngine> <QtQml/qqmlregistration.h>)
# The records and contracts of the common area that nearly every file of the application reaches: the
# Emby, Jellyfin and 115 records are most of the parsing of a view model's or a test's file.
set(RZ_PCH_COMMON [["app/common/PlaybackSession.h"]] [["app/common/SnapshotItem.h"]] [["clients/emby/Records.h"]]
    [["clients/jellyfin/ItemRecords.h"]] [["ui-kit/Command.h"]] [["ui-kit/ViewModelBase.h"]])
set(RZ_PCH_AREA ${RZ_PCH_STD} ${RZ_PCH_QT} <qcoro/qcorotask.h> <spdlog/spdlog.h> ${RZ_PCH_COMMON})
set(RZ_PCH_TEST ${RZ_PCH_STD} <gtest/gtest.h> <gmock/gmock.h>)
# Tests of the application: those of the areas, GoogleTest and Qt Quick's. No Qt Test header: its
# macros (QT_TESTCASE_BUILDDIR) differ between the test programs.
set(RZ_PCH_APP_TEST ${RZ_PCH_TEST} <atomic> <fstream> <mutex> <thread> ${RZ_PCH_QT} <QCoreApplication>
    <QElapsedTimer> <QGuiApplication> <QImage> <QQmlComponent> <QQmlContext> <QQuickItem> <QQuickWindow>
    <qcoro/qcorotask.h> <spdlog/spdlog.h> ${RZ_PCH_COMMON})

# Test code (the test programs and their support libraries) compiles at -Og, a third faster than -O3:
# the tests spend their time in the libraries, which keep the Release level. Not the benchmarks: what
# they measure is often a header's template.
function(rz_test_code target)
  if(NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
    target_compile_options(${target} PRIVATE -Og)
  endif()
endfunction()

# rz_precompile(TARGET KIND headers...)
# Gives TARGET the precompiled headers of KIND: compiled for the first target of the kind, reused after.
function(rz_precompile target kind)
  get_property(donor GLOBAL PROPERTY RZ_PCH_DONOR_${kind})
  if(donor)
    target_precompile_headers(${target} REUSE_FROM ${donor})
  else()
    target_precompile_headers(${target} PRIVATE ${ARGN})
    set_property(GLOBAL PROPERTY RZ_PCH_DONOR_${kind} ${target})
  endif()
  target_compile_options(${target} PRIVATE -Winvalid-pch)
endfunction()

# rz_reaches(OUT target lib...): OUT is TRUE when one of the libs links TARGET, directly or through the
# public links of others (so that TARGET's compile flags reach the user).
function(rz_reaches out wanted)
  set(pending ${ARGN})
  set(seen)
  while(pending)
    list(POP_FRONT pending lib)
    if(lib STREQUAL wanted)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    if(NOT TARGET ${lib} OR lib IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${lib})
    get_target_property(alias ${lib} ALIASED_TARGET)
    if(alias)
      list(APPEND pending ${alias})
    endif()
    get_target_property(libs ${lib} INTERFACE_LINK_LIBRARIES)
    if(libs)
      list(APPEND pending ${libs})
    endif()
  endwhile()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# rz_test_precompile(TARGET libs...): the precompiled header of tests that use neither Qt nor the
# application, or the one of the application's tests (those that reach rz_app_common). GCC takes a
# shared header only where each definition it was compiled with is there, the same: so the
# application's is compiled by a target of its own that has only the definitions of rz_app_common
# (a test's own paths, Qt Test's and httplib's come on top, and none of the header's files reads them).
# The other tests on Qt go without one.
function(rz_test_precompile target)
  rz_reaches(app rz_app_common ${ARGN})
  if(app)
    if(NOT TARGET rz_app_test_pch)
      file(WRITE ${PROJECT_BINARY_DIR}/rz_app_test_pch.cpp "// Compiles the application tests' precompiled header.\n")
      add_library(rz_app_test_pch OBJECT ${PROJECT_BINARY_DIR}/rz_app_test_pch.cpp)
      target_link_libraries(rz_app_test_pch PRIVATE rz_app_common GTest::gtest GTest::gmock)
      set_target_properties(rz_app_test_pch PROPERTIES AUTOMOC OFF)
      rz_test_code(rz_app_test_pch)
      if(TARGET rz_string_names_generated)
        add_dependencies(rz_app_test_pch rz_string_names_generated)
      endif()
      rz_precompile(rz_app_test_pch app_test ${RZ_PCH_APP_TEST})
    endif()
    rz_precompile(${target} app_test)
    return()
  endif()
  rz_reaches(qt Qt6::Core ${ARGN})
  if(NOT qt)
    rz_precompile(${target} test ${RZ_PCH_TEST})
  endif()
endfunction()

# rz_test_home(TEST...): each test program starts with a home of its own, the build's
# test-homes/<TEST> (HOME and RZ_TEST_HOME; RZ_HOME and the XDG folders unset), which no program run by
# hand uses: the program fails when anything was written into it (tests/support/TestProgramHome.cpp).
# The folder is made by nothing: one that exists afterwards is such a write.
function(rz_test_home)
  foreach(test ${ARGN})
    set(home ${PROJECT_BINARY_DIR}/test-homes/${test})
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT_MODIFICATION HOME=set:${home} RZ_TEST_HOME=set:${home}
                 RZ_HOME=unset: XDG_DATA_HOME=unset: XDG_CACHE_HOME=unset: XDG_CONFIG_HOME=unset: XDG_STATE_HOME=unset:)
  endforeach()
endfunction()

# rz_gtest_tests(OUT NAME SHARDS ENVIRONMENT TIMEOUT COST COMMAND...): NAME as one CTest test of a
# GoogleTest COMMAND, or with SHARDS above one as NAME_0... that each run every n-th of its tests
# (GoogleTest's sharding); ENVIRONMENT is a list, COST may be empty; OUT names the tests made. A
# sanitized build runs each test several times slower: four times the time-out.
function(rz_gtest_tests out name shards environment timeout cost)
  if(RZ_SANITIZE)
    math(EXPR timeout "${timeout} * 4")
  endif()
  set(made)
  if(shards AND shards GREATER 1)
    math(EXPR last "${shards} - 1")
    foreach(index RANGE ${last})
      add_test(NAME ${name}_${index} COMMAND ${ARGN})
      set(shard ${environment} GTEST_TOTAL_SHARDS=${shards} GTEST_SHARD_INDEX=${index})
      set_tests_properties(${name}_${index} PROPERTIES ENVIRONMENT "${shard}")
      list(APPEND made ${name}_${index})
    endforeach()
  else()
    add_test(NAME ${name} COMMAND ${ARGN})
    if(environment)
      set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
    endif()
    set(made ${name})
  endif()
  set_tests_properties(${made} PROPERTIES TIMEOUT ${timeout})
  rz_test_home(${made})
  if(cost)
    set_tests_properties(${made} PROPERTIES COST ${cost})
  endif()
  set(${out} ${made} PARENT_SCOPE)
endfunction()

# rz_test(NAME [UNITY [BATCH n]] SOURCES ... LIBS ... [TIMEOUT seconds] [SHARDS n] [COST seconds] [PROCESSORS n]
#         [ENVIRONMENT VAR=value...])
# One GoogleTest executable, registered with CTest as one test, or with SHARDS as n tests NAME_0...
# that each run every n-th of its tests (GoogleTest's sharding), so that a long program spreads over
# the cores and each part stays far within its time-out. UNITY compiles its files in batches of
# eight, or of BATCH (their helpers in unnamed namespaces must have names of their own, as in
# rz_library): a window test file takes about 1 GB to compile alone, eight of them together up to
# 1.6 GB, and a batch of eight costs about half the CPU time of four batches of two (the test
# programs' shared headers and GoogleTest's templates are parsed once a batch). COST, about the seconds each test takes on
# a loaded two-core machine, makes CTest start the longest first (a fresh clone has no timings of its
# own, and a long test started last holds the run up alone); PROCESSORS n keeps n of CTest's slots for
# a test whose own work fills the cores (video decoding).
function(rz_test name)
  cmake_parse_arguments(ARG "UNITY" "TIMEOUT;SHARDS;BATCH;COST;PROCESSORS" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_UNITY)
    if(NOT ARG_BATCH)
      set(ARG_BATCH 8)
    endif()
    rz_unity(${name} ${ARG_BATCH})
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} rz_test_crash_report rz_test_private_home GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  rz_warnings(${name})
  # The source tree's assets, absolute whatever the compiler cache does to __FILE__.
  target_compile_definitions(${name} PRIVATE RZ_SOURCE_ASSETS="${PROJECT_SOURCE_DIR}/assets")
  if(TARGET rz_string_names_generated)
    add_dependencies(${name} rz_string_names_generated)
  endif()
  rz_test_code(${name})
  rz_test_precompile(${name} ${ARG_LIBS})
  # A test that reaches the Bilibili client finds its wire library by name in the program's folder,
  # as long as it does not link it.
  rz_reaches(bili rz_bilibili_core ${ARG_LIBS})
  if(bili AND TARGET rz_bilibili_wire)
    add_dependencies(${name} rz_bilibili_wire)
    set_property(TARGET ${name} APPEND PROPERTY BUILD_RPATH ${PROJECT_BINARY_DIR}/bin)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  rz_gtest_tests(tests ${name} "${ARG_SHARDS}" "${ARG_ENVIRONMENT}" ${ARG_TIMEOUT} "${ARG_COST}" ${name} --gtest_brief=1)
  if(ARG_PROCESSORS)
    set_tests_properties(${tests} PROPERTIES PROCESSORS ${ARG_PROCESSORS})
  endif()
endfunction()

# rz_window_display(OUT SCREEN [WM]): OUT, the start of a test's command that runs the rest on a
# private Xvfb display of SCREEN (WxH, package xvfb), with WM under the openbox window manager
# (package openbox) as a user's desktop has one.
function(rz_window_display out screen)
  set(command $<TARGET_FILE:rz_private_display> ${screen}x24)
  if(ARGC GREATER 2 AND ARGV2 STREQUAL "WM")
    list(APPEND command ${PROJECT_SOURCE_DIR}/tests/support/with-openbox)
  endif()
  set(${out} ${command} PARENT_SCOPE)
endfunction()

# rz_opengl_road(PROGRAM [FILTER gtest-filter] [SCREEN WxH] [SHARDS n] [TIMEOUT s] [COST s])
# Window tests offscreen draw with Qt Quick's software renderer (that platform has no OpenGL), the
# program's road where the X server has no direct rendering. This runs PROGRAM's window tests (FILTER)
# again on the road of a desktop with a graphics driver, OpenGL (Mesa's, forced by QSG_RHI_BACKEND),
# on a private Xvfb of SCREEN under a window manager (rz_window_display), as the CTest test
# PROGRAM_opengl, or PROGRAM_opengl_0... with SHARDS. COST as rz_test's.
function(rz_opengl_road program)
  cmake_parse_arguments(ARG "" "FILTER;SCREEN;SHARDS;TIMEOUT;COST" "" ${ARGN})
  if(NOT ARG_SCREEN)
    set(ARG_SCREEN 1280x800)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  rz_window_display(display ${ARG_SCREEN} WM)
  set(command ${display} $<TARGET_FILE:${program}> --gtest_brief=1)
  if(ARG_FILTER)
    list(APPEND command --gtest_filter=${ARG_FILTER})
  endif()
  rz_gtest_tests(tests ${program}_opengl "${ARG_SHARDS}" "QT_QPA_PLATFORM=xcb;QSG_RHI_BACKEND=opengl" ${ARG_TIMEOUT}
                 "${ARG_COST}" ${command})
  set_tests_properties(${tests} PROPERTIES LABELS opengl)
endfunction()

# rz_app_area(NAME DIRS folder... [URI module] [QML_SUBDIRS folder...] [QML_DEPENDS module...] [PUBLIC_LIBS ...]
#             [PRIVATE_LIBS ...] [BATCH n])
# One area of the application as a static library: the .h/.cpp files of the listed folders (each read
# without recursion, so a new folder joins no target by accident). With URI, the area is also a QML
# module: its C++ types marked QML_ELEMENT and the files of <first folder>/qml/*.qml and of the listed
# QML_SUBDIRS of that qml folder (all at the module's top, by file name). No plugin: the
# area's Initialize...Module function registers it with an engine. QML_DEPENDS names the modules whose
# C++ types the area's view models use in their properties and methods, so that qmllint finds them.
# The area compiles in unity batches of sixteen, or of BATCH: over the shared precompiled header, a
# batch of sixteen took up to 1.6 GB and a third less CPU time than two of eight in the files,
# sources and startup areas.
function(rz_app_area name)
  cmake_parse_arguments(ARG "" "URI;BATCH" "DIRS;QML_SUBDIRS;QML_DEPENDS;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  set(sources)
  foreach(dir ${ARG_DIRS})
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
    list(APPEND sources ${found})
  endforeach()
  rz_library(${name} UNITY SOURCES ${sources} PUBLIC_LIBS ${ARG_PUBLIC_LIBS} PRIVATE_LIBS ${ARG_PRIVATE_LIBS})
  if(NOT ARG_BATCH)
    set(ARG_BATCH 16)
  endif()
  set_target_properties(${name} PROPERTIES AUTOMOC ON UNITY_BUILD_BATCH_SIZE ${ARG_BATCH})
  rz_precompile(${name} area ${RZ_PCH_AREA})
  # The generated string names (common's RzStringNames) are there before anything of the area compiles.
  if(TARGET rz_string_names_generated)
    add_dependencies(${name} rz_string_names_generated)
  endif()
  if(ARG_URI)
    list(GET ARG_DIRS 0 home)
    set(qml_globs ${home}/qml/*.qml)
    foreach(sub ${ARG_QML_SUBDIRS})
      list(APPEND qml_globs ${home}/qml/${sub}/*.qml)
    endforeach()
    file(GLOB qml_files CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${qml_globs})
    foreach(qml_file ${qml_files})
      get_filename_component(qml_name ${qml_file} NAME)
      set_source_files_properties(${qml_file} PROPERTIES QT_RESOURCE_ALIAS ${qml_name})
    endforeach()
    # The generated type registrations include the area's headers by file name.
    target_include_directories(${name} PRIVATE ${ARG_DIRS})
    qt_add_qml_module(${name}
      URI ${ARG_URI}
      VERSION 1.0
      RESOURCE_PREFIX /qt/qml
      NO_PLUGIN
      DEPENDENCIES QtQuick ${ARG_QML_DEPENDS}
      QML_FILES ${qml_files})
  endif()
endfunction()
