// Stylise filters on a software GL context.  The rows with a formula are compared, pixel by
// pixel, with a CPU evaluation of it (within 2/255); the others by what their look must
// keep.  The animated filters are in tst_aeanimated.cpp.
#include "AeStyliseFixture.h"

#include "effects/AeEffectGuids.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>

using namespace AE_TL;
using namespace AE_TL::stylise;

namespace {

// Hard steps between neighbours, for the filters that read neighbours a whole texel away.
AeCpuPicture busyPicture(int w, int h)
{
    // The bytes wrap at 256, so neighbours can differ by a lot: red climbs 53 per column and drops
    // back when it wraps, while green's step grows with x (1 from x = 0 to 1, 201 modulo 256 from
    // x = 100 to 101). Blue changes with y alone. Alpha stays opaque.
    return AeCpuPicture::Make(w, h, [](int x, int y, uint8_t *p) {
        p[0] = static_cast<uint8_t>((x * 53 + y * 17) % 256);
        p[1] = static_cast<uint8_t>((x * x + 3 * y) % 256);
        p[2] = static_cast<uint8_t>((y * 29) % 256);
        p[3] = 255;
    });
}

AeCpuPicture flatPicture(int w, int h, uint8_t r, uint8_t g, uint8_t b)
{
    return AeCpuPicture::Make(w, h, [=](int, int, uint8_t *p) {
        p[0] = r;
        p[1] = g;
        p[2] = b;
        p[3] = 255;
    });
}

// A colour sum without alpha; ShapenHalf uses it to add up the four direct neighbours.
struct Vec3
{
    float r, g, b;
};

// The weights are parameters because the formulas below use two slightly different sets,
// 0.2125/0.7154/0.0721 and 0.2126/0.7152/0.0722.
float luma(const AeRgba &c, float wr, float wg, float wb)
{
    return c.r * wr + c.g * wg + c.b * wb;
}

// The eight neighbours one step (in texture units) away, top meaning y - step.
struct Neighbours
{
    // The order matters: neighboursAt fills the struct by position, and edgeReference lists its
    // channel pointers in the same order and picks them by index.
    AeRgba l, r, t, b, tl, tr, bl, br;
};

Neighbours neighboursAt(const AeCpuPicture &p, float u, float v, float su, float sv)
{
    return { p.Sample(u - su, v),      p.Sample(u + su, v),      p.Sample(u, v - sv),
             p.Sample(u, v + sv),      p.Sample(u - su, v - sv), p.Sample(u + su, v - sv),
             p.Sample(u - su, v + sv), p.Sample(u + su, v + sv) };
}

// Bottom row minus top row, the middle column counted twice. The weights add up to zero, so a flat
// area gives 0, and a full step from a row of 0 to a row of 1 gives 4.
float sobelH(float tl, float t, float tr, float bl, float b, float br)
{
    return -tl - 2 * t - tr + bl + 2 * b + br;
}

// Right column minus left column, the middle row counted twice. The arguments go down the left
// column and then down the right one, unlike the row order of sobelH.
float sobelV(float tl, float l, float bl, float tr, float r, float br)
{
    return -bl - 2 * l - tl + br + 2 * r + tr;
}

float clamp01(float x)
{
    return std::min(std::max(x, 0.0f), 1.0f);
}

// Inverse bilinear coordinates of p in the quad a, b, c, d (walked round); false outside.
bool inverseBilinear(Point p, Point a, Point b, Point c, Point d, float &u, float &v)
{
    // The z component of the cross product; it is 0 for parallel vectors, which is what lets u be
    // eliminated below.
    auto cross = [](Point x, Point y) {
        return x.x * y.y - x.y * y.x;
    };
    // With these vectors a point of the quad is p = a + e*u + f*v + g*u*v, where g is zero for a
    // parallelogram. Crossing q - f*v with e + g*v removes u and leaves k2*v*v + k1*v + k0 = 0.
    const Point e { b.x - a.x, b.y - a.y };
    const Point f { d.x - a.x, d.y - a.y };
    const Point g { a.x - b.x + c.x - d.x, a.y - b.y + c.y - d.y };
    const Point q { p.x - a.x, p.y - a.y };
    const float k2 = cross(g, f);
    const float k1 = cross(e, f) + cross(q, g);
    const float k0 = cross(q, e);
    // Here the quadratic term vanishes, as it does for a parallelogram, and dividing by k2 would
    // blow up. The equation is solved as a linear one instead, and u is the same quotient as at
    // the end, multiplied through by k1.
    if (std::fabs(k2) < 0.001f) {
        v = -k0 / k1;
        u = (q.x * k1 + f.x * k0) / (e.x * k1 - g.x * k0);
        return u > 0 && u < 1 && v > 0 && v < 1;
    }
    const float w = k1 * k1 - 4 * k0 * k2;
    // No real root means that no v reaches the point. The function returns before writing u and v,
    // so the caller's values stay in them.
    if (w < 0) {
        return false;
    }
    // Of the two roots, the one within 0..1 belongs to the quad; the second is tried only when the
    // first falls outside. If neither fits, u and v still receive values, which cornerReference
    // uses to tell how near the outline a pixel lies.
    v = (-k1 - std::sqrt(w)) * 0.5f / k2;
    if (v < 0 || v > 1) {
        v = (-k1 + std::sqrt(w)) * 0.5f / k2;
    }
    // Only the x components are used, so e.x + g.x*v must not be zero. For the pinned quad below,
    // e.x is 1.7 and g.x is -0.4, so the divisor runs from 1.7 to 1.3 across the quad.
    u = (q.x - f.x * v) / (e.x + g.x * v);
    return u >= 0 && u <= 1 && v >= 0 && v <= 1;
}

// ---- rows with a formula -------------------------------------------------------------

using Reference = std::function<bool(const AeCpuPicture &in, float u, float v, AeRgba &out)>;
using Setup = std::function<void(AeEffectInterface &)>;

// One case of the formula test: the picture to draw, the properties to set, and the CPU evaluation
// that the result must match.
struct FormulaRow
{
    const char *name;
    const char *guid;
    AeCpuPicture (*picture)(int, int);
    // Runs on the new effect before it is drawn. An empty function leaves the initial properties,
    // so such a row also checks those defaults.
    Setup setup;
    // Writes the expected colour for a pixel centre (u, v). Returning false leaves the pixel out
    // of the comparison, for places where rounding could tip the result either way.
    Reference reference;
};

// Failing rows print their names.
void PrintTo(const FormulaRow &row, std::ostream *os)
{
    *os << row.name;
}

const float kStep = 1.0f / kSize;

// Edge strength per channel, then a blend towards the input: mix 0 shows the edges alone, mix 1
// would show the input alone.
Reference edgeReference(bool bright, float mix, float stepPx)
{
    return [=](const AeCpuPicture &in, float u, float v, AeRgba &out) {
        const Neighbours n = neighboursAt(in, u, v, stepPx * kStep, stepPx * kStep);
        const AeRgba c = in.Sample(u, v);
        float e[3];
        // Pointers to the red of each neighbour; at(i) then steps k floats further to green and
        // blue, which relies on r, g and b lying next to each other in AeRgba. The indices are 0
        // l, 1 r, 2 t, 3 b, 4 tl, 5 tr, 6 bl, 7 br.
        const float *ch[8] = { &n.l.r, &n.r.r, &n.t.r, &n.b.r, &n.tl.r, &n.tr.r, &n.bl.r, &n.br.r };
        for (int k = 0; k < 3; ++k) {
            auto at = [&](int i) {
                return ch[i][k];
            };
            const float h = sobelH(at(4), at(2), at(5), at(6), at(3), at(7));
            const float vv = sobelV(at(4), at(0), at(6), at(5), at(1), at(7));
            // Half the sum of the two absolute responses, cut to 0..1: responses of 0.6 and -0.4
            // give 0.5, and anything adding up to 2 or more is a full edge.
            const float a = clamp01((std::fabs(h) + std::fabs(vv)) * 0.5f);
            e[k] = bright ? a : 1 - a;
        }
        out = { e[0] + (c.r - e[0]) * mix, e[1] + (c.g - e[1]) * mix, e[2] + (c.b - e[2]) * mix,
                c.a };
        return true;
    };
}

Reference halftoneReference(float dotPx, bool mixed)
{
    return [=](const AeCpuPicture &in, float u, float v, AeRgba &out) {
        const float factor = dotPx / kSize;
        const float aspect = 1.0f;
        // The centre of the cell that holds the pixel. With 12-pixel cells, pixel 20 has its
        // centre at 20.5; the remainder is 8.5, the cell starts at 12 and its centre is at 18.
        const float cu = u - std::fmod(u, factor) + 0.5f * factor;
        const float cv = v - std::fmod(v, factor / aspect) + 0.5f * factor / aspect;
        const AeRgba s = in.Sample(cu, cv);
        const float d = std::hypot(cu - u, (cv - v) * aspect);
        // The darker the colour at the cell's centre, the larger the dot: in a 12-pixel cell,
        // black gives a radius of 6 pixels, a luma of 0.5 gives 3, and white gives 0.
        const float radius = factor * 0.5f * (1 - luma(s, 0.2125f, 0.7154f, 0.0721f));
        if (std::fabs(d - radius) < 0.3f / kSize) {
            return false; // on the dot's rim
        }
        const float inside = d <= radius ? 0.0f : 1.0f;
        const AeRgba c = in.Sample(u, v);
        // Unmixed, the result is plain black or white. Mixed, it is the average with the input, so
        // a channel of 0.6 becomes 0.3 inside a dot and 0.8 outside.
        const float x = mixed ? 0.5f : 1.0f;
        const float y = mixed ? 0.5f : 0.0f;
        out = { inside * x + c.r * y, inside * x + c.g * y, inside * x + c.b * y, c.a };
        return true;
    };
}

Reference fovyReference(float bulge)
{
    return [=](const AeCpuPicture &in, float u, float v, AeRgba &out) {
        const float dx = u - 0.5f;
        const float dy = v - 0.5f;
        // The sampling point moves away from the centre by a factor that grows with the squared
        // distance. At a corner that square is 0.5, so a bulge of 60 gives k = 1.5 and moves the
        // coordinate 1 to 1.25, outside the picture; a bulge of 0 moves nothing.
        const float k = (dx * dx + dy * dy) * bulge / 60.0f + 1;
        const float nx = dx * k + 0.5f;
        const float ny = dy * k + 0.5f;
        const float mx = clamp01(nx);
        const float my = clamp01(ny);
        // The distance outside the picture, scaled so that the fade is complete at 1/500 of the
        // picture's size. As values between 0 and 1.5 are skipped below, keep ends up as exactly 1
        // or 0 for the compared pixels.
        const float t = std::hypot(nx - mx, ny - my) * 500;
        if (t > 0 && t < 1.5f) {
            return false; // the fade at the picture's border is a pixel wide
        }
        const AeRgba s = in.Sample(mx, my);
        const float keep = 1 - std::min(t, 1.0f);
        out = { s.r * keep, s.g * keep, s.b * keep, s.a * keep };
        return true;
    };
}

Reference cornerReference(Point tl, Point tr, Point bl, Point br)
{
    return [=](const AeCpuPicture &in, float u, float v, AeRgba &out) {
        // These zeros matter when inverseBilinear returns without writing: they fall within the
        // outline band below, so such a pixel is skipped.
        float qu = 0;
        float qv = 0;
        // Corners are given in -1..1, hence the mapping of u and v. They arrive as two rows but
        // are passed on as tl, tr, br, bl, because the inverse needs them walked round; otherwise
        // the quad would cross itself.
        const bool inside = inverseBilinear({ u * 2 - 1, v * 2 - 1 }, tl, tr, br, bl, qu, qv);
        const float margin = 0.03f;
        if (qu > -margin && qu < 1 + margin && qv > -margin && qv < 1 + margin
            && (qu < margin || qu > 1 - margin || qv < margin || qv > 1 - margin)) {
            return false; // along the quad's outline
        }
        // The top edge has qv = 0 but lies at large v, so the picture is read at 1 - qv. With
        // corners at -1 and 1, v = 1 gives qv = 0 and reads row coordinate 1, leaving the picture
        // as it was.
        out = inside ? in.Sample(qu, 1 - qv) : AeRgba { 0, 0, 0, 0 };
        return true;
    };
}

// The arguments given to a reference must repeat what the row's setup sets. Where the setup is
// empty, they state the effect's initial values, such as 12-pixel unmixed dots for the halftone.
const FormulaRow kFormulaRows[] = {
    { "HalftoneBlackDotsOnWhite", kGuidHalftone, smoothPicture, [](AeEffectInterface &) {},
      halftoneReference(12, false) },
    { "HalftoneMixedEightPixelDots", kGuidHalftone, smoothPicture,
      [](AeEffectInterface &e) {
          setProperty(e, 1, AePropFloat, 8.0f);
          setProperty(e, 2, AePropInt, 1);
      },
      halftoneReference(8, true) },
    { "EdgeDarkOnWhite", kGuidEdge, busyPicture, [](AeEffectInterface &) {},
      edgeReference(false, 0, 1) },
    { "EdgeBrightHalfMixed", kGuidEdge, busyPicture,
      [](AeEffectInterface &e) {
          setProperty(e, 1, AePropInt, 1);
          setProperty(e, 2, AePropFloat, 0.5f);
      },
      edgeReference(true, 0.5f, 1) },
    { "EdgeThreePixelStep", kGuidEdge, smoothPicture,
      [](AeEffectInterface &e) { setProperty(e, 3, AePropFloat, 3.0f); },
      edgeReference(false, 0, 3) },
    { "EdgeGlowAtFixedTime", kGuidEdgeGrow, smoothPicture,
      [](AeEffectInterface &e) { setProperty(e, 1, AePropInt64, int64_t(1000)); },
      [](const AeCpuPicture &in, float u, float v, AeRgba &out) {
          // The neighbour distance in pixels swings with time. At the fixed 1000 the sine is that
          // of 5 radians, about -0.96, so the step is about 2.04 pixels.
          const float k = std::sin(1000 * 0.005f) + 3;
          const Neighbours n = neighboursAt(in, u, v, k * kStep, k * kStep);
          auto L = [](const AeRgba &c) {
              return luma(c, 0.2126f, 0.7152f, 0.0722f);
          };
          const float h = sobelH(L(n.tl), L(n.t), L(n.tr), L(n.bl), L(n.b), L(n.br));
          const float vv = sobelV(L(n.tl), L(n.l), L(n.bl), L(n.tr), L(n.r), L(n.br));
          const float g = h * h + vv * vv;
          const AeRgba c = in.Sample(u, v);
          // The squared edge strength, with no root taken, is added to green in full and to blue
          // at about 0.92 (half the sine of 1, plus 0.5). Red and alpha stay as in the input.
          out = { c.r, c.g + g, c.b + g * (std::sin(1.0f) / 2 + 0.5f), c.a };
          return true;
      } },
    { "Cartoon", kGuidCartoon, busyPicture, [](AeEffectInterface &) {},
      [](const AeCpuPicture &in, float u, float v, AeRgba &out) {
          const Neighbours n = neighboursAt(in, u, v, kStep, kStep);
          auto L = [](const AeRgba &c) {
              return luma(c, 0.2125f, 0.7154f, 0.0721f);
          };
          const float h = sobelH(L(n.tl), L(n.t), L(n.tr), L(n.bl), L(n.b), L(n.br));
          const float vv = sobelV(L(n.tl), L(n.l), L(n.bl), L(n.tr), L(n.r), L(n.br));
          // Strong edges darken the colour. The factor is not clamped here, so a gradient longer
          // than 1 makes it negative.
          const float e = 1 - std::hypot(h, vv);
          const AeRgba c = in.Sample(u, v);
          out = { c.r * e, c.g * e, c.b * e, c.a };
          return true;
      } },
    { "ShapenZeroIsTheInput", kGuidShapen, busyPicture,
      [](AeEffectInterface &e) { setProperty(e, 1, AePropFloat, 0.0f); },
      [](const AeCpuPicture &in, float u, float v, AeRgba &out) {
          out = in.Sample(u, v);
          return true;
      } },
    { "ShapenHalf", kGuidShapen, smoothPicture,
      [](AeEffectInterface &e) { setProperty(e, 1, AePropFloat, 0.5f); },
      [](const AeCpuPicture &in, float u, float v, AeRgba &out) {
          const Neighbours n = neighboursAt(in, u, v, kStep, kStep);
          const AeRgba c = in.Sample(u, v);
          const Vec3 s { n.l.r + n.r.r + n.t.r + n.b.r, n.l.g + n.r.g + n.t.g + n.b.g,
                         n.l.b + n.r.b + n.t.b + n.b.b };
          // Adds half the difference between four times the centre and its four direct neighbours.
          // A centre of 0.5 among neighbours of 0.4 becomes 0.5 + (2.0 - 1.6) * 0.5 = 0.7, while a
          // flat area is unchanged.
          out = { c.r + (4 * c.r - s.r) * 0.5f, c.g + (4 * c.g - s.g) * 0.5f,
                  c.b + (4 * c.b - s.b) * 0.5f, c.a };
          return true;
      } },
    { "Glass3DRedFromShiftedCopy", kGuid3DGlass, smoothPicture,
      [](AeEffectInterface &e) {
          setProperty(e, 1, AePropFloat, 5.0f);
          setProperty(e, 2, AePropFloat, -3.0f);
      },
      [](const AeCpuPicture &in, float u, float v, AeRgba &out) {
          out = in.Sample(u, v);
          // A shift of 5 pixels to the right means reading 5 pixels to the left, so the offsets
          // are subtracted; the second property is -3 and therefore adds. Pixels whose source
          // falls outside the picture, such as the first five columns, keep their own red.
          const float qu = u - 5.0f / kSize;
          const float qv = v + 3.0f / kSize;
          if (qu >= 0 && qu <= 1 && qv >= 0 && qv <= 1) {
              out.r = in.Sample(qu, qv).r;
          }
          return true;
      } },
    { "MosaicOnePixelCells", kGuidMosaic, smoothPicture, [](AeEffectInterface &) {},
      [](const AeCpuPicture &in, float u, float v, AeRgba &out) {
          const float px = u * kSize;
          const float py = v * kSize;
          // The sample is taken at the cell's corner, not its centre: pixel 10 has its centre at
          // 10.5 and reads 10 / kSize, the boundary between texels 9 and 10. Even one-pixel cells
          // therefore need not equal the input.
          out = in.Sample((px - std::fmod(px, 1.0f)) / kSize, (py - std::fmod(py, 1.0f)) / kSize);
          return true;
      } },
    { "MosaicEightByFour", kGuidMosaic, busyPicture,
      [](AeEffectInterface &e) {
          setProperty(e, 1, AePropFloat, 8.0f);
          setProperty(e, 2, AePropFloat, 4.0f);
      },
      [](const AeCpuPicture &in, float u, float v, AeRgba &out) {
          const float px = u * kSize;
          const float py = v * kSize;
          // With the properties at 8 and 4, the expected cells are 8 pixels wide and 16 high:
          // pixel (13, 20) reads the position (8, 16).
          out = in.Sample((px - std::fmod(px, 8.0f)) / kSize, (py - std::fmod(py, 16.0f)) / kSize);
          return true;
      } },
    { "FovyZeroIsTheInput", kGuidFovy, busyPicture, [](AeEffectInterface &) {}, fovyReference(0) },
    { "FovyBulge30", kGuidFovy, smoothPicture,
      [](AeEffectInterface &e) { setProperty(e, 1, AePropFloat, 30.0f); }, fovyReference(30) },
    { "FovyBulge60CornersTransparent", kGuidFovy, smoothPicture,
      [](AeEffectInterface &e) { setProperty(e, 1, AePropFloat, 60.0f); }, fovyReference(60) },
    { "CornerInitialIsTheInput", kGuidCorner, busyPicture, [](AeEffectInterface &) {},
      [](const AeCpuPicture &in, float u, float v, AeRgba &out) {
          // Compared directly with the input rather than through cornerReference, so the pixels
          // along the outline are checked too.
          out = in.Sample(u, v);
          return true;
      } },
    { "CornerPinnedQuad", kGuidCorner, smoothPicture,
      [](AeEffectInterface &e) {
          // Properties 1 to 4 are the corners tl, tr, bl, br, in the order cornerReference takes
          // them. The quad has no parallel sides, so this row goes through the quadratic branch of
          // inverseBilinear.
          setProperty(e, 1, AePropPoint2, Point { -0.8f, 0.9f });
          setProperty(e, 2, AePropPoint2, Point { 0.9f, 0.6f });
          setProperty(e, 3, AePropPoint2, Point { -0.6f, -0.8f });
          setProperty(e, 4, AePropPoint2, Point { 0.7f, -0.9f });
      },
      cornerReference({ -0.8f, 0.9f }, { 0.9f, 0.6f }, { -0.6f, -0.8f }, { 0.7f, -0.9f }) },
};

class AeStyliseFormula : public AeStyliseTest, public ::testing::WithParamInterface<FormulaRow>
{
};

} // namespace

TEST_P(AeStyliseFormula, MatchesItsFormula)
{
    const FormulaRow &row = GetParam();
    // The same CPU picture is uploaded for the effect and sampled by the reference, so it has to
    // outlive the comparison.
    const AeCpuPicture input = row.picture(kSize, kSize);
    const GLuint texture = Upload(input);
    auto effect = Make(row.guid);
    ASSERT_TRUE(effect);
    row.setup(*effect);
    const AeCpuPicture out = Render(*effect, texture);
    EXPECT_TRUE(pictureMatches(out, [&](int x, int y, AeRgba &want) {
        // Half a pixel is added because the references expect the coordinates of pixel centres, as
        // the GPU interpolates them.
        return row.reference(input, (x + 0.5f) / kSize, (y + 0.5f) / kSize, want);
    }));
    effect->ReleaseGL();
}

INSTANTIATE_TEST_SUITE_P(Rows, AeStyliseFormula, ::testing::ValuesIn(kFormulaRows),
                         [](const ::testing::TestParamInfo<FormulaRow> &info) {
                             // GoogleTest requires these names to be unique and free of spaces and
                             // punctuation, which limits what a row may be called.
                             return std::string(info.param.name);
                         });

TEST_F(AeStyliseTest, HalftoneDrawsNoDotsOnWhiteAndHalfCellDotsOnBlack)
{
    auto effect = Make(kGuidHalftone);
    ASSERT_TRUE(effect);
    // On white the radius is 0, and the pixel centres nearest to a cell's centre are still about
    // 0.7 pixels away, so no pixel counts as inside a dot.
    const AeCpuPicture white = Render(*effect, Upload(flatPicture(kSize, kSize, 255, 255, 255)));
    EXPECT_TRUE(pictureMatches(white, [](int, int, AeRgba &want) {
        want = { 1, 1, 1, 1 };
        return true;
    }));
    // Cells of 12 pixels: on black the dot's radius is 6, so a cell's centre is black and
    // its corner white.
    const AeCpuPicture black = Render(*effect, Upload(flatPicture(kSize, kSize, 0, 0, 0)));
    // Pixel (6, 6) lies next to the centre of the first cell, and (18, 30) next to that of the
    // cell spanning 12..24 by 24..36.
    EXPECT_EQ(black.At(6, 6)[0], 0);
    EXPECT_EQ(black.At(18, 30)[0], 0);
    // Pixel (0, 0) is 5.5 pixels from its cell's centre on both axes, about 7.8 in all and beyond
    // the radius of 6. Pixel (23, 23) is equally far from the centre at (18, 18).
    EXPECT_EQ(black.At(0, 0)[0], 255);
    EXPECT_EQ(black.At(23, 23)[0], 255);
}

TEST_F(AeStyliseTest, FxaaKeepsAFlatPictureAndSoftensAHardEdgeWithinItsRange)
{
    auto effect = Make(kGuidFxaa);
    ASSERT_TRUE(effect);
    const AeCpuPicture flat = flatPicture(kSize, kSize, 90, 140, 200);
    // Compared byte for byte without a tolerance: where there is no contrast, the filter must
    // return its input exactly.
    EXPECT_EQ(Render(*effect, Upload(flat)).rgba, flat.rgba);
    // A diagonal step from black to white.
    const AeCpuPicture step = AeCpuPicture::Make(kSize, kSize, [](int x, int y, uint8_t *p) {
        p[0] = p[1] = p[2] = x > y ? 255 : 0;
        p[3] = 255;
    });
    const AeCpuPicture out = Render(*effect, Upload(step));
    int softened = 0;
    for (int i = 1; i < kSize - 1; ++i) {
        // Column i + 1 holds the first white pixel of row i, right beside the step, so a value
        // strictly between 0 and 255 means it was blended. The loop's bounds keep both i + 1 and i
        // - 1 inside the picture.
        const uint8_t v = out.At(i + 1, i)[0];
        softened += v > 0 && v < 255;
        EXPECT_EQ(out.At(i, i - 1)[3], 255);
    }
    EXPECT_GT(softened, kSize / 2);
    // These two pixels lie 35 columns away from the step, one on each side, and must keep their
    // full white and black.
    EXPECT_EQ(out.At(40, 5)[0], 255);
    EXPECT_EQ(out.At(5, 40)[0], 0);
}

// Drawn with the rows reversed (coordinate set 0), the pin keeps the quad where its
// corners say and shows the picture upside down in it, as every filter does on that set.
TEST_F(AeStyliseTest, CornerPinWithRowsReversedKeepsTheQuadInPlace)
{
    const AeCpuPicture input = smoothPicture(kSize, kSize);
    // The input with its rows in reverse order. Drawing this the usual way has to equal drawing
    // the original on coordinate set 0.
    const AeCpuPicture flipped = AeCpuPicture::Make(kSize, kSize, [&](int x, int y, uint8_t *p) {
        std::copy(input.At(x, kSize - 1 - y), input.At(x, kSize - 1 - y) + 4, p);
    });
    auto effect = Make(kGuidCorner);
    ASSERT_TRUE(effect);
    // The corners are not symmetric from top to bottom, so a quad that was mirrored along with the
    // picture would not match.
    setProperty(*effect, 1, AePropPoint2, Point { -0.8f, 0.9f });
    setProperty(*effect, 2, AePropPoint2, Point { 0.9f, 0.6f });
    setProperty(*effect, 3, AePropPoint2, Point { -0.6f, -0.8f });
    setProperty(*effect, 4, AePropPoint2, Point { 0.7f, -0.9f });
    const AeCpuPicture reversed = Render(*effect, Upload(input), kSize, kSize, { 0, 0, 0, 0 }, 0);
    const AeCpuPicture upright = Render(*effect, Upload(flipped));
    EXPECT_TRUE(pictureMatches(reversed, [&](int x, int y, AeRgba &want) {
        // Read at the same x and y, without turning the row: only the content is reversed, through
        // the flipped input, while the quad's position must agree as it is.
        want = upright.Texel(x, y);
        return true;
    }));
}
