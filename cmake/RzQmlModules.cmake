# The Qt QML modules the program's QML imports, with those they import in turn: Qt loads them at run
# time, so no scan of the ELF files names them. qmlimportscanner reads every QML file under src/ and
# follows each module's qmldir; the modules found in Qt's QML folder are written one a line,
# qml-modules.txt (beside the program in the build, installed in share/rarezorurozo), for packagers
# and for the program's self-check.

if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.25)
  # cmake -DSCANNER=... -DSOURCES=... -DQT_QML=... -DOUTPUT=... -P RzQmlModules.cmake
  execute_process(COMMAND ${SCANNER} -rootPath ${SOURCES} -importPath ${QT_QML}
                  OUTPUT_VARIABLE scan RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "qmlimportscanner failed (${status}) on ${SOURCES}")
  endif()
  set(modules)
  string(JSON count LENGTH "${scan}")
  if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(index RANGE ${last})
      string(JSON type ERROR_VARIABLE none GET "${scan}" ${index} type)
      string(JSON name ERROR_VARIABLE none GET "${scan}" ${index} name)
      string(JSON path ERROR_VARIABLE none GET "${scan}" ${index} path)
      # A module without a path is one Qt has not on this platform (the Windows and macOS styles).
      string(FIND "${path}" "${QT_QML}/" at)
      if(type STREQUAL "module" AND at EQUAL 0)
        list(APPEND modules ${name})
      endif()
    endforeach()
  endif()
  if(NOT "QtQuick" IN_LIST modules)
    message(FATAL_ERROR "qmlimportscanner found no QtQuick under ${QT_QML} for ${SOURCES}")
  endif()
  list(REMOVE_DUPLICATES modules)
  list(SORT modules)
  list(JOIN modules "\n" text)
  file(WRITE ${OUTPUT} "${text}\n")
  return()
endif()

# rz_write_qml_modules(): writes qml-modules.txt whenever a QML file changes, and installs it.
function(rz_write_qml_modules)
  find_package(Qt6 6.4 REQUIRED COMPONENTS QmlTools)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*.qml ${PROJECT_SOURCE_DIR}/src/*.js)
  set(output ${PROJECT_BINARY_DIR}/bin/qml-modules.txt)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DSCANNER=$<TARGET_FILE:Qt6::qmlimportscanner> -DSOURCES=${PROJECT_SOURCE_DIR}/src
            -DQT_QML=${QT6_INSTALL_PREFIX}/${QT6_INSTALL_QML} -DOUTPUT=${output} -P ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
    DEPENDS ${sources} ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
    COMMENT "Listing the Qt QML modules the program imports"
    VERBATIM)
  add_custom_target(rz_qml_modules ALL DEPENDS ${output})
  install(FILES ${output} DESTINATION share/rarezorurozo)
endfunction()
