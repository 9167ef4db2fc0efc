# Configures the project with HALODECK_MAYA_SDK pointing at fake SDK folders: one
# without the SDK's headers, one without its libraries, and one with both (empty
# files, enough to configure). The first two must fail with a message saying what is
# missing; the last must succeed and leave the simulated host out.
#   cmake -DSOURCE_DIR=... -DWORK_DIR=... -DGENERATOR=... -DCXX_COMPILER=... -P CheckRealSdk.cmake

file(REMOVE_RECURSE "${WORK_DIR}")

function(configure name outcome expected)
  set(sdk "${WORK_DIR}/${name}/sdk")
  set(bin "${WORK_DIR}/${name}/build")
  file(MAKE_DIRECTORY "${sdk}/include" "${sdk}/lib")
  foreach(file ${ARGN})
    file(WRITE "${sdk}/${file}" "")
  endforeach()
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${bin}" -G "${GENERATOR}"
      "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}" "-DHALODECK_MAYA_SDK=${sdk}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  string(REGEX REPLACE "[ \t\r\n]+" " " flat "${out}")
  if(outcome STREQUAL "fails" AND rc EQUAL 0)
    message(FATAL_ERROR "${name}: configuring succeeded but should fail:\n${out}")
  elseif(outcome STREQUAL "succeeds" AND NOT rc EQUAL 0)
    message(FATAL_ERROR "${name}: configuring failed:\n${out}")
  endif()
  string(FIND "${flat}" "${expected}" at)
  if(at LESS 0)
    message(FATAL_ERROR "${name}: the output does not say \"${expected}\":\n${out}")
  endif()
  if(outcome STREQUAL "succeeds" AND EXISTS "${bin}/sim")
    message(FATAL_ERROR "${name}: the simulated host is configured with a real SDK")
  endif()
endfunction()

set(headers include/maya/MFnPlugin.h)
set(libraries lib/libOpenMaya.so lib/libOpenMayaUI.so lib/libFoundation.so)
configure(empty fails "include/maya/MFnPlugin.h is not there")
configure(no-libraries fails "has no OpenMaya library" ${headers})
configure(complete succeeds "building the plug-in module against the host SDK" ${headers}
  ${libraries})
