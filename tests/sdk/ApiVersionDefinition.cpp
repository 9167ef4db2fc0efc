// The one file of the test program that includes MFnPlugin.h as a module's entry file
// does, and so defines MApiVersion.
#include <maya/MFnPlugin.h>
