// Typed reads over cJSON nodes.  Member names match without regard to ASCII case; a
// missing or unusable member answers the default and never fails a load.
#pragma once

#include <cJSON.h>

namespace AE_TL {

// A number member, or a string holding a whole decimal integer; otherwise the default.
int jsonGetInt(const cJSON *object, const char *name, int defaultValue);
// A number member, or a string holding a whole floating-point number; otherwise the default.
double jsonGetDouble(const cJSON *object, const char *name, double defaultValue);
// The member's string, owned by the tree; null when missing or not a string.
const char *jsonGetString(const cJSON *object, const char *name);

// The numbers of the array's first two, three or four elements, in order.  An output
// whose element is missing or not a number keeps its value; a null or non-array node
// changes nothing.
void jsonGetFloat2(const cJSON *array, float &a, float &b);
void jsonGetFloat3(const cJSON *array, float &a, float &b, float &c);
void jsonGetFloat4(const cJSON *array, float &a, float &b, float &c, float &d);

} // namespace AE_TL
