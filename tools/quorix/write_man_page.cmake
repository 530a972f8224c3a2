# cmake -DTOOL=path/to/quorix -DOUTPUT=quorix.1 -P write_man_page.cmake: the tool writes its own
# manual page from its option definitions.
execute_process(COMMAND ${TOOL} --man OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "quorix --man failed: ${result}")
endif()
