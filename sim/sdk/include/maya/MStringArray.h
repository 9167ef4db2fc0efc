// The host's array of strings.
#pragma once

#include <maya/MApiExport.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

#include <vector>

class HALODECK_SDK_API MStringArray {
 public:
  MStringArray();
  MStringArray(unsigned int length, const MString& initial);

  unsigned int length() const;
  MStatus setLength(unsigned int length);
  // Index within 0 to length() - 1; outside that range the host's behaviour is undefined.
  // The const form hands back a copy, as the host's does: a reference into the array
  // is had only from a modifiable array.
  MString operator[](unsigned int index) const;
  MString& operator[](unsigned int index);
  MStatus append(const MString& element);
  MStatus clear();

 private:
  std::vector<MString> items_;
};
