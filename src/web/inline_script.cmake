cmake_minimum_required(VERSION 3.20)
# Writes OUTPUT from TEMPLATE with the core's script SCRIPT, the page's script
# PAGE_JS, its styles PAGE_CSS and the method document METHOD_HTML in place of
# @TARNWICK_JS@, @PAGE_JS@, @PAGE_CSS@ and @METHOD_HTML@: one HTML file that
# needs nothing beside it.
foreach(part SCRIPT PAGE_JS)
  file(READ "${${part}}" text)
  string(FIND "${text}" "</script" closing)
  if(NOT closing EQUAL -1)
    message(FATAL_ERROR "${${part}} holds </script and cannot be inlined")
  endif()
endforeach()
file(READ "${SCRIPT}" core)
file(READ "${PAGE_JS}" page)
file(READ "${PAGE_CSS}" styles)
file(READ "${METHOD_HTML}" method)
file(READ "${TEMPLATE}" html)
# The page's parts first: the core's script may hold any text.
string(REPLACE "@METHOD_HTML@" "${method}" html "${html}")
string(REPLACE "@PAGE_CSS@" "${styles}" html "${html}")
string(REPLACE "@PAGE_JS@" "${page}" html "${html}")
string(REPLACE "@TARNWICK_JS@" "${core}" html "${html}")
file(WRITE "${OUTPUT}" "${html}")
