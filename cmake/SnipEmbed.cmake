# snip_embed(OUT_VAR SYMBOL FILE): generates a .cpp that defines
#   extern const char SYMBOL[];  extern const unsigned SYMBOL_size;
# holding FILE's bytes, and appends it to OUT_VAR. Works without Qt, so the
# headless programs and tests carry the same resources as the Qt ones.
function(snip_embed out_var symbol file)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/embed_${symbol}.cpp")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -DIN=${file} -DOUT=${out} -DSYMBOL=${symbol}
            -P ${PROJECT_SOURCE_DIR}/cmake/SnipEmbedRun.cmake
    DEPENDS "${file}" ${PROJECT_SOURCE_DIR}/cmake/SnipEmbedRun.cmake
    VERBATIM)
  set(${out_var} ${${out_var}} "${out}" PARENT_SCOPE)
endfunction()
