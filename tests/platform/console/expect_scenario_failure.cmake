# Runs `tallowreach run` on a scenario that fails and checks that the runner exits non-zero,
# names the file, the line and the value seen, and runs nothing after the failing line.
# Called as: cmake -DAPP=<tallowreach> -DSCENARIO=<failing.scn> -P expect_scenario_failure.cmake
execute_process(COMMAND ${APP} run ${SCENARIO}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(want "${SCENARIO}:5: expected store cash 2, saw 1 (int)")
if(rc EQUAL 0)
  message(FATAL_ERROR "the runner exited 0 for a failing scenario")
endif()
string(FIND "${err}" "${want}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the runner did not say\n  ${want}\nit said:\n${err}")
endif()
if(NOT out MATCHES "before" OR out MATCHES "after")
  message(FATAL_ERROR "the runner did not stop at the failing line; it printed:\n${out}")
endif()
