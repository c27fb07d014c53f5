# rz_string_names(TARGET STRINGS)
# Adds to TARGET the sources app/common/StringNames.h and .cpp, generated into the build tree from
# the strings file STRINGS (GenerateStringNames.cmake), and their folder to its public include path.
# They are generated again when the strings file changes, and rewritten only when their text changes.
function(rz_string_names target strings)
  set(root ${PROJECT_BINARY_DIR}/generated)
  set(out ${root}/app/common)
  set(script ${PROJECT_SOURCE_DIR}/cmake/GenerateStringNames.cmake)
  add_custom_command(
    OUTPUT ${out}/StringNames.stamp
    BYPRODUCTS ${out}/StringNames.h ${out}/StringNames.cpp
    COMMAND ${CMAKE_COMMAND} -DSTRINGS=${strings} -DOUT=${out} -P ${script}
    COMMAND ${CMAKE_COMMAND} -E touch ${out}/StringNames.stamp
    DEPENDS ${strings} ${script}
    COMMENT "Generating StringNames from ${strings}"
    VERBATIM)
  set_source_files_properties(${out}/StringNames.h ${out}/StringNames.cpp PROPERTIES SKIP_AUTOGEN ON)
  target_sources(${target} PRIVATE ${out}/StringNames.stamp ${out}/StringNames.h ${out}/StringNames.cpp)
  # Other targets that include the header wait for it (rz_app_area adds the dependency).
  add_custom_target(rz_string_names_generated DEPENDS ${out}/StringNames.stamp)
  target_include_directories(${target} PUBLIC ${root})
endfunction()
