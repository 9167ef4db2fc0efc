// A small model of the host's scene: the primitives that the poly... commands make,
// under their names, and the selection. Enough for menu commands that make, list,
// select and delete objects; no geometry, transforms or attributes beyond the
// construction sizes.
#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace halodeck::mel {

struct SceneObject {
  std::string name;  // the object (its transform): the -name given, or "pCube1", ...
  std::string type;  // the command that made it: "polyCube", "polySphere", ...
  std::string node;  // its construction-history node, "polyCube1", ...; "" with -ch 0
  std::map<std::string, double> sizes;  // by long flag name: "width", "radius", ...
};

// Objects are found by a hash of their names, so that making, finding and naming
// one costs the same in a scene of ten thousand as in an empty one. The index
// follows `objects`: objects appended to it are indexed when next asked for; take
// objects out with remove() (a vector found shorter than indexed is indexed anew).
struct Scene {
  std::vector<SceneObject> objects;    // in creation order
  std::vector<std::string> selection;  // object names, in the order selected

  // The object whose name or construction node is `name`, or null.
  SceneObject* find(const std::string& name);
  const SceneObject* find(const std::string& name) const;
  bool exists(const std::string& name) const { return find(name) != nullptr; }
  // Takes the objects of these names out of the scene and the selection.
  void remove(const std::vector<std::string>& names);

  // Counts every change of the objects, their sizes or the selection made by the
  // scene commands, so that a reader can tell whether the scene changed.
  unsigned long long revision = 0;

  // The least number N from 1 on for which `stem` followed by N (as decimal
  // digits) names no object or node, counting only numbers from `from` on. `stem`
  // ends in no digit. Kept per stem: the numbers below it that are known taken
  // are not counted again.
  long long firstFreeNumber(const std::string& stem, long long from) const;

 private:
  void sync() const;
  void indexObject(size_t at) const;
  void nameTaken(const std::string& name) const;
  void nameFreed(const std::string& name) const;

  mutable std::unordered_map<std::string, size_t> byName_;  // names and nodes -> objects[i]
  mutable size_t indexed_ = 0;                              // objects[0, indexed_) are in byName_
  // Per stem: every stem + N for 1 <= N < the value names an object or node.
  mutable std::unordered_map<std::string, long long> takenBelow_;
};

}  // namespace halodeck::mel
