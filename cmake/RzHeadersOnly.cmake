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
