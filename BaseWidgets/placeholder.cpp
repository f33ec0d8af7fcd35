// Stand-in so the library links until its first widgets land.
#include "basewidgets_global.h"
