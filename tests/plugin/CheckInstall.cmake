# Installs the build in BUILD_DIR into PREFIX and checks that PREFIX is a module folder
# for the host: the module description, the plug-in, the menu scripts, the tool's
# icon and every image the example menus name.
#   cmake -DBUILD_DIR=... -DPREFIX=... -DMODULE_FILE=... -DSDK_FILE=... -P CheckInstall.cmake

function(fail message)
  message(FATAL_ERROR "install layout: ${message}")
endfunction()

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  fail("cmake --install failed:\n${out}")
endif()

foreach(path
    haloDeck.mod
    plug-ins/${MODULE_FILE}
    scripts/haloDeckMenus.mel
    icons/Tesk/OVK/OVKCtxIcon.bmp
    lib/${SDK_FILE})
  if(NOT EXISTS "${PREFIX}/${path}")
    fail("${path} is missing from ${PREFIX}")
  endif()
endforeach()

# Every image the example menus name is in icons/, as an XPM file. The script names
# its images as string literals ending in .xpm.
file(READ "${PREFIX}/scripts/haloDeckMenus.mel" script)
string(REGEX MATCHALL "\"[A-Za-z0-9_]+\\.xpm\"" named "${script}")
list(REMOVE_DUPLICATES named)
list(LENGTH named count)
if(count LESS 10)
  fail("the example menus name only ${count} images: ${named}")
endif()
foreach(quoted ${named})
  string(REPLACE "\"" "" image "${quoted}")
  if(NOT EXISTS "${PREFIX}/icons/${image}")
    fail("icons/${image}, which the example menus name, is missing from ${PREFIX}")
  endif()
  file(STRINGS "${PREFIX}/icons/${image}" first LIMIT_COUNT 1)
  if(NOT first STREQUAL "/* XPM */")
    fail("icons/${image} is not an XPM file")
  endif()
endforeach()

# The module description: "+ NAME VERSION PATH", then the folders the host adds to its paths.
file(STRINGS "${PREFIX}/haloDeck.mod" mod)
list(GET mod 0 first)
if(NOT first MATCHES "^\\+ haloDeck 3\\.0 \\.$")
  fail("haloDeck.mod starts with \"${first}\", not \"+ haloDeck 3.0 .\"")
endif()
foreach(line "MAYA_PLUG_IN_PATH +:= plug-ins" "MAYA_SCRIPT_PATH +:= scripts" "XBMLANGPATH +:= icons")
  list(FIND mod "${line}" at)
  if(at LESS 0)
    fail("haloDeck.mod has no line \"${line}\"")
  endif()
endforeach()

# The icon: a 32x32 BMP with 24 bits a pixel, no compression, and as long as it says.
set(icon "${PREFIX}/icons/Tesk/OVK/OVKCtxIcon.bmp")
file(SIZE "${icon}" size)
file(READ "${icon}" head LIMIT 34 HEX)
function(field name offset length expected)
  math(EXPR start "${offset} * 2")
  math(EXPR chars "${length} * 2")
  string(SUBSTRING "${head}" ${start} ${chars} value)
  if(NOT value STREQUAL expected)
    fail("OVKCtxIcon.bmp: ${name} is ${value}, not ${expected}")
  endif()
endfunction()
field(signature 0 2 424d)
math(EXPR expectedSize "54 + 32 * 32 * 3")
if(NOT size EQUAL expectedSize)
  fail("OVKCtxIcon.bmp is ${size} bytes, not ${expectedSize}")
endif()
field("file size" 2 4 360c0000)
field("pixel offset" 10 4 36000000)
field("header size" 14 4 28000000)
field(width 18 4 20000000)
field(height 22 4 20000000)
field(planes 26 2 0100)
field("bits a pixel" 28 2 1800)
field(compression 30 4 00000000)

# The installed module finds the SDK library it needs through its own run path.
find_program(LDD ldd)
if(LDD)
  execute_process(COMMAND "${LDD}" "${PREFIX}/plug-ins/${MODULE_FILE}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE deps ERROR_VARIABLE deps)
  if(deps MATCHES "not found")
    fail("the installed module does not find its libraries:\n${deps}")
  endif()
  if(NOT deps MATCHES "${SDK_FILE} => [^\n]*/lib/${SDK_FILE}")
    fail("the installed module does not load the ${SDK_FILE} installed beside it:\n${deps}")
  endif()
endif()
message(STATUS "install layout: ${PREFIX} is a complete module folder")
