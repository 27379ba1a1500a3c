# Fails when a source of brindle_core, or the header beside it, includes a
# Qt Widgets header. The core must build and run without widgets, and the
# compiler would not stop it: Widgets headers sit in the same include tree
# as Core and Gui.
#
# Expects SOURCE_DIR, CORE_SOURCES (a ;-list relative to SOURCE_DIR) and
# WIDGETS_INCLUDE_DIRS (a ;-list).
set(widgets_headers)
foreach(dir IN LISTS WIDGETS_INCLUDE_DIRS)
  if(dir MATCHES "QtWidgets$")
    file(GLOB names RELATIVE "${dir}" "${dir}/*")
    list(APPEND widgets_headers ${names})
  endif()
endforeach()
if(NOT widgets_headers)
  message(FATAL_ERROR "no Qt Widgets headers found in ${WIDGETS_INCLUDE_DIRS}")
endif()

set(offences)
foreach(source IN LISTS CORE_SOURCES)
  get_filename_component(stem "${source}" NAME_WLE)
  get_filename_component(folder "${source}" DIRECTORY)
  foreach(file "${SOURCE_DIR}/${source}" "${SOURCE_DIR}/${folder}/${stem}.h")
    if(NOT EXISTS "${file}")
      continue()
    endif()
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*<[^>]+>")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[^<]*<([^>]+)>.*$" "\\1" header "${line}")
      string(REGEX REPLACE "^QtWidgets/" "" bare "${header}")
      list(FIND widgets_headers "${bare}" found)
      if(header MATCHES "^QtWidgets/" OR NOT found EQUAL -1)
        list(APPEND offences "${file}: ${header}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(offences)
  list(JOIN offences "\n  " listing)
  message(FATAL_ERROR "brindle_core includes Qt Widgets headers:\n  ${listing}")
endif()
list(LENGTH CORE_SOURCES count)
message(STATUS "${count} core sources include no Qt Widgets header")
