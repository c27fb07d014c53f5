# rz_headers_only(NAME PKG_TARGET): NAME, an imported interface target with the include folders and
# compile options of the pkg-config target PKG_TARGET but not its libraries, for code that opens the
# libraries itself at run time.
function(rz_headers_only name pkg_target)
  get_target_property(includes ${pkg_target} INTERFACE_INCLUDE_DIRECTORIES)
  get_target_property(options ${pkg_target} INTERFACE_COMPILE_OPTIONS)
  if(NOT options)
    set(options "")
  endif()
  add_library(${name} INTERFACE IMPORTED)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${includes}"
                                           INTERFACE_COMPILE_OPTIONS "${options}")
endfunction()

# rz_opened_library(TARGET DEFINE FILE): TARGET opens the shared library FILE (as the build found it)
# at run time rather than linking it. DEFINE becomes its soname, read from the file, in TARGET's
# code, and the soname joins the list of opened libraries a packager reads (the program's link does
# not name them, so a scan of its dependencies does not see them): runtime-libraries.txt in the
# build, installed in share/rarezorurozo.
function(rz_opened_library target define file)
  file(REAL_PATH "${file}" real)
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p "${real}" OUTPUT_VARIABLE headers ERROR_QUIET)
  set(soname)
  if(headers MATCHES "SONAME +([^ \n]+)")
    set(soname ${CMAKE_MATCH_1})
  endif()
  if(NOT soname)
    message(FATAL_ERROR "${file} has no soname: ${target} cannot open it by name at run time")
  endif()
  target_compile_definitions(${target} PRIVATE ${define}="${soname}")
  set_property(GLOBAL APPEND PROPERTY RZ_OPENED_LIBRARIES ${soname})
endfunction()

# rz_pkg_library_file(OUT NAME PREFIX): the file of library NAME (e.g. avformat) among those
# pkg_check_modules(PREFIX ...) found.
function(rz_pkg_library_file out name prefix)
  foreach(file ${${prefix}_LINK_LIBRARIES})
    get_filename_component(base ${file} NAME)
    if(base MATCHES "^lib${name}\\.so")
      set(${out} ${file} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "pkg-config found no library ${name} (${${prefix}_LINK_LIBRARIES})")
endfunction()

# rz_write_opened_libraries(): writes runtime-libraries.txt, the sonames of every rz_opened_library,
# one a line, and installs it.
function(rz_write_opened_libraries)
  get_property(sonames GLOBAL PROPERTY RZ_OPENED_LIBRARIES)
  list(REMOVE_DUPLICATES sonames)
  list(SORT sonames)
  list(JOIN sonames "\n" text)
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/runtime-libraries.txt CONTENT "${text}\n" @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/runtime-libraries.txt DESTINATION share/rarezorurozo)
endfunction()
