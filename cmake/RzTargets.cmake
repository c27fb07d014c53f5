# rz_library(NAME SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# One static library per folder of src/; headers are included as "<folder>/Header.h" from src/.
function(rz_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  target_compile_options(${name} PRIVATE -Wall -Wextra)
endfunction()

# rz_test(NAME SOURCES ... LIBS ... [TIMEOUT seconds])
# One GoogleTest executable, registered with CTest as one test.
function(rz_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(${name} PRIVATE -Wall -Wextra)
  # The source tree's assets, absolute whatever the compiler cache does to __FILE__.
  target_compile_definitions(${name} PRIVATE RZ_SOURCE_ASSETS="${PROJECT_SOURCE_DIR}/assets")
  if(TARGET rz_string_names_generated)
    add_dependencies(${name} rz_string_names_generated)
  endif()
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
endfunction()

# rz_app_area(NAME DIRS folder... [URI module] [QML_DEPENDS module...] [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# One area of the application as a static library: the .h/.cpp files of the listed folders (each read
# without recursion, so a new folder joins no target by accident). With URI, the area is also a QML
# module: its C++ types marked QML_ELEMENT and the files of <first folder>/qml/*.qml. No plugin: the
# area's Initialize...Module function registers it with an engine. QML_DEPENDS names the modules whose
# C++ types the area's view models use in their properties and methods, so that qmllint finds them.
function(rz_app_area name)
  cmake_parse_arguments(ARG "" "URI" "DIRS;QML_DEPENDS;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  set(sources)
  foreach(dir ${ARG_DIRS})
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
    list(APPEND sources ${found})
  endforeach()
  rz_library(${name} SOURCES ${sources} PUBLIC_LIBS ${ARG_PUBLIC_LIBS} PRIVATE_LIBS ${ARG_PRIVATE_LIBS})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  # The generated string names (common's RzStringNames) are there before anything of the area compiles.
  if(TARGET rz_string_names_generated)
    add_dependencies(${name} rz_string_names_generated)
  endif()
  if(ARG_URI)
    list(GET ARG_DIRS 0 home)
    file(GLOB qml_files CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${home}/qml/*.qml)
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
