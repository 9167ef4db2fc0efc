// MApiVersion comes from MFnPlugin.h: the file of a module that includes it without
// MNoVersionString defines it (ApiVersionDefinition.cpp here), every other file that
// includes it defines MNoVersionString first, as this one does. CheckVersionLink.cmake
// shows that two definitions do not link.
#define MNoVersionString
#include <gtest/gtest.h>
#include <maya/MApiVersion.h>
#include <maya/MFnPlugin.h>
#include <maya/MObject.h>

extern "C" char MApiVersion[];

TEST(ApiVersion, TheDefinitionHoldsTheSdkVersionAsDecimalText) {
  EXPECT_STREQ(MApiVersion, "400");
  EXPECT_EQ(MAYA_API_VERSION, 400);
}

TEST(MFnPluginTest, VendorVersionAndRequiredApiDefaultAsInTheHost) {
  MObject object;
  MStatus status;
  const MFnPlugin defaults(object);
  EXPECT_STREQ(defaults.vendor().asChar(), "Unknown");
  EXPECT_STREQ(defaults.version().asChar(), "Unknown");
  EXPECT_STREQ(defaults.apiVersion().asChar(), "Any");
  const MFnPlugin given(object, "vendor", "1.0", "400", &status);
  EXPECT_STREQ(given.vendor().asChar(), "vendor");
  EXPECT_STREQ(given.version().asChar(), "1.0");
  EXPECT_STREQ(given.apiVersion().asChar(), "400");
  EXPECT_EQ(status, MS::kInvalidParameter);  // a null plug-in object
}
