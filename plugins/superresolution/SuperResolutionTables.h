// The two 256 x 256 RGBA8 tables of the super-resolution table pass (262,144 bytes each),
// written by gen_superres_tables.py at build time.
#pragma once

namespace qv_superresolution {

extern const unsigned char kLutTableA[];
extern const unsigned kLutTableASize;
extern const unsigned char kLutTableB[];
extern const unsigned kLutTableBSize;

} // namespace qv_superresolution
