# Script mode: makes the sample data file OUT (and its index beside it) by
# storing every item of the folder ITEMS with SNIPVAULT's command line. An
# item file holds "Subject: ...", "Source: ...", "Author: ..." lines, a blank
# line and the text. Every item is dated with the build's day (the day of
# SOURCE_DATE_EPOCH in UTC when it is set).
string(TIMESTAMP date "%m/%d/%y" UTC)
file(REMOVE "${OUT}")
get_filename_component(dir "${OUT}" DIRECTORY)
get_filename_component(base "${OUT}" NAME_WE)
file(REMOVE "${dir}/${base}.NDX")
file(GLOB items "${ITEMS}/*.txt")
list(SORT items)
foreach(item IN LISTS items)
  file(READ "${item}" whole)
  string(FIND "${whole}" "\n\n" cut)
  string(SUBSTRING "${whole}" 0 ${cut} head)
  math(EXPR start "${cut} + 2")
  string(SUBSTRING "${whole}" ${start} -1 text)
  string(REGEX MATCH "Subject: ([^\n]*)" _ "${head}")
  set(subject "${CMAKE_MATCH_1}")
  string(REGEX MATCH "Source: ([^\n]*)" _ "${head}")
  set(source "${CMAKE_MATCH_1}")
  string(REGEX MATCH "Author: ([^\n]*)" _ "${head}")
  set(author "${CMAKE_MATCH_1}")
  file(WRITE "${dir}/item.txt" "${text}")
  execute_process(
    COMMAND "${SNIPVAULT}" --store "${OUT}" --subject "${subject}" --source "${source}"
            --author "${author}" --date ${date}
    INPUT_FILE "${dir}/item.txt"
    RESULT_VARIABLE rc OUTPUT_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "storing ${item} failed: ${rc}")
  endif()
endforeach()
file(REMOVE "${dir}/item.txt")
