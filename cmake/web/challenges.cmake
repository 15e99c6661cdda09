# The challenges of the workshop: the sample robots from the weakest to the
# strongest, in the order a league of them rates them (a fixed seed, so the
# same robots give the same ladder).
#
#   cmake -DARENA=kelvors-arena -DROBOTS=folder-of-KEL-files -DOUT=challenges.json -P challenges.cmake
execute_process(COMMAND "${ARENA}" --league --json --seed 1 --battles 40 --bootstrap 0 "${ROBOTS}"
  OUTPUT_VARIABLE league RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the league of the sample robots failed: ${status}")
endif()
string(JSON count LENGTH "${league}" ranking)
set(ladder "")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last} 0 -1)
  string(JSON label GET "${league}" ranking ${i} label)
  string(JSON rating GET "${league}" ranking ${i} rating)
  if(ladder)
    string(APPEND ladder ",\n")
  endif()
  string(APPEND ladder "  {\"name\": \"${label}\", \"rating\": ${rating}}")
endforeach()
file(WRITE "${OUT}" "[\n${ladder}\n]\n")
