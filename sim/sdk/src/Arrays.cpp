/*
 * Implements the string and int arrays as thin layers over std::vector, which owns the elements.
 * The methods that return a status report kSuccess whenever they return; running out of memory
 * surfaces as an exception from the vector instead.
 */
#include <maya/MIntArray.h>
#include <maya/MStringArray.h>

MStringArray::MStringArray() {}
MStringArray::MStringArray(unsigned int length, const MString& initial) : items_(length, initial) {}
unsigned int MStringArray::length() const { return static_cast<unsigned int>(items_.size()); }
MStatus MStringArray::setLength(unsigned int length) {
  // Growing adds empty strings at the end; shrinking drops the last elements.
  items_.resize(length);
  return MS::kSuccess;
}
MString MStringArray::operator[](unsigned int index) const { return items_[index]; }
// The reference stays usable only until an append or setLength reallocates the vector.
MString& MStringArray::operator[](unsigned int index) { return items_[index]; }
MStatus MStringArray::append(const MString& element) {
  items_.push_back(element);
  return MS::kSuccess;
}
MStatus MStringArray::clear() {
  items_.clear();
  return MS::kSuccess;
}

MIntArray::MIntArray() {}
MIntArray::MIntArray(unsigned int length, int initial) : items_(length, initial) {}
unsigned int MIntArray::length() const { return static_cast<unsigned int>(items_.size()); }
MStatus MIntArray::setLength(unsigned int length) {
  // New elements are 0, not the constructor's initial value.
  items_.resize(length);
  return MS::kSuccess;
}
int MIntArray::operator[](unsigned int index) const { return items_[index]; }
int& MIntArray::operator[](unsigned int index) { return items_[index]; }
MStatus MIntArray::append(int element) {
  items_.push_back(element);
  return MS::kSuccess;
}
MStatus MIntArray::clear() {
  items_.clear();
  return MS::kSuccess;
}
