# What the tools read and write when the files fight back: outputs that are
# devices, pipes, folders or links, looked at before the first battle;
# inputs that are endless, silent or huge; a replay of the bytes fought.
# Called with -DARENA=... -DREPLAY=... -DROBOT=... -DWORK_DIR=...
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(idle "max energy: 10\nmax memory: 2\nprogram:\nA = A + 1\n")
file(WRITE "${WORK_DIR}/idle.txt" "${idle}")
file(WRITE "${WORK_DIR}/idle2.txt" "${idle}")
file(WRITE "${WORK_DIR}/talker.txt" "max energy: 10\nmax memory: 3\nprogram:\nADD A 1\nPRINT A\nSETAIM RANDOM\n")

# Runs a command in the work folder, in a shell when asked (for pipes and
# readers beside it); checks its exit code and keeps its outputs.
function(run code)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY "${WORK_DIR}" RESULT_VARIABLE rc OUTPUT_VARIABLE out
    ERROR_VARIABLE err TIMEOUT 60)
  if(NOT rc EQUAL code)
    message(FATAL_ERROR "${ARGN}: exit ${rc}, expected ${code}\n${out}\n${err}")
  endif()
  set(last_out "${out}" PARENT_SCOPE)
  set(last_err "${err}" PARENT_SCOPE)
endfunction()
function(expect_text text pattern)
  if(NOT text MATCHES "${pattern}")
    message(FATAL_ERROR "expected \"${pattern}\" in:\n${text}")
  endif()
endfunction()
function(expect_kind path kind)
  execute_process(COMMAND stat -c %F "${path}" OUTPUT_VARIABLE got OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT got STREQUAL kind)
    message(FATAL_ERROR "${path} is now a ${got}, not a ${kind}")
  endif()
endfunction()

# An output that cannot be written is refused before the battles: these
# runs would fight for hours.
set(forever --battles 1000000 --max-turns 1000000 --seed 1 idle.txt idle2.txt)
file(MAKE_DIRECTORY "${WORK_DIR}/folder")
foreach(option --record --log)
  run(1 "${ARENA}" ${option} folder ${forever})
  expect_text("${last_err}" "folder: a folder, cannot be written")
  run(1 "${ARENA}" ${option} missing/out.txt ${forever})
endforeach()
run(1 "${ARENA}" --league --html folder --battles 1000000 --max-turns 1000000 idle.txt idle2.txt)
expect_text("${last_err}" "folder: a folder, cannot be written")

# A run stopped while it fights leaves no temporary file of its outputs.
string(JOIN " " forever_words ${forever})
# It must end on SIGTERM within ten seconds; if not, it is killed outright
# and the test fails, so that no run is left writing. (The scripts' lines
# are apart by newlines: a semicolon would split the argument in CMake.)
run(0 sh -c "\"${ARENA}\" ${forever_words} --record stopped.rpl --log stopped.log > /dev/null 2>&1 &
p=$!
sleep 1
kill $p
i=0
while kill -0 $p 2>/dev/null
do
  sleep 0.1
  i=$((i+1))
  if [ $i -gt 100 ]
  then
    kill -9 $p
    echo 'the run went on after SIGTERM' >&2
    exit 1
  fi
done
wait $p
exit 0")
file(GLOB left LIST_DIRECTORIES true "${WORK_DIR}/.*out-*" "${WORK_DIR}/stopped.*")
if(left)
  message(FATAL_ERROR "a stopped run left: ${left}")
endif()

# The caps: a million turns, a million battles.
run(1 "${ARENA}" --max-turns 1000001 idle.txt)
run(1 "${ARENA}" --battles 1000001 idle.txt)

# A pipe nobody reads is refused within the printer's wait, not waited on
# for ever; one with a reader gets the replay and stays a pipe, and so
# does /dev/null.
execute_process(COMMAND mkfifo "${WORK_DIR}/pipe" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "mkfifo failed")
endif()
foreach(option --record --log)
  run(1 "${ARENA}" ${option} pipe --battles 2 --seed 1 idle.txt talker.txt)
  expect_text("${last_err}" "nobody reads the pipe")
endforeach()
run(0 sh -c "cat pipe > got.rpl & \"${ARENA}\" --battles 3 --seed 4 --max-turns 300 --record pipe idle.txt talker.txt
s=$?
wait
exit $s")
expect_kind("${WORK_DIR}/pipe" "fifo")
file(READ "${WORK_DIR}/got.rpl" got)
expect_text("${got}" "^KELVORS REPLAY 1\n")
run(0 "${REPLAY}" got.rpl --check)
run(0 "${ARENA}" --battles 2 --seed 4 --max-turns 300 --record /dev/null --log /dev/null idle.txt talker.txt)
expect_kind("/dev/null" "character special file")

# A link where the report goes is replaced, never written through; the
# file it pointed at stays.
file(WRITE "${WORK_DIR}/precious.txt" "keep me")
file(CREATE_LINK "${WORK_DIR}/precious.txt" "${WORK_DIR}/report.html" SYMBOLIC)
file(CREATE_LINK "${WORK_DIR}/precious.txt" "${WORK_DIR}/report.html.tmp" SYMBOLIC)
run(0 "${ARENA}" --league --battles 1 --seed 2 --max-turns 200 --html report.html idle.txt talker.txt)
file(READ "${WORK_DIR}/precious.txt" precious)
if(NOT precious STREQUAL "keep me" OR IS_SYMLINK "${WORK_DIR}/report.html")
  message(FATAL_ERROR "the report was written through a link")
endif()

# The replay keeps the bytes that fought: the robot's file changed while
# the battles ran (the log's reader changes it once the first lines came,
# while the arena still waits to write the rest) is recorded as it was
# read. The log is far larger than a pipe holds.
file(READ "${WORK_DIR}/talker.txt" talker_hex HEX)
file(WRITE "${WORK_DIR}/edit.sh" "head -c 1000 > /dev/null; printf 'max energy: 5\\nprogram:\\nMOVE\\n' > talker.txt; cat > /dev/null\n")
run(0 sh -c "sh edit.sh < pipe & \"${ARENA}\" --battles 40 --seed 9 --max-turns 2000 --jobs 1 --log pipe --record fought.rpl idle.txt talker.txt
s=$?
wait
exit $s")
file(READ "${WORK_DIR}/talker.txt" changed)
expect_text("${changed}" "max energy: 5")
file(READ "${WORK_DIR}/fought.rpl" fought)
expect_text("${fought}" "robot 2 source 0 0 talker ${talker_hex}\n")
run(0 "${REPLAY}" fought.rpl --check)

# A league folder with entries that cannot be robots, wherever they come in
# its listing: named in a warning and left out. A folder of none is an error.
file(MAKE_DIRECTORY "${WORK_DIR}/league")
file(WRITE "${WORK_DIR}/league/a.txt" "${idle}")
file(WRITE "${WORK_DIR}/league/b.txt" "${idle}")
file(CREATE_LINK "${WORK_DIR}/league/nothing" "${WORK_DIR}/league/zz-dangling.KEL" SYMBOLIC)
execute_process(COMMAND ln -s 00-loop.txt "${WORK_DIR}/league/00-loop.txt")
run(0 "${ARENA}" --league --battles 1 --seed 3 --max-turns 100 league)
expect_text("${last_err}" "zz-dangling.KEL: a link to nothing, left out")
expect_text("${last_err}" "00-loop.txt: a link that leads nowhere")
expect_text("${last_out}" "a")
file(MAKE_DIRECTORY "${WORK_DIR}/empty-league")
file(CREATE_LINK "${WORK_DIR}/nothing" "${WORK_DIR}/empty-league/x.KEL" SYMBOLIC)
run(1 "${ARENA}" --league league empty-league)
expect_text("${last_err}" "no robot files")

# Inputs that never end, never come or are far too large.
run(1 "${REPLAY}" /dev/zero --check)
expect_text("${last_err}" "larger than")
run(1 "${REPLAY}" folder --check)
run(1 "${REPLAY}" pipe --check)
expect_text("${last_err}" "nothing came|no robot|not a Kelvors replay")
file(WRITE "${WORK_DIR}/blank.rpl" "KELVORS REPLAY 1\n \n")
foreach(mode "--check" "--at;5;--json")
  run(1 "${REPLAY}" blank.rpl ${mode})
  expect_text("${last_err}" "line 2: a line of blanks")
endforeach()
# A source larger than a source may be: refused by every tool, without
# reading it, and never quoted whole.
execute_process(COMMAND truncate -s 2G "${WORK_DIR}/huge.txt" RESULT_VARIABLE rc)
foreach(command "${ARENA};huge.txt" "${ROBOT};check;huge.txt" "${ROBOT};build;huge.txt")
  execute_process(COMMAND ${command} WORKING_DIRECTORY "${WORK_DIR}" RESULT_VARIABLE rc OUTPUT_VARIABLE out
    ERROR_VARIABLE err TIMEOUT 60)
  string(LENGTH "${out}${err}" said)
  if(NOT rc EQUAL 1 OR NOT "${out}${err}" MATCHES "larger than 1048576 bytes" OR said GREATER 400)
    message(FATAL_ERROR "${command}: exit ${rc}\n${out}${err}")
  endif()
endforeach()
file(REMOVE "${WORK_DIR}/huge.txt")
