// The host's array of ints.
#pragma once

#include <maya/MApiExport.h>
#include <maya/MStatus.h>

#include <vector>

class HALODECK_SDK_API MIntArray {
 public:
  MIntArray();
  MIntArray(unsigned int length, int initial);

  unsigned int length() const;
  MStatus setLength(unsigned int length);
  // Index within 0 to length() - 1; outside that range the host's behaviour is undefined.
  int operator[](unsigned int index) const;
  int& operator[](unsigned int index);
  MStatus append(int element);
  MStatus clear();

 private:
  std::vector<int> items_;
};
