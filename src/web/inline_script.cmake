# Writes OUTPUT from TEMPLATE with the script SCRIPT in place of @TARNWICK_JS@:
# one HTML file that needs nothing beside it.
file(READ "${SCRIPT}" script)
string(FIND "${script}" "</script" closing)
if(NOT closing EQUAL -1)
  message(FATAL_ERROR "${SCRIPT} holds </script and cannot be inlined")
endif()
file(READ "${TEMPLATE}" page)
string(REPLACE "@TARNWICK_JS@" "${script}" page "${page}")
file(WRITE "${OUTPUT}" "${page}")
