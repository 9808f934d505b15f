# cmake -DPLUGIN=<build> -DNM=<nm> -DREADELF=<readelf> -P CheckPluginExports.cmake
# Fails unless the build's dynamic symbol table defines PluginMain and nothing else, and no Qt
# library is among the libraries it needs.
execute_process(COMMAND ${NM} -D --defined-only ${PLUGIN} OUTPUT_VARIABLE symbols
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "nm failed on ${PLUGIN}")
endif()
string(REGEX REPLACE "[0-9a-fA-F]+ [A-Za-z] " "" names "${symbols}")
string(STRIP "${names}" names)
if(NOT names STREQUAL "PluginMain")
  message(FATAL_ERROR "${PLUGIN} exports more than PluginMain:\n${symbols}")
endif()

execute_process(COMMAND ${READELF} -d ${PLUGIN} OUTPUT_VARIABLE dynamic RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "readelf failed on ${PLUGIN}")
endif()
if(dynamic MATCHES "Qt")
  message(FATAL_ERROR "${PLUGIN} needs Qt:\n${dynamic}")
endif()
message(STATUS "${PLUGIN}: PluginMain alone, no Qt")
