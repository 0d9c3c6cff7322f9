# The exported-symbols list the device's linker takes (-exported_symbols_list),
# made from a version script: every name under "global:", with the leading
# underscore Mach-O symbols carry, and wildcards as they are (the linker
# takes them too). Included, it defines ard_exported_symbols(MAP OUT); run
# as a script (cmake -DMAP=... -DOUT=... -P ExportedSymbols.cmake), it writes OUT.
function(ard_exported_symbols map out)
  file(READ ${map} text)
  string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" "" text "${text}")  # comments
  string(REGEX MATCH "global:([^}]*)local:" globals "${text}")
  string(REGEX REPLACE "global:|local:|[ \t\r\n]" "" globals "${CMAKE_MATCH_1}")
  string(REPLACE ";" "\n_" names "_${globals}")
  string(REGEX REPLACE "\n_$" "" names "${names}")
  file(WRITE ${out} "${names}\n")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND MAP AND OUT)
  ard_exported_symbols(${MAP} ${OUT})
endif()
