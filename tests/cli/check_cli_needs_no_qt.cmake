# quarnel-cli must start without Qt: only the plot module, loaded for --plot, may need it.
execute_process(COMMAND readelf -d ${CLI} OUTPUT_VARIABLE dynamic RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "readelf cannot read ${CLI}")
endif()
string(REGEX MATCHALL "\\[libQt[^]]*\\]" qt "${dynamic}")
if(qt)
  message(FATAL_ERROR "quarnel-cli needs Qt at start: ${qt}")
endif()
