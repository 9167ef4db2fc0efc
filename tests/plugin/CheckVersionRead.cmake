# Run by CTest: a version header without its line stops the build's reading of the
# version, with a message that names the line to write.
include(${SOURCE_DIR}/cmake/PluginVersion.cmake)
file(WRITE ${WORK_DIR}/PluginVersion.h "// no version written\n")
halodeck_read_plugin_version(${WORK_DIR}/PluginVersion.h version)
message(STATUS "read ${version} from a header that has none")
