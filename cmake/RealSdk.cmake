# Builds the plug-in module against a real host SDK instead of the simulated host.
#
#   cmake -S . -B build/host -DHALODECK_MAYA_SDK=/path/to/sdk
#   cmake --build build/host --target haloDeckContext
#
# HALODECK_MAYA_SDK is the folder that holds the SDK's include/ (with include/maya/*.h)
# and lib/ (the libraries OpenMaya, OpenMayaUI and Foundation). This file defines the
# target Maya::SDK from them; the top level then leaves sim/, tools/ and tests/ out,
# so host/, context/, command/ and plugin/ build unchanged against the real headers.
# The host is a 32-bit Windows program: a build against its SDK is made on Windows,
# with the 32-bit Visual C++ the SDK requires (README: "Building for the host"), and
# any other configuration stops here, before anything is compiled. Nothing of this
# can be tried on this machine.

set(_halodeck_why_msvc
  "The SDK's libraries are Visual C++ import libraries: the DLLs behind them export "
  "the SDK's C++ classes under Visual C++'s decorated names, with its class layout, "
  "exception handling and C++ run-time library. A module compiled by another compiler "
  "(MinGW's g++ among them) gives its calls other names and cannot link against them, "
  "nor share objects such as MString with the host.")
string(CONCAT _halodeck_why_msvc ${_halodeck_why_msvc})
if(NOT WIN32)
  message(FATAL_ERROR
    "HALODECK_MAYA_SDK is set, but a build against the host's SDK is made on Windows only: "
    "the host is a 32-bit Windows program, and it loads a module (haloDeckContext.mll) "
    "built with the Visual C++ its SDK requires. ${_halodeck_why_msvc} Configure on "
    "Windows with that compiler, or leave HALODECK_MAYA_SDK empty to build with the "
    "simulated host.")
endif()
if(NOT MSVC)
  message(FATAL_ERROR
    "HALODECK_MAYA_SDK is set, but the compiler is ${CMAKE_CXX_COMPILER_ID} "
    "(${CMAKE_CXX_COMPILER}), not the Visual C++ the host's SDK requires. "
    "${_halodeck_why_msvc} Configure with that Visual C++, or leave HALODECK_MAYA_SDK "
    "empty to build with the simulated host.")
endif()
if(NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
  message(FATAL_ERROR
    "HALODECK_MAYA_SDK is set, but the compiler makes ${CMAKE_SIZEOF_VOID_P}-byte "
    "pointers: the host is a 32-bit program and loads only 32-bit modules. Configure "
    "with the 32-bit (x86) Visual C++.")
endif()
unset(_halodeck_why_msvc)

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
# The defines the host's headers expect of a Windows plug-in build; with NT_PLUGIN its
# MFnPlugin.h defines the module's DllMain.
set_property(TARGET Maya::SDK PROPERTY INTERFACE_COMPILE_DEFINITIONS
  NT_PLUGIN REQUIRE_IOSTREAM _BOOL _WIN32 WIN32 _WINDOWS)

message(STATUS "HaloDeck: building the plug-in module against the host SDK in ${_halodeck_sdk}")
unset(_halodeck_sdk)
unset(_halodeck_sdk_libraries)
