# Two files of one program that both include MFnPlugin.h without MNoVersionString
# define MApiVersion twice and do not link, as with the host's header; with
# MNoVersionString defined in one of them they link, and the program reads "400".
#   cmake -DCXX_COMPILER=... -DINCLUDE_DIR=... -DWORK_DIR=... -P CheckVersionLink.cmake

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
file(WRITE "${WORK_DIR}/entry.cpp" [=[
#include <maya/MFnPlugin.h>
#include <cstring>
int main() { return std::strcmp(MApiVersion, "400") == 0 ? 0 : 1; }
]=])
file(WRITE "${WORK_DIR}/other.cpp" [=[
#include <maya/MFnPlugin.h>
]=])

function(run what)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY "${WORK_DIR}" RESULT_VARIABLE rc
    OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(rc "${rc}" PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
endfunction()

set(compile "${CXX_COMPILER}" -std=c++98 -pedantic-errors -Wall -Wextra -Werror
  "-I${INCLUDE_DIR}" -c)
run(entry ${compile} entry.cpp -o entry.o)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "entry.cpp does not compile:\n${out}")
endif()
run(other ${compile} other.cpp -o other.o)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "other.cpp does not compile:\n${out}")
endif()
run(other ${compile} -DMNoVersionString other.cpp -o other-no-version.o)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "other.cpp with MNoVersionString does not compile:\n${out}")
endif()

run(twice "${CXX_COMPILER}" entry.o other.o -o twice)
if(rc EQUAL 0)
  message(FATAL_ERROR "two definitions of MApiVersion linked")
endif()
string(FIND "${out}" "MApiVersion" named)
if(named LESS 0)
  message(FATAL_ERROR "the failed link does not name MApiVersion:\n${out}")
endif()

run(once "${CXX_COMPILER}" entry.o other-no-version.o -o once)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "one definition of MApiVersion does not link:\n${out}")
endif()
run(version "${WORK_DIR}/once")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "MApiVersion does not read \"400\"")
endif()
