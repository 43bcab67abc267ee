// A plot header that includes from the window layer above it: the check must name it.
#include "app/Top.h"
#include "device/Core.h"
