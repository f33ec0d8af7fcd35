// Stand-in so the library links until its first classes land.
#include "roomcore_global.h"
