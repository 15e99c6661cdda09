# Runs kelvors-robot as a player would: build a robot from its source, show
# it again and compare; refuse a hand-edited file and a bad source.
# Called with -DTOOL=... -DSOURCE_DIR=... -DWORK_DIR=...
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

function(run_tool)
  cmake_parse_arguments(R "" "RESULT;OUT;ERR" "ARGS" ${ARGN})
  execute_process(COMMAND "${TOOL}" ${R_ARGS} WORKING_DIRECTORY "${WORK_DIR}"
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${R_RESULT} "${result}" PARENT_SCOPE)
  set(${R_OUT} "${out}" PARENT_SCOPE)
  set(${R_ERR} "${err}" PARENT_SCOPE)
endfunction()

function(expect_equal what actual expected)
  if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "${what}:\n--- got ---\n${actual}\n--- expected ---\n${expected}")
  endif()
endfunction()

# A source the checker finds errors in is refused, its findings written as
# check writes them, and no file is written; so are parts beyond the credits.
run_tool(ARGS build "${SOURCE_DIR}/tank.txt" RESULT rc OUT out ERR err)
expect_equal("build tank without --force exit code" "${rc}" "1")
string(FIND "${err}" "tank.txt:12:4: error: unknown operand \"FRONT\"" named)
if(named EQUAL -1)
  message(FATAL_ERROR "build tank does not give the checker's findings:\n${err}")
endif()
if(EXISTS "${WORK_DIR}/tank.KEL")
  message(FATAL_ERROR "build tank wrote a file without --force")
endif()
file(WRITE "${WORK_DIR}/rich.txt" "armor: 100\nfirepower: 100\nmax energy: 100\nmax memory: 100\nmax rockets: 26\nprogram:\nFire\n")
run_tool(ARGS build rich.txt RESULT rc OUT out ERR err)
expect_equal("build rich exit code" "${rc}" "1")
string(FIND "${err}" "rich.txt:1:1: error: the parts cost 426 credits" named)
if(named EQUAL -1 OR EXISTS "${WORK_DIR}/rich.KEL")
  message(FATAL_ERROR "build rich was not refused for its credits:\n${err}")
endif()

# Build (--force: the sample is made to have findings), then show gives
# back the source.
run_tool(ARGS build --force "${SOURCE_DIR}/tank.txt" RESULT rc OUT out ERR err)
expect_equal("build tank exit code (${err})" "${rc}" "0")
if(NOT EXISTS "${WORK_DIR}/tank.KEL")
  message(FATAL_ERROR "build did not write tank.KEL")
endif()
run_tool(ARGS show tank.KEL RESULT rc OUT out ERR err)
expect_equal("show tank exit code (${err})" "${rc}" "0")
file(READ "${SOURCE_DIR}/tank.txt" source)
# The source's "  Turn   Random" keeps its blanks; trailing blanks would
# not survive, and the sample has none.
expect_equal("show tank output" "${out}" "${source}")

# A bare name finds its file whatever its case.
run_tool(ARGS show TANK RESULT rc OUT out ERR err)
expect_equal("show TANK exit code (${err})" "${rc}" "0")
expect_equal("show TANK output" "${out}" "${source}")

# The password is never shown.
run_tool(ARGS build --force "${SOURCE_DIR}/guarded.txt" Guard RESULT rc OUT out ERR err)
expect_equal("build guarded exit code (${err})" "${rc}" "0")
run_tool(ARGS show Guard.KEL RESULT rc OUT out ERR err)
file(READ "${SOURCE_DIR}/guarded.expected" expected)
expect_equal("show guarded output" "${out}" "${expected}")
string(FIND "${out}" "blanks" leaked)
expect_equal("password in show output" "${leaked}" "-1")

# An attribute line edited by hand: armor 30 becomes 99. (CMake reads the
# file without its CRs; the reader takes LF-only lines as well.)
file(READ "${WORK_DIR}/tank.KEL" kel)
string(REPLACE "\n30\n25\n" "\n99\n25\n" edited "${kel}")
if(edited STREQUAL kel)
  message(FATAL_ERROR "the armor line was not found in tank.KEL")
endif()
file(WRITE "${WORK_DIR}/edited.KEL" "${edited}")
# The same file unedited is read, so the refusal below is the edit's doing.
file(WRITE "${WORK_DIR}/plain.KEL" "${kel}")
run_tool(ARGS show plain.KEL RESULT rc OUT out ERR err)
expect_equal("show unedited LF-only copy exit code (${err})" "${rc}" "0")
run_tool(ARGS show edited.KEL RESULT rc OUT out ERR err)
expect_equal("show edited exit code" "${rc}" "1")
expect_equal("show edited message" "${err}" "Bad file format!\n")

run_tool(ARGS show missing.KEL RESULT rc OUT out ERR err)
expect_equal("show missing exit code" "${rc}" "1")
expect_equal("show missing message" "${err}" "File not found!\n")

# A bad source names the file and the line, and writes nothing.
run_tool(ARGS build "${SOURCE_DIR}/toolong.txt" RESULT rc OUT out ERR err)
expect_equal("build toolong exit code" "${rc}" "1")
string(FIND "${err}" "toolong.txt: line 4:" named)
if(named EQUAL -1)
  message(FATAL_ERROR "build toolong message does not name the file and line: ${err}")
endif()
if(EXISTS "${WORK_DIR}/toolong.KEL")
  message(FATAL_ERROR "build toolong wrote a file")
endif()

# The shown form of a guarded robot cannot be built back into a robot
# whose password would become "(set)".
file(WRITE "${WORK_DIR}/reshown.txt" "${expected}")
run_tool(ARGS build reshown.txt RESULT rc OUT out ERR err)
expect_equal("build reshown exit code" "${rc}" "1")

# The checker: findings on standard output as FILE:LINE:COLUMN, exit code 1
# only for errors; --quiet leaves out the warnings.
file(WRITE "${WORK_DIR}/clean.txt" "armor: 20\nmax energy: 30\nmax memory: 4\nmax rockets: 20\nprogram:\nMove\nIf Ahead = Kelvor\nFire\nEndif\n")
file(WRITE "${WORK_DIR}/loose.txt" "max energy: 30\nmax memory: 2\nprogram:\nRepeat\nMove\n")
run_tool(ARGS check clean.txt RESULT rc OUT out ERR err)
expect_equal("check clean exit code" "${rc}" "0")
expect_equal("check clean output" "${out}" "")
run_tool(ARGS check loose.txt RESULT rc OUT out ERR err)
expect_equal("check loose exit code" "${rc}" "0")
expect_equal("check loose output" "${out}" "loose.txt:4:1: warning: REPEAT without UNTIL; it does nothing\n")
run_tool(ARGS check --quiet loose.txt clean.txt RESULT rc OUT out ERR err)
expect_equal("check --quiet exit code" "${rc}" "0")
expect_equal("check --quiet output" "${out}" "")
# A robot file by its bare name, named as given.
run_tool(ARGS check --quiet TANK clean.txt RESULT rc OUT out ERR err)
expect_equal("check TANK exit code" "${rc}" "1")
string(FIND "${out}" "TANK:14:4: error: unknown operand \"FRONT\"" named)
if(named EQUAL -1)
  message(FATAL_ERROR "check TANK does not name file line 14 for program line 2:\n${out}")
endif()
run_tool(ARGS check RESULT rc OUT out ERR err)
expect_equal("check without a file exit code" "${rc}" "1")

# Sources are UTF-8: "é" is the game's character 130 in the file and comes
# back from show as "é"; a character the game lacks is refused at its line
# and column. The robot name is counted in characters and its file named in
# UTF-8.
file(WRITE "${WORK_DIR}/accent.txt" "max energy: 30\nmax memory: 1\nprogram:\nSend 5 Zoé\n")
# "Élève12" is 7 characters of the game, 9 bytes of UTF-8.
run_tool(ARGS build accent.txt Élève12 RESULT rc OUT out ERR err)
expect_equal("build accent exit code (${err})" "${rc}" "0")
if(NOT EXISTS "${WORK_DIR}/Élève12.KEL")
  message(FATAL_ERROR "build accent did not write Élève12.KEL")
endif()
run_tool(ARGS show Élève12 RESULT rc OUT out ERR err)
expect_equal("show accent exit code (${err})" "${rc}" "0")
string(FIND "${out}" "program:\nSend 5 Zoé\n" shown)
if(shown EQUAL -1)
  message(FATAL_ERROR "show accent does not give the line back in UTF-8:\n${out}")
endif()
file(WRITE "${WORK_DIR}/euro.txt" "max energy: 30\nmax memory: 1\nprogram:\nSend 10 €uro\n")
run_tool(ARGS build euro.txt RESULT rc OUT out ERR err)
expect_equal("build euro exit code" "${rc}" "1")
string(FIND "${err}" "euro.txt: line 4: column 9:" named)
if(named EQUAL -1 OR EXISTS "${WORK_DIR}/euro.KEL")
  message(FATAL_ERROR "build euro was not refused at line 4, column 9:\n${err}")
endif()
run_tool(ARGS check euro.txt RESULT rc OUT out ERR err)
string(FIND "${out}" "euro.txt:4:9: error:" named)
if(named EQUAL -1)
  message(FATAL_ERROR "check euro does not name line 4, column 9:\n${out}")
endif()
