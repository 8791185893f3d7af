# Script mode: writes OUT, one HTML page holding the help pages PAGES (a
# list, contents first); links between pages become links within it.
set(body "")
foreach(page IN LISTS PAGES)
  file(READ "${page}" text)
  get_filename_component(name "${page}" NAME_WE)
  string(REGEX REPLACE ".*<body>" "" text "${text}")
  string(REGEX REPLACE "</body>.*" "" text "${text}")
  string(REGEX REPLACE "href=\"([a-z]+)\\.html\"" "href=\"#\\1\"" text "${text}")
  string(APPEND body "<div id=\"${name}\">\n${text}</div>\n<hr>\n")
endforeach()
file(WRITE "${OUT}" "<html><head><meta charset=\"utf-8\"><title>Snipvault Help</title></head><body>\n${body}</body></html>\n")
