// The module's entry: the code loader calls it once the module's signature
// and interfaces have been checked.
#include "game.h"

BRIO_CODE_MODULE_ENTRY(types) { first_game::DescribeTypes(types); }
