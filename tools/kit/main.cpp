// brio-kit: the file kit's command line (see kit_command.h).
#include <iostream>
#include <string>
#include <vector>

#include "kit/kit_command.h"

int main(int argc, char** argv) {
  return brio::kit::RunKit(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
