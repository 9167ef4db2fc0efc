# Installs the build in BUILD_DIR into PREFIX and checks that PREFIX is a folder both
# kinds of host take: the Maya.env lines for the hosts of the plug-in's era, the
# module description for later ones, the plug-in, the menu scripts, the tool's icon
# and every image the example menus name; and that the simulator (SIM), given only
# what Maya.env says, finds the menus, the plug-in and the images.
#   cmake -DBUILD_DIR=... -DPREFIX=... -DMODULE_FILE=... -DSDK_FILE=... -DSIM=...
#         -P CheckInstall.cmake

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
    Maya.env
    haloDeck.mod
    plug-ins/${MODULE_FILE}
    scripts/haloDeckMenus.mel
    icons/Tesk/OVK/OVKCtxIcon.bmp
    lib/${SDK_FILE})
  if(NOT EXISTS "${PREFIX}/${path}")
    fail("${path} is missing from ${PREFIX}")
  endif()
endforeach()

# Every image the example menus name is in icons/, as a 24-bit BMP file. The script
# names its images as string literals; none of them is of another kind.
file(READ "${PREFIX}/scripts/haloDeckMenus.mel" script)
string(REGEX MATCHALL "\"[A-Za-z0-9_]+\\.(bmp|xpm|png|xbm|iff)\"" named "${script}")
list(REMOVE_DUPLICATES named)
list(LENGTH named count)
if(count LESS 10)
  fail("the example menus name only ${count} images: ${named}")
endif()
foreach(quoted ${named})
  string(REPLACE "\"" "" image "${quoted}")
  if(NOT image MATCHES "\\.bmp$")
    fail("the example menus name ${image}, not a BMP file")
  endif()
  if(NOT EXISTS "${PREFIX}/icons/${image}")
    fail("icons/${image}, which the example menus name, is missing from ${PREFIX}")
  endif()
  file(READ "${PREFIX}/icons/${image}" imageHead LIMIT 34 HEX)
  string(SUBSTRING "${imageHead}" 0 4 signature)
  string(SUBSTRING "${imageHead}" 56 4 bits)
  string(SUBSTRING "${imageHead}" 60 8 compression)
  if(NOT signature STREQUAL "424d" OR NOT bits STREQUAL "1800" OR
     NOT compression STREQUAL "00000000")
    fail("icons/${image} is not an uncompressed 24-bit BMP file")
  endif()
endforeach()

# Maya.env: each of the three variables once, naming its folder of PREFIX by its
# absolute path.
get_filename_component(root "${PREFIX}" ABSOLUTE)
file(STRINGS "${PREFIX}/Maya.env" env)
set(expected "MAYA_PLUG_IN_PATH = ${root}/plug-ins" "MAYA_SCRIPT_PATH = ${root}/scripts"
  "XBMLANGPATH = ${root}/icons")
if(NOT env STREQUAL expected)
  string(REPLACE ";" "\n  " shown "${env}")
  fail("Maya.env holds\n  ${shown}\nnot the three variables with the folders of ${root}")
endif()
foreach(line ${env})
  string(REGEX REPLACE "^([A-Z_]+) = (.*)$" "\\1" variable "${line}")
  string(REGEX REPLACE "^([A-Z_]+) = (.*)$" "\\2" value "${line}")
  set(env_${variable} "${value}")
endforeach()
if(NOT EXISTS "${env_MAYA_PLUG_IN_PATH}/${MODULE_FILE}" OR
   NOT EXISTS "${env_MAYA_SCRIPT_PATH}/haloDeckMenus.mel" OR
   NOT EXISTS "${env_XBMLANGPATH}/Tesk/OVK/OVKCtxIcon.bmp")
  fail("the folders Maya.env names do not hold the plug-in, the menus and the tool's icon")
endif()

# The simulator, given only those paths (the menus sourced by name along
# MAYA_SCRIPT_PATH, the plug-in from MAYA_PLUG_IN_PATH), builds the menus and shows
# the ring with every image it names.
if(SIM)
  set(scenario "${PREFIX}/../install-check-scenario/env.mel")
  file(WRITE "${scenario}" "source \"haloDeckMenus.mel\";\n"
    "simTime 10; simCursor 500 400; simButton left 1; simEvent press;\n"
    "simTime 10.1; simEvent hold; simCursor 560 400; simEvent drag; simEvent drag;\n"
    "simSnapshot \"${PREFIX}/../install-check-scenario/screen.svg\";\n")
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env "MAYA_SCRIPT_PATH=${env_MAYA_SCRIPT_PATH}"
      "XBMLANGPATH=${env_XBMLANGPATH}"
      "${SIM}" --plugin "${env_MAYA_PLUG_IN_PATH}/${MODULE_FILE}" "${scenario}"
    WORKING_DIRECTORY "${PREFIX}/../install-check-scenario"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0 OR NOT out MATCHES "haloDeck: haloDeckContext1 is the current tool")
    fail("the menus do not run from the paths of Maya.env (exit ${rc}):\n${out}")
  endif()
  file(READ "${PREFIX}/../install-check-scenario/screen.svg" svg)
  if(svg MATCHES "data-missing-image=\"([^\"]*)\"")
    fail("the simulator does not find ${CMAKE_MATCH_1}, which the menus name")
  endif()
  string(REGEX MATCHALL "<image " shownImages "${svg}")
  list(LENGTH shownImages shownCount)
  if(shownCount LESS 6)  # the five icons of the left-button menu and the frame
    fail("the ring shows ${shownCount} images, not those of the left-button menu")
  endif()
  file(REMOVE_RECURSE "${PREFIX}/../install-check-scenario")
endif()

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
