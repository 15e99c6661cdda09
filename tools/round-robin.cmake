# The round-robin table of the sample robots: every pair fights 100
# one-on-one battles from seed 7 in kelvors-arena, and the table gives, for
# each robot in a row, the battles it won against the robot of each column;
# the rest of the 100 were the column robot's wins or draws.
#
# Run it in the game folder:   cmake -P ../tools/round-robin.cmake
# Options: -DARENA=path of kelvors-arena (default ./kelvors-arena),
#          -DBATTLES=n (default 100), -DSEED=s (default 7).
cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED ARENA)
  set(ARENA "./kelvors-arena")
endif()
if(NOT DEFINED BATTLES)
  set(BATTLES 100)
endif()
if(NOT DEFINED SEED)
  set(SEED 7)
endif()
set(robots COMPUTER SNIPER TRAPPER CASTOR POLLUX HUNTER DODGER RAMMER)
list(LENGTH robots count)
math(EXPR last "${count} - 1")

# The first robot of each pair takes slot 1, which acts first in a turn.
foreach(i RANGE ${last})
  list(GET robots ${i} a)
  set(total_${i} 0)
  set(win_${i}_${i} "—")
  math(EXPR from "${i} + 1")
  if(from GREATER last)
    continue()
  endif()
  foreach(j RANGE ${from} ${last})
    list(GET robots ${j} b)
    execute_process(COMMAND "${ARENA}" --battles ${BATTLES} --seed ${SEED} --jobs 2 --json ${a} ${b}
      RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "kelvors-arena ${a} ${b}: exit ${rc}\n${err}")
    endif()
    string(JSON win_${i}_${j} GET "${out}" robots 0 wins)
    string(JSON win_${j}_${i} GET "${out}" robots 1 wins)
  endforeach()
endforeach()

set(head "| wins against → |")
set(rule "|---|")
foreach(b IN LISTS robots)
  string(APPEND head " ${b} |")
  string(APPEND rule "---:|")
endforeach()
string(APPEND head " total |")
string(APPEND rule "---:|")
set(table "${head}\n${rule}\n")
foreach(i RANGE ${last})
  list(GET robots ${i} a)
  set(row "| ${a} |")
  set(total 0)
  foreach(j RANGE ${last})
    string(APPEND row " ${win_${i}_${j}} |")
    if(NOT i EQUAL j)
      math(EXPR total "${total} + ${win_${i}_${j}}")
    endif()
  endforeach()
  string(APPEND table "${row} ${total} |\n")
endforeach()
# Written to standard output as it is, for docs/sample-robots.md.
execute_process(COMMAND "${CMAKE_COMMAND}" -E echo_append "${table}")
