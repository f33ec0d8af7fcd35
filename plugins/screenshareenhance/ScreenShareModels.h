// Networks of the screen-share enhancement, written by gen_screenshare_models.py.
#pragma once

namespace qv_screenshareenhance {

// The shipped network: a 3 x 3 sharpening of the luma plane.
extern const unsigned char kScreenShareModel[];
extern const unsigned kScreenShareModelSize;

// The identity network (built for the tests only, not part of the plug-in).
extern const unsigned char kScreenShareIdentityModel[];
extern const unsigned kScreenShareIdentityModelSize;

} // namespace qv_screenshareenhance
