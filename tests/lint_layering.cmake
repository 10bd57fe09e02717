cmake_minimum_required(VERSION 3.21)
# Guards the layering of src/app: the model never includes a service, and nothing under src/app
# includes a Qt Widgets header. Run by CTest as `cmake -DSOURCE_DIR=… -DWIDGETS_DIR=… -P`.
# WIDGETS_DIR is the QtWidgets include folder: every header there counts as a Widgets header.
file(GLOB widgets_headers RELATIVE "${WIDGETS_DIR}" "${WIDGETS_DIR}/Q*")
if(NOT widgets_headers)
    message(FATAL_ERROR "no Qt Widgets headers found in ${WIDGETS_DIR}")
endif()

file(GLOB_RECURSE app_files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/src/app/*.h"
     "${SOURCE_DIR}/src/app/*.cpp")
set(faults "")
foreach(file ${app_files})
    file(STRINGS "${SOURCE_DIR}/${file}" includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line ${includes})
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*$" "\\1" header
                             "${line}")
        if(file MATCHES "^src/app/model/" AND header MATCHES "^services/")
            list(APPEND faults "${file}: the model includes a service (${header})")
        endif()
        string(REGEX REPLACE "^QtWidgets/" "" bare "${header}")
        if(header MATCHES "^QtWidgets" OR bare IN_LIST widgets_headers)
            list(APPEND faults "${file}: src/app includes a Qt Widgets header (${header})")
        endif()
    endforeach()
endforeach()

list(LENGTH app_files checked)
if(faults)
    list(JOIN faults "\n" report)
    message(FATAL_ERROR "Layering faults:\n${report}")
endif()
message(STATUS "Layering clean: ${checked} files under src/app")
