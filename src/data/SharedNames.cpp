// The shared names are inline constants; compiling the header on its own here
// keeps it self-contained.
#include "data/SharedNames.h"
