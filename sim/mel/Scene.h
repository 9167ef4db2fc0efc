// A small model of the host's scene: the primitives that the poly... commands make,
// under their names, and the selection. Enough for menu commands that make, list,
// select and delete objects; no geometry, transforms or attributes beyond the
// construction sizes.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace halodeck::mel {

struct SceneObject {
  std::string name;  // the object (its transform): the -name given, or "pCube1", ...
  std::string type;  // the command that made it: "polyCube", "polySphere", ...
  std::string node;  // its construction-history node, "polyCube1", ...; "" with -ch 0
  std::map<std::string, double> sizes;  // by long flag name: "width", "radius", ...
};

struct Scene {
  std::vector<SceneObject> objects;    // in creation order
  std::vector<std::string> selection;  // object names, in the order selected

  // The object whose name or construction node is `name`, or null.
  SceneObject* find(const std::string& name);
  const SceneObject* find(const std::string& name) const;
  bool exists(const std::string& name) const { return find(name) != nullptr; }
};

}  // namespace halodeck::mel
