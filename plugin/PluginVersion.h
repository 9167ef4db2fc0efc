// The plug-in's version, as the host's plug-in manager shows it. It is written here
// and nowhere else: the build reads it from this line for the project's version
// (cmake/PluginVersion.cmake), and stops if the line is missing.
#ifndef HALODECK_PLUGIN_VERSION_H
#define HALODECK_PLUGIN_VERSION_H

#define HALODECK_VERSION "3.0"

#endif
