# Builds the plug-in module against a real host SDK instead of the simulated host.
#
#   cmake -S . -B build/host -DHALODECK_MAYA_SDK=/path/to/sdk
#   cmake --build build/host --target haloDeckContext
#
# HALODECK_MAYA_SDK is the folder that holds the SDK's include/ (with include/maya/*.h)
# and lib/ (the libraries OpenMaya, OpenMayaUI and Foundation). This file defines the
# target Maya::SDK from them; the top level then leaves sim/, tools/ and tests/ out,
# so host/, context/, command/ and plugin/ build unchanged against the real headers.
# A release for the host is built with the host's own compiler and SDK (on Windows,
# 32-bit, with the host's Visual C++); nothing of this can be tried on this machine.

set(_halodeck_sdk "${HALODECK_MAYA_SDK}")
if(NOT IS_DIRECTORY "${_halodeck_sdk}/include/maya" OR
   NOT EXISTS "${_halodeck_sdk}/include/maya/MFnPlugin.h")
  message(FATAL_ERROR
    "HALODECK_MAYA_SDK is \"${_halodeck_sdk}\", but include/maya/MFnPlugin.h is not there. "
    "Point HALODECK_MAYA_SDK at the folder that holds the host SDK's include/ and lib/ "
    "folders, or leave it empty to build with the simulated host.")
endif()

set(_halodeck_sdk_libraries)
foreach(_lib OpenMaya OpenMayaUI Foundation)
  find_library(_halodeck_sdk_lib NAMES ${_lib} PATHS "${_halodeck_sdk}/lib"
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH NO_CACHE)
  if(NOT _halodeck_sdk_lib)
    message(FATAL_ERROR
      "HALODECK_MAYA_SDK is \"${_halodeck_sdk}\", but its lib/ folder has no ${_lib} "
      "library. The plug-in links OpenMaya, OpenMayaUI and Foundation from there.")
  endif()
  list(APPEND _halodeck_sdk_libraries "${_halodeck_sdk_lib}")
  unset(_halodeck_sdk_lib)
endforeach()

add_library(Maya::SDK INTERFACE IMPORTED)
set_target_properties(Maya::SDK PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${_halodeck_sdk}/include"
  INTERFACE_LINK_LIBRARIES "${_halodeck_sdk_libraries}")
# The defines the host's headers expect of a plug-in build.
if(WIN32)
  set_property(TARGET Maya::SDK PROPERTY INTERFACE_COMPILE_DEFINITIONS
    NT_PLUGIN REQUIRE_IOSTREAM _BOOL _WIN32 WIN32 _WINDOWS)
elseif(APPLE)
  set_property(TARGET Maya::SDK PROPERTY INTERFACE_COMPILE_DEFINITIONS
    OSMac_ MAC_PLUGIN REQUIRE_IOSTREAM _BOOL)
else()
  set_property(TARGET Maya::SDK PROPERTY INTERFACE_COMPILE_DEFINITIONS
    LINUX REQUIRE_IOSTREAM _BOOL)
endif()

message(STATUS "HaloDeck: building the plug-in module against the host SDK in ${_halodeck_sdk}")
unset(_halodeck_sdk)
unset(_halodeck_sdk_libraries)
