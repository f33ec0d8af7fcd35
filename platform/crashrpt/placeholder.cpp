// Stand-in so the library links until its first classes land.
#include "crashrpt_global.h"
