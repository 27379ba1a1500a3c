# qpdf before 11.4 defines, inside class JSON, a struct JSON_array holding a
# std::vector<JSON> while JSON is still incomplete; clang instantiates the
# C++20 constexpr destructor of that vector there and stops. For clang builds
# a copy of the installed header with the struct defined after the class (as
# qpdf 11.4 does; same layout, same ABI) is put in front of the system one.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang" OR NOT QPDF_VERSION VERSION_LESS 11.4)
  return()
endif()

find_file(QPDF_JSON_HEADER qpdf/JSON.hh HINTS ${QPDF_INCLUDE_DIRS} /usr/include NO_CACHE)
if(NOT QPDF_JSON_HEADER)
  message(FATAL_ERROR "qpdf/JSON.hh not found")
endif()
file(READ ${QPDF_JSON_HEADER} header)
string(REGEX MATCH "    struct JSON_array: public JSON_value\n    {\n[^}]*}\n[^}]*};\n" array "${header}")
string(FIND "${header}" "\n};\n" class_end REVERSE)
if(array STREQUAL "" OR class_end LESS 0)
  message(FATAL_ERROR "${QPDF_JSON_HEADER} does not have the expected shape; build with gcc instead")
endif()
string(REPLACE "${array}" "    struct JSON_array;\n" header "${header}")
string(REPLACE "struct JSON_array: public JSON_value" "struct JSON::JSON_array: public JSON::JSON_value" array
               "${array}")
string(FIND "${header}" "\n};\n" class_end REVERSE)
math(EXPR after_class "${class_end} + 4")
string(SUBSTRING "${header}" 0 ${after_class} head)
string(SUBSTRING "${header}" ${after_class} -1 tail)
set(compat_dir ${CMAKE_BINARY_DIR}/qpdf-clang-compat)
file(CONFIGURE OUTPUT ${compat_dir}/qpdf/JSON.hh CONTENT "${head}\n${array}${tail}" @ONLY)
foreach(options brindle_options brindle_test_options)
  target_include_directories(${options} SYSTEM BEFORE INTERFACE ${compat_dir})
endforeach()
