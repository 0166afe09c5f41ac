# The manual page renders with man -l without a warning, has the sections
# of a section-1 page, and names the options, the environment, the default
# database and both kinds of start.
# -D MAN_PAGE=<doc/kepla.1>
execute_process(COMMAND "${CMAKE_COMMAND}" -E env MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "${MAN_PAGE}"
  RESULT_VARIABLE result OUTPUT_VARIABLE page ERROR_VARIABLE warnings)
if(NOT result EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "man -l ${MAN_PAGE} failed (${result}):\n${warnings}")
endif()
foreach(part "\nNAME\n" "\nSYNOPSIS\n" "\nDESCRIPTION\n" "\nOPTIONS\n" "\nENVIRONMENT\n" "\nFILES\n"
             "\nEXIT STATUS\n" "\nEXAMPLES\n" "\nSEE ALSO\n" "-h, --help" "-V, --version"
             "KEPLA_DATABASE" "KEPLA_SYSTEM_PASSWORD" "KEPLA_DEMO" "~/.local/share/kepla/kepla.db"
             "$XDG_DATA_HOME/kepla/kepla.db" "KEPLA_DATABASE=postgresql://localhost:5432/mydb kepla")
  string(FIND "${page}" "${part}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the manual page lacks '${part}':\n${page}")
  endif()
endforeach()
