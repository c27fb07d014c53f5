# Writes StringNames.h and StringNames.cpp from a strings file: one member of enum StringNames per
# key, in the file's order, and the array of the keys. Usage:
#   cmake -DSTRINGS=<en-US.json> -DOUT=<folder> -P GenerateStringNames.cmake
# A file is rewritten only when its text changes, so that editing a text recompiles nothing.
cmake_minimum_required(VERSION 3.25)

if(NOT STRINGS OR NOT OUT)
  message(FATAL_ERROR "usage: cmake -DSTRINGS=<strings.json> -DOUT=<folder> -P GenerateStringNames.cmake")
endif()
if(NOT EXISTS "${STRINGS}")
  message(FATAL_ERROR "${STRINGS}: no such file")
endif()

file(READ "${STRINGS}" json)
string(JSON type ERROR_VARIABLE error TYPE "${json}")
if(error)
  message(FATAL_ERROR "${STRINGS}: ${error}")
endif()
if(NOT type STREQUAL "OBJECT")
  message(FATAL_ERROR "${STRINGS}: the texts must be one JSON object of key: text")
endif()
string(JSON count LENGTH "${json}")
if(count EQUAL 0)
  message(FATAL_ERROR "${STRINGS}: no texts")
endif()

get_filename_component(source_name "${STRINGS}" NAME)

# CMake's parser lists the members sorted; their order is taken from the text and checked against it.
string(REGEX MATCHALL "\"[A-Za-z][A-Za-z0-9_]*\"[ \t\r\n]*:" ordered "${json}")
list(TRANSFORM ordered REPLACE "^\"([A-Za-z0-9_]+)\".*$" "\\1")
set(distinct ${ordered})
list(REMOVE_DUPLICATES distinct)
if(NOT "${ordered}" STREQUAL "${distinct}")
  foreach(key IN LISTS distinct)
    list(FIND ordered "${key}" first)
    list(REMOVE_AT ordered ${first})
  endforeach()
  list(JOIN ordered ", " twice)
  message(FATAL_ERROR "${STRINGS}: keys given more than once: ${twice}")
endif()

math(EXPR last "${count} - 1")
foreach(index RANGE ${last})
  string(JSON key MEMBER "${json}" ${index})
  # The key becomes a C++ name.
  if(NOT key MATCHES "^[A-Za-z][A-Za-z0-9_]*$")
    message(FATAL_ERROR "${STRINGS}: the key \"${key}\" is not a C++ name (letters, digits, _)")
  endif()
  string(JSON value_type TYPE "${json}" "${key}")
  if(NOT value_type STREQUAL "STRING")
    message(FATAL_ERROR "${STRINGS}: the text of \"${key}\" is not a string")
  endif()
  if(NOT key IN_LIST ordered)
    message(FATAL_ERROR "${STRINGS}: the key \"${key}\" could not be found in the text")
  endif()
endforeach()
list(LENGTH ordered scanned)
if(NOT scanned EQUAL count)
  message(FATAL_ERROR "${STRINGS}: ${count} texts, but ${scanned} keys found in the text")
endif()

set(members "")
set(keys "")
set(index 0)
foreach(key IN LISTS ordered)
  string(APPEND members "    ${key} = ${index},\n")
  string(APPEND keys "    \"${key}\",\n")
  math(EXPR index "${index} + 1")
endforeach()

set(header "// Generated from ${source_name} by cmake/GenerateStringNames.cmake: add a text to the strings files.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace rz::app {

// The keys of the localised interface texts. A text is looked up by the member's name.
enum class StringNames {
${members}};

inline constexpr std::size_t StringNamesCount = ${count};

// The member names, in declaration order.
extern const std::array<std::string_view, StringNamesCount> StringNamesKeys;

std::string_view KeyOf(StringNames key);
std::optional<StringNames> ParseStringName(std::string_view name);

}  // namespace rz::app
")

set(source "// Generated from ${source_name} by cmake/GenerateStringNames.cmake: add a text to the strings files.
#include \"app/common/StringNames.h\"

#include <algorithm>

namespace rz::app {

const std::array<std::string_view, StringNamesCount> StringNamesKeys{
${keys}};

std::string_view KeyOf(StringNames key) {
    auto index = static_cast<std::size_t>(key);
    return index < StringNamesKeys.size() ? StringNamesKeys[index] : std::string_view();
}

std::optional<StringNames> ParseStringName(std::string_view name) {
    auto it = std::find(StringNamesKeys.begin(), StringNamesKeys.end(), name);
    if (it == StringNamesKeys.end()) return std::nullopt;
    return static_cast<StringNames>(it - StringNamesKeys.begin());
}

}  // namespace rz::app
")

function(write_if_changed path text)
  if(EXISTS "${path}")
    file(READ "${path}" old)
    if(old STREQUAL text)
      return()
    endif()
  endif()
  file(WRITE "${path}.tmp" "${text}")
  file(RENAME "${path}.tmp" "${path}")
endfunction()

file(MAKE_DIRECTORY "${OUT}")
write_if_changed("${OUT}/StringNames.h" "${header}")
write_if_changed("${OUT}/StringNames.cpp" "${source}")
