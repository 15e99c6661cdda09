# The robot language's manual as a page of the site: docs/language.md
# turned into HTML by cmark-gfm, every heading given the anchor its
# Markdown links use (GitHub's: lower case, punctuation dropped, blanks as
# dashes), put into the page's frame.
#
#   cmake -DCMARK=cmark-gfm -DIN=language.md -DTEMPLATE=manual.html -DOUT=language.html -P manual.cmake
execute_process(COMMAND "${CMARK}" --to html -e table -e autolink -e strikethrough "${IN}"
  OUTPUT_VARIABLE body RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmark-gfm failed on ${IN}: ${status}")
endif()
set(out "")
string(REPLACE "\n" ";" lines "${body}")
# The list of lines keeps the HTML's semicolons apart from its own.
string(REPLACE ";" "\\;" body_escaped "${body}")
string(REPLACE "\n" ";" lines "${body_escaped}")
foreach(line IN LISTS lines)
  if(line MATCHES "^<h([1-6])>(.*)</h[1-6]>$")
    set(level "${CMAKE_MATCH_1}")
    set(title "${CMAKE_MATCH_2}")
    string(REGEX REPLACE "<[^>]*>" "" slug "${title}")
    string(REGEX REPLACE "&[a-z]+\\;" "" slug "${slug}")
    string(TOLOWER "${slug}" slug)
    string(REGEX REPLACE "[^a-z0-9 _-]" "" slug "${slug}")
    string(REPLACE " " "-" slug "${slug}")
    set(line "<h${level} id=\"${slug}\">${title}</h${level}>")
  endif()
  string(APPEND out "${line}\n")
endforeach()
file(READ "${TEMPLATE}" page)
string(REPLACE "@MANUAL@" "${out}" page "${page}")
file(WRITE "${OUT}" "${page}")
