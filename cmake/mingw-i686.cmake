# Cross build for 32-bit Windows with Debian's MinGW-w64 (package g++-mingw-w64-i686).
# Used by tools/check-windows-build to prove that the plug-in's Windows code compiles
# and that the module exports what the host looks for.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(HALODECK_MINGW_PREFIX i686-w64-mingw32)
set(CMAKE_CXX_COMPILER ${HALODECK_MINGW_PREFIX}-g++)
set(CMAKE_RC_COMPILER ${HALODECK_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${HALODECK_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The compiler's own runtime goes into each DLL, so the module needs no MinGW DLLs.
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
