# The pictures compiled into the program are listed once, in resources/velmora.qrc: the build
# and the install rules take the list and its prefix from there.
set(VELMORA_RESOURCE_LIST ${PROJECT_SOURCE_DIR}/resources/velmora.qrc)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VELMORA_RESOURCE_LIST})
file(READ ${VELMORA_RESOURCE_LIST} resource_list)
string(REGEX MATCH "prefix=\"([^\"]*)\"" _ "${resource_list}")
set(VELMORA_RESOURCE_PREFIX ${CMAKE_MATCH_1})
string(REGEX MATCHALL "<file>[^<]+</file>" VELMORA_RESOURCE_FILES "${resource_list}")
list(TRANSFORM VELMORA_RESOURCE_FILES REPLACE "<file>([^<]+)</file>"
    "${PROJECT_SOURCE_DIR}/resources/\\1")
if(NOT VELMORA_RESOURCE_PREFIX OR NOT VELMORA_RESOURCE_FILES)
    message(FATAL_ERROR "${VELMORA_RESOURCE_LIST} names no prefix or no files")
endif()
