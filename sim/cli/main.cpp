// halodeck-sim: runs a MEL scenario in the simulated host.
#include <iostream>
#include <string>
#include <vector>

#include "SimCli.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return halodeck::tools::run(args, argc > 0 ? argv[0] : "halodeck-sim", std::cout, std::cerr);
}
