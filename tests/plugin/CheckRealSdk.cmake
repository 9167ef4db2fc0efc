# Configures the project with HALODECK_MAYA_SDK pointing at fake SDK folders (empty
# files, enough to configure). A build against the host's SDK is a Windows build with
# Visual C++ only, so on this machine every such configuration must fail at once,
# before anything of the plug-in or the simulated host is configured, and say why:
# natively because this is not Windows; with the MinGW cross compiler (when given)
# because a MinGW-built module cannot link against the SDK's import libraries.
#   cmake -DSOURCE_DIR=... -DWORK_DIR=... -DGENERATOR=... -DCXX_COMPILER=...
#         [-DMINGW_TOOLCHAIN=...] -P CheckRealSdk.cmake

file(REMOVE_RECURSE "${WORK_DIR}")

function(configure name expected toolchain)
  set(sdk "${WORK_DIR}/${name}/sdk")
  set(bin "${WORK_DIR}/${name}/build")
  file(MAKE_DIRECTORY "${sdk}/include" "${sdk}/lib")
  foreach(file ${ARGN})
    file(WRITE "${sdk}/${file}" "")
  endforeach()
  if(toolchain)
    set(compiler "-DCMAKE_TOOLCHAIN_FILE=${toolchain}")
  else()
    set(compiler "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}")
  endif()
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${bin}" -G "${GENERATOR}"
      "${compiler}" "-DHALODECK_MAYA_SDK=${sdk}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  string(REGEX REPLACE "[ \t\r\n]+" " " flat "${out}")
  if(rc EQUAL 0)
    message(FATAL_ERROR "${name}: configuring succeeded but should fail:\n${out}")
  endif()
  string(FIND "${flat}" "${expected}" at)
  if(at LESS 0)
    message(FATAL_ERROR "${name}: the output does not say \"${expected}\":\n${out}")
  endif()
  foreach(part sim host context command plugin)
    if(EXISTS "${bin}/${part}")
      message(FATAL_ERROR "${name}: ${part}/ was configured before the failure")
    endif()
  endforeach()
endfunction()

set(headers include/maya/MFnPlugin.h)
set(libraries lib/libOpenMaya.so lib/libOpenMayaUI.so lib/libFoundation.so)
set(not_windows "a build against the host's SDK is made on Windows only")
set(why "A module compiled by another compiler (MinGW's g++ among them) gives its calls other names and cannot link against them")
# The platform is settled first, whatever the SDK folder holds.
configure(complete "${not_windows}" "" ${headers} ${libraries})
configure(empty "${not_windows}" "" )
configure(complete-why "${why}" "" ${headers} ${libraries})
if(MINGW_TOOLCHAIN)
  configure(mingw "not the Visual C++ the host's SDK requires" "${MINGW_TOOLCHAIN}" ${headers}
    ${libraries})
  configure(mingw-why "${why}" "${MINGW_TOOLCHAIN}" ${headers} ${libraries})
endif()
