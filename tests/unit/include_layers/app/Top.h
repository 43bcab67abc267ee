// The top layer may include anything below it.
#include "device/Core.h"
#include "plot/Low.h"
