// The host API version that the SDK's headers describe.
#pragma once

#define MAYA_API_VERSION 400
