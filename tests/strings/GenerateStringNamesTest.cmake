# Runs GenerateStringNames.cmake on small strings files: the members follow the file's order, a file
# that gives no valid C++ names fails with a message naming the fault, and output whose text is
# unchanged is not rewritten.
#   cmake -DSCRIPT=<GenerateStringNames.cmake> -DWORK=<scratch folder> -P GenerateStringNamesTest.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(failures 0)

macro(fail text)
  message("FAIL: ${text}")
  math(EXPR failures "${failures} + 1")
endmacro()

# Writes <name>.json and generates into <name>/; sets result and error.
function(generate name json)
  file(WRITE "${WORK}/${name}.json" "${json}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DSTRINGS=${WORK}/${name}.json -DOUT=${WORK}/${name} -P ${SCRIPT}
                  RESULT_VARIABLE result ERROR_VARIABLE error OUTPUT_QUIET)
  set(result "${result}" PARENT_SCOPE)
  string(REGEX REPLACE "[ \n]+" " " error "${error}")
  set(error "${error}" PARENT_SCOPE)
endfunction()

# Keys in the file's order, not sorted; escaped quotes and colons inside a text are no keys.
generate(order "{\"Zebra\": \"z\", \"Apple\": \"Say \\\"Pear\\\": now\",\n  \"Mango_2\" : \"m\"}")
if(NOT result EQUAL 0)
  fail("order: failed: ${error}")
else()
  file(READ "${WORK}/order/StringNames.h" header)
  file(READ "${WORK}/order/StringNames.cpp" source)
  if(NOT header MATCHES "enum class StringNames {\n    Zebra = 0,\n    Apple = 1,\n    Mango_2 = 2,\n};")
    fail("order: members not in the file's order:\n${header}")
  endif()
  if(NOT header MATCHES "StringNamesCount = 3;")
    fail("order: wrong count")
  endif()
  if(NOT source MATCHES "{\n    \"Zebra\",\n    \"Apple\",\n    \"Mango_2\",\n};")
    fail("order: keys not in the file's order:\n${source}")
  endif()
endif()

# name | strings file | a pattern of the error
set(cases
  "duplicate|{\"A\": \"x\", \"B\": \"y\", \"A\": \"z\"}|more than once: A"
  "hyphen|{\"A\": \"x\", \"Bad-Key\": \"y\"}|\"Bad-Key\" is not a C\\+\\+ name"
  "digit first|{\"1st\": \"x\"}|\"1st\" is not a C\\+\\+ name"
  "number text|{\"A\": 1}|text of \"A\" is not a string"
  "array|[\"A\"]|one JSON object"
  "empty|{}|no texts"
  "broken|{\"A\": \"x\",|broken.json: failed parsing json")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 json)
  list(GET parts 2 pattern)
  string(REPLACE " " "_" folder "${name}")
  generate(${folder} "${json}")
  if(result EQUAL 0)
    fail("${name}: accepted")
  elseif(NOT error MATCHES "${pattern}")
    fail("${name}: the error does not say \"${pattern}\": ${error}")
  endif()
endforeach()

# A changed text leaves the output as it was; a new key rewrites it.
generate(stable "{\"A\": \"x\", \"B\": \"y\"}")
execute_process(COMMAND touch -d "2000-01-01" ${WORK}/stable/StringNames.h ${WORK}/stable/StringNames.cpp)
generate(stable "{\"A\": \"x changed\", \"B\": \"y\"}")
file(TIMESTAMP "${WORK}/stable/StringNames.h" header_year "%Y" UTC)
file(TIMESTAMP "${WORK}/stable/StringNames.cpp" source_year "%Y" UTC)
if(NOT result EQUAL 0 OR NOT header_year STREQUAL "2000" OR NOT source_year STREQUAL "2000")
  fail("stable: rewritten although only a text changed")
endif()
generate(stable "{\"A\": \"x\", \"B\": \"y\", \"C\": \"z\"}")
file(TIMESTAMP "${WORK}/stable/StringNames.h" header_year "%Y" UTC)
file(READ "${WORK}/stable/StringNames.h" header)
if(header_year STREQUAL "2000" OR NOT header MATCHES "C = 2,")
  fail("stable: not rewritten for a new key")
endif()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} failure(s)")
endif()
message("all passed")
