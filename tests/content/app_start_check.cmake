# The game refuses to start on broken content, and the console plays with the content's settings.
# Called as: cmake -DAPP=<tallowreach> -DCONTENT=<shipped content> -DWORK=<scratch folder>
#                  -P app_start_check.cmake
file(REMOVE_RECURSE ${WORK})

# The shipped content checks out.
execute_process(COMMAND ${APP} check --content ${CONTENT}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^ok \\([0-9]+ scenes, [0-9]+ templates\\)\n$")
  message(FATAL_ERROR "check of the shipped content: exit ${rc}\n${out}${err}")
endif()

# A folder with a broken scene (not in the build order) and a broken template: every front end
# refuses with exit status 2 and one line for each broken file.
set(broken ${WORK}/broken)
file(WRITE ${broken}/build.json "[\"Start\"]")
file(WRITE ${broken}/scenes/Start.json "{\"name\": \"Start\", \"objects\": []}")
file(WRITE ${broken}/scenes/Later.json
     "{\"name\": \"Later\", \"objects\": [{\"name\": \"A\", \"position\": [0, 1e39, 0]}]}")
file(WRITE ${broken}/templates/Crate.json "{\"components\": [{\"type\": \"Txt\"}]}")
string(CONCAT want
       "[error] ${broken}/scenes/Later.json: /objects/0/position/1: float out of range, got 1e+39\n"
       "[error] ${broken}/templates/Crate.json: /components/0/type: unknown component type "
       "\"Txt\" (did you mean \"Text\"?)\n"
       "tallowreach: 2 broken content files in ${broken}; nothing was started")
file(WRITE ${WORK}/empty.txt "")
foreach(front check console run autoplay)
  set(args ${front})
  if(front STREQUAL "console" OR front STREQUAL "run")
    list(APPEND args ${WORK}/empty.txt)
  endif()
  execute_process(COMMAND ${APP} ${args} --content ${broken} --store ${WORK}/${front}.db
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REPLACE "autoplay: " "tallowreach: " err "${err}")
  if(NOT rc EQUAL 2 OR NOT err STREQUAL "${want}\n")
    message(FATAL_ERROR "${front} on broken content: exit ${rc}, said:\n${err}\nwanted:\n${want}")
  endif()
endforeach()

# The console opens the maker's page the content's settings name, not the built-in one.
file(COPY ${CONTENT}/ DESTINATION ${WORK}/own)
file(WRITE ${WORK}/own/settings.json
     "{\"developerPageLink\": \"https://example.com/store/apps/developer?id=Test+Maker\"}")
file(WRITE ${WORK}/more_games.txt [=[
load MainMenu
frames 1
call /MenuManager MainMenuManager.moreGames
expect log contains "open link: https://example.com/store/apps/developer?id=Test+Maker"
]=])
execute_process(COMMAND ${APP} console ${WORK}/more_games.txt --content ${WORK}/own
                        --store ${WORK}/own.db
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the console did not use the content's settings: exit ${rc}\n${out}${err}")
endif()
file(REMOVE_RECURSE ${WORK})
