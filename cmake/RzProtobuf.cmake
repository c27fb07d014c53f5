# rz_proto_library(NAME ROOT folder)
# One static library from every .proto file below ROOT; the generated headers are included by their
# path below ROOT ("<package path>/<name>.pb.h"). protoc reads copies of the schemas that ask for
# code generated for size (optimize_for = CODE_SIZE): the same messages, wire format and reflection,
# with a fraction of the generated code and of its compile time.
find_package(Protobuf REQUIRED)

function(rz_proto_library name)
  cmake_parse_arguments(ARG "" "ROOT" "" ${ARGN})
  file(GLOB_RECURSE protos RELATIVE ${ARG_ROOT} CONFIGURE_DEPENDS ${ARG_ROOT}/*.proto)
  set(schemas ${CMAKE_CURRENT_BINARY_DIR}/schemas)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/generated)
  file(MAKE_DIRECTORY ${out})
  set(generated)
  foreach(proto ${protos})
    # The copy is rewritten at configure time; an edited schema configures again.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARG_ROOT}/${proto})
    file(READ ${ARG_ROOT}/${proto} text)
    if(NOT text MATCHES "option[ \t]+optimize_for")
      if(text MATCHES "(^|\n)[ \t]*syntax[ \t]*=[^;]*;")
        string(REGEX REPLACE "((^|\n)[ \t]*syntax[ \t]*=[^;]*;)" "\\1 option optimize_for = CODE_SIZE;"
               text "${text}")
      else()
        set(text "option optimize_for = CODE_SIZE;\n${text}")
      endif()
    endif()
    file(WRITE ${schemas}/${proto}.new "${text}")
    file(COPY_FILE ${schemas}/${proto}.new ${schemas}/${proto} ONLY_IF_DIFFERENT)
    file(REMOVE ${schemas}/${proto}.new)
    string(REGEX REPLACE "\\.proto$" "" stem ${proto})
    add_custom_command(
      OUTPUT ${out}/${stem}.pb.h ${out}/${stem}.pb.cc
      COMMAND protobuf::protoc --cpp_out=${out} -I ${schemas} ${schemas}/${proto}
      DEPENDS ${schemas}/${proto} protobuf::protoc
      COMMENT "protoc ${proto}"
      VERBATIM)
    list(APPEND generated ${out}/${stem}.pb.h ${out}/${stem}.pb.cc)
  endforeach()
  add_library(${name} STATIC ${generated})
  target_include_directories(${name} PUBLIC ${out})
  target_link_libraries(${name} PUBLIC protobuf::libprotobuf)
  # Generated code: its warnings are not ours to fix.
  target_compile_options(${name} PRIVATE -w)
endfunction()
