# Run as a test: configures a scratch project that uses the build settings into a fresh folder
# (the first configure, as a clean clone's) and checks the header it writes holds every value:
# the defaults and one given on the command line. SOURCE_DIR is the project, WORK_DIR a scratch folder.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/source")
file(WRITE "${WORK_DIR}/source/CMakeLists.txt" "cmake_minimum_required(VERSION 3.25)
project(FirstConfigure VERSION 1.2.3 LANGUAGES NONE)
include(\"${SOURCE_DIR}/cmake/BrindleBuildSettings.cmake\")
")
execute_process(COMMAND ${CMAKE_COMMAND} -S "${WORK_DIR}/source" -B "${WORK_DIR}/build"
                        -DBRINDLE_NODE_SPEED_BASE=http://127.0.0.1:8123
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the first configure failed:\n${output}")
endif()
file(READ "${WORK_DIR}/build/generated/BuildSettings.h" header)
string(FIND "${header}" "= \"\";" empty)
if(NOT empty EQUAL -1)
  message(FATAL_ERROR "the first configure wrote an empty value:\n${header}")
endif()
foreach(expected "nodeTraceBase = \"https://www.cloudflare.com\"" "nodeSpeedBase = \"http://127.0.0.1:8123\""
                 "nodeIPQueryBase = \"https://api.ipquery.io\"" "applicationVersion = \"1.2.3\"")
  string(FIND "${header}" "${expected}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "the first configure's header lacks ${expected}:\n${header}")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK_DIR}")
