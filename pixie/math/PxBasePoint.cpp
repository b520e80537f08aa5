/*
 * A two-dimensional point or vector, recycled through one shared pool. Its operations fall into
 * three kinds: those that change the point in place and return it for chaining, those that write
 * to a result argument or a fresh pooled point, and those that return a number or a test. Many of
 * them call putWeak() on their point arguments after the last read, so a temporary can be passed
 * straight into an expression. Methods whose names end in Weak leave that release to the caller,
 * which lets a larger operation use the same argument several times. Some operations also share
 * three scratch points, so they must not overlap in their use of one slot.
 */
#include "pixie/math/PxBasePoint.h"

#include <cmath>
#include <numbers>

#include "pixie/math/PxMath.h"
#include "pixie/math/PxRect.h"
#include "pixie/util/LabelValuePair.h"
#include "pixie/util/PxStringUtil.h"
#include "prism/geom/Matrix.h"
#include "prism/geom/Point.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Number.h"

namespace pixie {

namespace {

constexpr double kToRad = std::numbers::pi / 180;
constexpr double kToDeg = 180 / std::numbers::pi;

// Scratch points of the line, pivot, normalising and bounce operations: made
// once, never pooled, never handed out.
PxBasePoint& scratch(int i) {
  // The slots are shared by every caller. Slot 0 serves pivotRadians(), dotProdWithNormalizing()
  // and ratioWeak(), and bounceWithFriction() uses all three, so a value left in a slot does not
  // survive a call to one of these. The index must be 0 to 2, as it is not checked.
  static PxBasePoint* points[3] = {new PxBasePoint(), new PxBasePoint(), new PxBasePoint()};
  // The initialiser of this static runs once, on the first call, so the points are pinned a single
  // time.
  static bool pinned = [] {
    for (PxBasePoint* p : points) p->pin();
    return true;
  }();
  (void)pinned;
  return *points[i];
}

}  // namespace

// Gives out the very slots used inside this class, so a caller should read its values back before
// calling a method that uses the same slot.
PxBasePoint* PxBasePoint::scratchPoint(int32_t i) { return &scratch(i); }

namespace {

// The result argument of an operation, or a fresh pooled point.
PxPoint resultOr(PxBasePoint* result) { return result ? PxPoint(result) : PxBasePoint::get(); }

// Hands back a result after releasing the argument it was read from.
template <class R>
R released(PxBasePoint* p, R result) {
  // The result is an argument, so it has been computed in full before this release runs.
  p->putWeak();
  return result;
}

}  // namespace

PxBasePoint::PxBasePoint(double x, double y) { set(x, y); }

PxPool<PxBasePoint>& PxBasePoint::pool() {
  // Allocated on first use and not deleted, so points released while the program shuts down still
  // find a live pool.
  static auto* points = new PxPool<PxBasePoint>([] { return rt::make<PxBasePoint>(); });
  return *points;
}

// A recycled point still carries its old coordinates, so both are overwritten here. Clearing
// _inPool is what makes a later put() work, since put() ignores a point that is marked as pooled.
PxPoint PxBasePoint::get(double x, double y) {
  rt::Ref<PxBasePoint> p = pool().get();
  p->set(x, y);
  p->_inPool = false;
  return PxPoint(std::move(p));
}

// The mark lasts until put() clears it, so a recycled point does not come back from get() as weak.
PxPoint PxBasePoint::weak(double x, double y) {
  PxPoint p = get(x, y);
  p->_weak = true;
  return p;
}

PxBasePoint* PxBasePoint::set(double nx, double ny) {
  set_x(nx);
  set_y(ny);
  return this;
}

// A second put() in a row does nothing. Otherwise the pool would hold the same point twice and
// could hand it to two users at once.
void PxBasePoint::put() {
  // A point held inside its owner never joins the pool: it is not the pool's to hand out.
  if (_inPool || isEmbedded()) return;
  _inPool = true;
  _weak = false;
  pool().putUnsafe(rt::Ref<PxBasePoint>(this));
}

// Each axis is compared on its own and a difference of exactly EPSILON still counts as equal. A
// NaN coordinate makes the result false, even against itself.
bool PxBasePoint::equals(PxBasePoint* p) {
  pxNeed(p);
  bool same = std::abs(x - p->x) <= EPSILON && std::abs(y - p->y) <= EPSILON;
  p->putWeak();
  return same;
}

std::string PxBasePoint::toString() const {
  return PxStringUtil::getDebugString({LabelValuePair::weak("x", rt::Value(x)), LabelValuePair::weak("y", rt::Value(y))});
}

// Properties.

double PxBasePoint::get_length() const { return std::sqrt(x * x + y * y); }

// Keeps the direction and changes the length: (3, 4) set to 10 becomes about (6, 8). A negative
// length turns the vector round.
double PxBasePoint::set_length(double v) {
  if (!isZero()) {
    double a = std::atan2(y, x);
    setXY(std::cos(a) * v, std::sin(a) * v);
  }
  // The assigned value is returned even when a zero vector, which has no direction to stretch
  // along, was left unchanged.
  return v;
}

double PxBasePoint::get_radians() const { return std::atan2(y, x); }

double PxBasePoint::set_radians(double r) {
  // The length has to be read first, because set_x() already changes what get_length() would
  // return.
  double len = get_length();
  set_x(std::cos(r) * len);
  set_y(std::sin(r) * len);
  return r;
}

double PxBasePoint::get_degrees() const { return get_radians() * kToDeg; }
double PxBasePoint::set_degrees(double d) {
  set_radians(d * kToRad);
  return d;
}

// The x part of the unit vector: (3, 4) gives 0.6 here and 0.8 from get_dy(). The zero test avoids
// a division by zero.
double PxBasePoint::get_dx() const { return isZero() ? 0 : x / get_length(); }
double PxBasePoint::get_dy() const { return isZero() ? 0 : y / get_length(); }

// Changes in place.

PxBasePoint* PxBasePoint::add(double dx, double dy) {
  setXY(x + dx, y + dy);
  return this;
}
PxBasePoint* PxBasePoint::addPoint(PxBasePoint* p) {
  pxNeed(p);
  setXY(x + p->x, y + p->y);
  p->putWeak();
  return this;
}
PxBasePoint* PxBasePoint::subtract(double dx, double dy) {
  setXY(x - dx, y - dy);
  return this;
}
PxBasePoint* PxBasePoint::subtractPoint(PxBasePoint* p) {
  pxNeed(p);
  setXY(x - p->x, y - p->y);
  p->putWeak();
  return this;
}
// One factor scales both axes, two scale them separately: (3, 4) becomes (6, 8) with 2, and (6, 4)
// with 2 and 1.
PxBasePoint* PxBasePoint::scale(double kx, std::optional<double> ky) {
  double k2 = ky.value_or(kx);
  setXY(x * kx, y * k2);
  return this;
}
PxBasePoint* PxBasePoint::scalePoint(PxBasePoint* p) {
  pxNeed(p);
  setXY(x * p->x, y * p->y);
  p->putWeak();
  return this;
}
PxBasePoint* PxBasePoint::copyFrom(PxBasePoint* p) {
  pxNeed(p);
  double px = p->x, py = p->y;
  setXY(px, py);
  p->putWeak();
  return this;
}
PxBasePoint* PxBasePoint::copyFromFlash(prism::Point* q) {
  pxNeed(q);
  return set(q->x, q->y);
}
PxBasePoint* PxBasePoint::transform(prism::Matrix* m) {
  pxNeed(m);
  // Both results need the old x and y, so they are computed before either is stored. The
  // translation tx, ty is included, so this treats the point as a position and not as a pure
  // direction.
  double nx = m->a * x + m->c * y + m->tx, ny = m->b * x + m->d * y + m->ty;
  setXY(nx, ny);
  return this;
}
PxBasePoint* PxBasePoint::negate() {
  setXY(x * -1, y * -1);
  return this;
}
PxBasePoint* PxBasePoint::zero() {
  set_y(0);
  set_x(0);
  return this;
}
PxBasePoint* PxBasePoint::floor() {
  setXY(pxFloorInt(x), pxFloorInt(y));
  return this;
}
PxBasePoint* PxBasePoint::ceil() {
  setXY(pxCeilInt(x), pxCeilInt(y));
  return this;
}
PxBasePoint* PxBasePoint::round() {
  setXY(pxRoundInt(x), pxRoundInt(y));
  return this;
}
PxBasePoint* PxBasePoint::normalize() {
  // A vector this short has no usable direction and stays as it is, which also keeps the division
  // below away from zero.
  if (isZero()) return this;
  return scale(1 / get_length());
}
// Shortens but does not lengthen: (3, 4) has length 5, so a maximum of 2 gives about (1.2, 1.6)
// and a maximum of 9 leaves the length at 5.
PxBasePoint* PxBasePoint::truncate(double max) {
  set_length(std::min(max, get_length()));
  return this;
}
PxBasePoint* PxBasePoint::rotateByRadians(double r) { return rotateWithTrig(std::sin(r), std::cos(r)); }
PxBasePoint* PxBasePoint::rotateByDegrees(double d) { return rotateByRadians(d * kToRad); }
// Takes a ready sine and cosine, so a caller that turns many points by one angle can compute them
// once. With s 1 and c 0, (1, 0) becomes (0, 1).
PxBasePoint* PxBasePoint::rotateWithTrig(double s, double c) {
  // The second formula needs the old x, which the first one overwrites.
  double x0 = x;
  set_x(x0 * c - s * y);
  set_y(c * y + x0 * s);
  return this;
}

// Turns the offset from the pivot into a length and an angle, adds r, and converts back. Turning
// (2, 0) about (1, 0) by a quarter turn gives about (1, 1).
PxBasePoint* PxBasePoint::pivotRadians(PxBasePoint* pivot, double r) {
  pxNeed(pivot);
  PxBasePoint& p1 = scratch(0);
  p1.x = x - pivot->x;
  p1.y = y - pivot->y;
  double len = p1.get_length(), a = std::atan2(p1.y, p1.x) + r;
  double nx = pivot->x + std::cos(a) * len, ny = pivot->y + std::sin(a) * len;
  setXY(nx, ny);
  pivot->putWeak();
  return this;
}
PxBasePoint* PxBasePoint::pivotDegrees(PxBasePoint* pivot, double d) { return pivotRadians(pivot, d * kToRad); }

PxBasePoint* PxBasePoint::setPolarRadians(double length, double r) {
  setXY(std::cos(r) * length, std::sin(r) * length);
  return this;
}
PxBasePoint* PxBasePoint::setPolarDegrees(double length, double d) { return setPolarRadians(length, d * kToRad); }

// Expects n to have length 1. With velocity (3, 4), normal (0, -1) and coefficient 1, the dot
// product is -4 and d is -8, which gives (3, -4), a full reflection. With coefficient 0, d is -4
// and the result is (3, 0): only the movement along the surface is left.
PxBasePoint* PxBasePoint::bounce(PxBasePoint* n, double bounceCoeff) {
  pxNeed(n);
  double d = (1 + bounceCoeff) * (x * n->x + y * n->y);
  setXY(x - d * n->x, y - d * n->y);
  n->putWeak();
  return this;
}

// Splits the vector into a part along the surface, t, and a part along the unit normal, m, then
// scales each by its own factor. For (3, 4) and normal (0, -1), t is (3, 0) and m is (0, 4), so a
// bounce of 0.5 and a friction of 0.8 give (2.4, -2). Friction is the share of speed kept: 1 keeps
// it all and 0 removes it.
PxBasePoint* PxBasePoint::bounceWithFriction(PxBasePoint* n, double bounceCoeff, double friction) {
  pxNeed(n);
  PxBasePoint &t = scratch(0), &m = scratch(1), &right = scratch(2);
  right.x = -n->y;
  right.y = n->x;
  // The Weak form writes straight into the scratch point and does not release n, which the next
  // projection and the final release still need.
  projectToNormalizedWeak(&right, &t);
  projectToNormalizedWeak(n, &m);
  double nx = t.x * friction + (-m.x) * bounceCoeff, ny = t.y * friction + (-m.y) * bounceCoeff;
  setXY(nx, ny);
  n->putWeak();
  return this;
}

// New points.

PxPoint PxBasePoint::clone(PxBasePoint* result) {
  // An existing result point is reused and returned, so passing one avoids taking another from the
  // pool.
  PxPoint r = resultOr(result);
  r->setXY(x, y);
  return r;
}
PxPoint PxBasePoint::copyTo(PxBasePoint* p) {
  PxPoint r = resultOr(p);
  r->set_x(x);
  r->set_y(y);
  return r;
}
PxPoint PxBasePoint::addNew(PxBasePoint* p) {
  pxNeed(p);
  PxPoint r = get(x + p->x, y + p->y);
  p->putWeak();
  return r;
}
PxPoint PxBasePoint::subtractNew(PxBasePoint* p) {
  pxNeed(p);
  PxPoint r = get(x - p->x, y - p->y);
  p->putWeak();
  return r;
}
PxPoint PxBasePoint::scaleNew(double k) { return get(x * k, y * k); }
PxPoint PxBasePoint::negateNew() { return get(x * -1, y * -1); }
// A quarter turn without trigonometry: (3, 4) gives (4, -3), and rightNormal() gives (-4, 3).
PxPoint PxBasePoint::leftNormal(PxBasePoint* result) {
  PxPoint r = resultOr(result);
  // Computed into locals first, so the result may be this same point.
  double nx = y, ny = -x;
  r->setXY(nx, ny);
  return r;
}
PxPoint PxBasePoint::rightNormal(PxBasePoint* result) {
  PxPoint r = resultOr(result);
  double nx = -y, ny = x;
  r->setXY(nx, ny);
  return r;
}
// Here v may have any length except zero, because the division by its squared length cancels it.
// Projecting (3, 4) on (2, 0) gives dp 6 and l 4, hence (3, 0). A zero v divides zero by zero and
// gives NaN.
PxPoint PxBasePoint::projectTo(PxBasePoint* v, PxBasePoint* proj) {
  pxNeed(v);
  double dp = x * v->x + y * v->y, l = v->x * v->x + v->y * v->y;
  double nx = dp * v->x / l, ny = dp * v->y / l;
  PxPoint r = resultOr(proj);
  r->setXY(nx, ny);
  v->putWeak();
  return r;
}
PxPoint PxBasePoint::projectToNormalized(PxBasePoint* v, PxBasePoint* proj) {
  return released(v, projectToNormalizedWeak(v, proj));
}
// Leaves out the division that projectTo() makes, so v must already have length 1. With (2, 0) as
// v, (3, 4) would give (12, 0) instead of (3, 0).
PxPoint PxBasePoint::projectToNormalizedWeak(PxBasePoint* v, PxBasePoint* proj) {
  pxNeed(v);
  double dp = x * v->x + y * v->y;
  double nx = dp * v->x, ny = dp * v->y;
  PxPoint r = resultOr(proj);
  r->setXY(nx, ny);
  return r;
}

// This vector is the direction of a line through a, and v the direction of a line through b. Both
// lines run on without end, so the crossing may lie outside the stretch the vectors cover.
// Parallel lines or a zero direction give (NaN, NaN).
PxPoint PxBasePoint::findIntersection(PxBasePoint* a, PxBasePoint* b, PxBasePoint* v, PxBasePoint* intersection) {
  // The Weak form keeps a, b and v unreleased, because a is read again below.
  double t = ratioWeak(a, b, v);
  PxPoint r = resultOr(intersection);
  if (std::isnan(t))
    r->setXY(NAN, NAN);
  else
    r->setXY(a->x + t * x, a->y + t * y);
  a->putWeak();
  b->putWeak();
  v->putWeak();
  return r;
}

// Like findIntersection(), but the crossing must lie within both segments, a to a plus this vector
// and b to b plus v. The start of each segment is excluded and its end included.
PxPoint PxBasePoint::findIntersectionInBounds(PxBasePoint* a, PxBasePoint* b, PxBasePoint* v,
                                              PxBasePoint* intersection) {
  PxPoint r = resultOr(intersection);
  double t1 = ratioWeak(a, b, v);
  // The same question with the roles swapped gives the position along v. Both calls write scratch
  // slot 0, which is fine as t1 is already a plain number. For this (10, 0), a (0, 0), b (4, -5)
  // and v (0, 10), t1 is 0.4 and t2 is 0.5, so the result is (4, 0).
  double t2 = v->ratioWeak(b, a, this);
  if (!std::isnan(t1) && !std::isnan(t2) && t1 > 0 && t1 <= 1 && t2 > 0 && t2 <= 1)
    r->setXY(a->x + t1 * x, a->y + t1 * y);
  else
    r->setXY(NAN, NAN);
  a->putWeak();
  b->putWeak();
  v->putWeak();
  return r;
}

// Exchange with the renderer's point.

rt::Ref<prism::Point> PxBasePoint::copyToFlash(prism::Point* q) {
  // Without a target a new renderer point is made; it does not come from this class's pool.
  rt::Ref<prism::Point> r = q ? rt::Ref<prism::Point>(q) : rt::make<prism::Point>(0, 0);
  r->x = x;
  r->y = y;
  return r;
}
prism::Point* PxBasePoint::addToFlash(prism::Point* q) {
  pxNeed(q);
  q->x += x;
  q->y += y;
  return q;
}
prism::Point* PxBasePoint::subtractFromFlash(prism::Point* q) {
  pxNeed(q);
  q->x -= x;
  q->y -= y;
  return q;
}

// Numbers.

double PxBasePoint::distanceTo(PxBasePoint* p) { return std::sqrt(distSquared(p)); }
// Releases p itself, so distanceTo() only has to take the root. For comparing distances the square
// is enough and saves that root.
double PxBasePoint::distSquared(PxBasePoint* p) {
  pxNeed(p);
  double dx = x - p->x, dy = y - p->y;
  p->putWeak();
  return dx * dx + dy * dy;
}
double PxBasePoint::dotProduct(PxBasePoint* p) { return released(p, dotProductWeak(p)); }
double PxBasePoint::dotProductWeak(PxBasePoint* p) {
  pxNeed(p);
  return x * p->x + y * p->y;
}
// Gives the signed length of this vector's projection on p: (3, 4) against (0, 5) gives 4. The
// normalising happens on a scratch copy, so p keeps its length.
double PxBasePoint::dotProdWithNormalizing(PxBasePoint* p) {
  pxNeed(p);
  PxBasePoint& n = scratch(0);
  n.x = p->x;
  n.y = p->y;
  n.normalize();
  p->putWeak();
  return x * n.x + y * n.y;
}
double PxBasePoint::crossProductLength(PxBasePoint* p) { return released(p, crossProductLengthWeak(p)); }
// Positive when p lies clockwise from this vector on a screen whose y runs down: (1, 0) and (0, 1)
// give 1. perpProductWeak() gives the same size with the opposite sign.
double PxBasePoint::crossProductLengthWeak(PxBasePoint* p) {
  pxNeed(p);
  return x * p->y - y * p->x;
}
double PxBasePoint::perpProduct(PxBasePoint* p) { return released(p, perpProductWeak(p)); }
double PxBasePoint::perpProductWeak(PxBasePoint* p) {
  pxNeed(p);
  return y * p->x - x * p->y;
}

double PxBasePoint::ratio(PxBasePoint* a, PxBasePoint* b, PxBasePoint* v) {
  double t = ratioWeak(a, b, v);
  a->putWeak();
  b->putWeak();
  v->putWeak();
  return t;
}

// Returns how far along this vector, starting at a, the line through b with direction v is met: 0
// is at a and 1 at the far end. Other values mean the crossing lies outside that stretch, and NaN
// means there is no single crossing.
double PxBasePoint::ratioWeak(PxBasePoint* a, PxBasePoint* b, PxBasePoint* v) {
  pxNeed(a);
  pxNeed(b);
  pxNeed(v);
  // This is the size of the divisor used below, so nearly parallel vectors stop here and do not
  // produce a huge or infinite ratio.
  if (std::abs(y * v->x - x * v->y) < EPSILON_SQUARED) return NAN;
  if (x * x + y * y < EPSILON_SQUARED || v->x * v->x + v->y * v->y < EPSILON_SQUARED) return NAN;
  PxBasePoint& d = scratch(0);
  d.x = b->x - a->x;
  d.y = b->y - a->y;
  // With this (10, 0), a (0, 0), b (4, -5) and v (0, 10), d is (4, -5), the products are -40 and
  // -100, and the ratio is 0.4.
  return d.perpProductWeak(v) / perpProductWeak(v);
}

// Treats both points as positions and gives the direction from this one to p. radiansFrom() gives
// the opposite direction.
double PxBasePoint::radiansTo(PxBasePoint* p) {
  pxNeed(p);
  return std::atan2(p->y - y, p->x - x);
}
double PxBasePoint::radiansFrom(PxBasePoint* p) {
  pxNeed(p);
  return std::atan2(y - p->y, x - p->x);
}
double PxBasePoint::degreesTo(PxBasePoint* p) { return radiansTo(p) * kToDeg; }
double PxBasePoint::degreesFrom(PxBasePoint* p) { return radiansFrom(p) * kToDeg; }

// Treats both points as vectors from the origin and gives the unsigned angle between them, from 0
// to pi. The order of the two does not matter, and a zero vector gives NaN.
double PxBasePoint::radiansBetween(PxBasePoint* p) {
  pxNeed(p);
  double r = std::acos((x * p->x + y * p->y) / (get_length() * p->get_length()));
  p->putWeak();
  return r;
}
double PxBasePoint::degreesBetween(PxBasePoint* p) { return radiansBetween(p) * kToDeg; }

// Gives degrees with 0 pointing up, 90 right, 180 down and -90 left, unlike the arc tangent
// methods, where 0 points right.
double PxBasePoint::angleBetween(PxBasePoint* p) {
  pxNeed(p);
  double dx = p->x - x, dy = p->y - y;
  p->putWeak();
  // Equal positions would make the divisor below zero.
  if (dx == 0 && dy == 0) return 0;
  // Linear steps between the eight compass directions instead of an arc tangent.
  const double c1 = std::numbers::pi * 0.25, c2 = 3 * c1, ay = std::abs(dy);
  // Exact at the eight compass directions and approximate between them: dx 1 and dy 2 give 60,
  // where an arc tangent gives about 63.4.
  double a = dx >= 0 ? c1 - c1 * ((dx - ay) / (dx + ay)) : c2 - c1 * ((dx + ay) / (ay - dx));
  a = (dy < 0 ? -a : a) * kToDeg;
  // Moves zero from right to up while staying within -180 to 180: left arrives as 180 and leaves
  // as -90, down arrives as 90 and leaves as 180.
  return a > 90 ? a - 270 : a + 90;
}

// Tells on which side of the line through a and b this point lies, and 0 means exactly on it, with
// no tolerance. From (0, 0), a (1, 0) and b (0, 1) give 1, and swapping a and b gives -1.
int32_t PxBasePoint::sign(PxBasePoint* a, PxBasePoint* b) {
  pxNeed(a);
  pxNeed(b);
  double s = (a->x - x) * (b->y - y) - (a->y - y) * (b->x - x);
  a->putWeak();
  b->putWeak();
  if (s == 0) return 0;
  return s > 0 ? 1 : s < 0 ? -1 : 0;  // a NaN determinant gives 0
}

// Tests.

bool PxBasePoint::isZero() const { return std::abs(x) < EPSILON && std::abs(y) < EPSILON; }
bool PxBasePoint::isValid() const { return std::isfinite(x) && std::isfinite(y); }
// Compares the squared length with 1, which needs no root.
bool PxBasePoint::isNormalized() const { return std::abs(x * x + y * y - 1) < EPSILON_SQUARED; }
bool PxBasePoint::isParallel(PxBasePoint* p) { return released(p, isParallelWeak(p)); }
// A zero vector counts as parallel to any finite vector, and by the test in isPerpendicular() as
// perpendicular to it too.
bool PxBasePoint::isParallelWeak(PxBasePoint* p) {
  pxNeed(p);
  return std::abs(x * p->y - y * p->x) < EPSILON_SQUARED;
}
bool PxBasePoint::isPerpendicular(PxBasePoint* p) {
  pxNeed(p);
  bool r = std::abs(x * p->x + y * p->y) < EPSILON_SQUARED;
  p->putWeak();
  return r;
}
bool PxBasePoint::inCoords(double rx, double ry, double width, double height) const {
  return PxMath::pointInCoordinates(x, y, rx, ry, width, height);
}
bool PxBasePoint::inRect(PxRect* rect) const { return PxMath::pointInPxRect(x, y, rect); }

// Operator forms.

PxPoint PxBasePoint::plusOp(PxBasePoint* a, PxBasePoint* b) {
  pxNeed(a);
  pxNeed(b);
  PxPoint r = get(a->x + b->x, a->y + b->y);
  a->putWeak();
  b->putWeak();
  return r;
}
PxPoint PxBasePoint::minusOp(PxBasePoint* a, PxBasePoint* b) {
  pxNeed(a);
  pxNeed(b);
  PxPoint r = get(a->x - b->x, a->y - b->y);
  a->putWeak();
  b->putWeak();
  return r;
}
PxPoint PxBasePoint::scaleOp(PxBasePoint* a, double k) {
  pxNeed(a);
  PxPoint r = get(a->x * k, a->y * k);
  a->putWeak();
  return r;
}
// Dividing by zero raises no error: the coordinates become infinite, or NaN where they were zero.
PxPoint PxBasePoint::divideOp(PxBasePoint* a, double k) {
  pxNeed(a);
  PxPoint r = get(a->x / k, a->y / k);
  a->putWeak();
  return r;
}
// Here a is changed and returned, so it stays with the caller and only b is released.
PxBasePoint* PxBasePoint::plusEqualOp(PxBasePoint* a, PxBasePoint* b) {
  pxNeed(a);
  pxNeed(b);
  a->setXY(a->x + b->x, a->y + b->y);
  b->putWeak();
  return a;
}
PxBasePoint* PxBasePoint::minusEqualOp(PxBasePoint* a, PxBasePoint* b) {
  pxNeed(a);
  pxNeed(b);
  a->setXY(a->x - b->x, a->y - b->y);
  b->putWeak();
  return a;
}
PxBasePoint* PxBasePoint::scaleEqualOp(PxBasePoint* a, double k) { return pxNeed(a)->scale(k); }
// The renderer's point q has no part in this pool, so only a is released.
PxPoint PxBasePoint::plusFlashOp(PxBasePoint* a, prism::Point* q) {
  pxNeed(a);
  pxNeed(q);
  PxPoint r = get(a->x + q->x, a->y + q->y);
  a->putWeak();
  return r;
}
PxPoint PxBasePoint::minusFlashOp(PxBasePoint* a, prism::Point* q) {
  pxNeed(a);
  pxNeed(q);
  PxPoint r = get(a->x - q->x, a->y - q->y);
  a->putWeak();
  return r;
}
// The operands are the other way round from minusFlashOp(): b is taken away from q.
PxPoint PxBasePoint::minusFlashOp2(prism::Point* q, PxBasePoint* b) {
  pxNeed(q);
  pxNeed(b);
  PxPoint r = get(q->x - b->x, q->y - b->y);
  b->putWeak();
  return r;
}
PxBasePoint* PxBasePoint::plusEqualFlashOp(PxBasePoint* a, prism::Point* q) {
  pxNeed(a);
  pxNeed(q);
  a->setXY(a->x + q->x, a->y + q->y);
  return a;
}
PxBasePoint* PxBasePoint::minusEqualFlashOp(PxBasePoint* a, prism::Point* q) {
  pxNeed(a);
  pxNeed(q);
  a->setXY(a->x - q->x, a->y - q->y);
  return a;
}

}  // namespace pixie

namespace pixie {

RT_REFLECT(PxBasePoint, "pixie.math.PxBasePoint") {
  using rt::Value;
  using P = PxBasePoint;
  // Defaults fill the last parameters. A script that gives bounceWithFriction() only a normal gets
  // a bounce of 1 and a friction of 0, which drops the movement along the surface.
  const Value z(0.0), none;
  c.property("x", &P::x, &P::get_x, &P::set_x)
      .property("y", &P::y, &P::get_y, &P::set_y)
      .field("_weak", &P::_weak)
      .field("_inPool", &P::_inPool)
      .property("length", &P::get_length, &P::set_length)
      .readonly("lengthSquared", &P::get_lengthSquared)
      .property("radians", &P::get_radians, &P::set_radians)
      .property("degrees", &P::get_degrees, &P::set_degrees)
      .readonly("dx", &P::get_dx)
      .readonly("dy", &P::get_dy)
      .readonly("rx", &P::get_rx)
      .readonly("ry", &P::get_ry)
      .readonly("lx", &P::get_lx)
      .readonly("ly", &P::get_ly)
      .method("set", &P::set, {z, z})
      .method("put", &P::put)
      .method("putWeak", &P::putWeak)
      .method("destroy", &P::destroy)
      .method("equals", &P::equals)
      .method("toString", &P::toString)
      .method("add", &P::add, {z, z})
      .method("addPoint", &P::addPoint)
      .method("subtract", &P::subtract, {z, z})
      .method("subtractPoint", &P::subtractPoint)
      .method("scale", &P::scale, {z, none})
      .method("scalePoint", &P::scalePoint)
      .method("copyFrom", &P::copyFrom)
      .method("copyFromFlash", &P::copyFromFlash)
      .method("transform", &P::transform)
      .method("copyToFlash", &P::copyToFlash, {none})
      .method("addToFlash", &P::addToFlash)
      .method("subtractFromFlash", &P::subtractFromFlash)
      .method("negate", &P::negate)
      .method("zero", &P::zero)
      .method("floor", &P::floor)
      .method("ceil", &P::ceil)
      .method("round", &P::round)
      .method("normalize", &P::normalize)
      .method("truncate", &P::truncate, {z})
      .method("rotateByRadians", &P::rotateByRadians, {z})
      .method("rotateByDegrees", &P::rotateByDegrees, {z})
      .method("rotateWithTrig", &P::rotateWithTrig, {z, z})
      .method("pivotRadians", &P::pivotRadians, {z})
      .method("pivotDegrees", &P::pivotDegrees, {z})
      .method("rotate", &P::rotate, {z})
      .method("setPolarRadians", &P::setPolarRadians, {z, z})
      .method("setPolarDegrees", &P::setPolarDegrees, {z, z})
      .method("bounce", &P::bounce, {Value(1.0)})
      .method("bounceWithFriction", &P::bounceWithFriction, {Value(1.0), z})
      .method("clone", &P::clone, {none})
      .method("copyTo", &P::copyTo, {none})
      .method("addNew", &P::addNew)
      .method("subtractNew", &P::subtractNew)
      .method("scaleNew", &P::scaleNew, {z})
      .method("negateNew", &P::negateNew)
      .method("leftNormal", &P::leftNormal, {none})
      .method("rightNormal", &P::rightNormal, {none})
      .method("projectTo", &P::projectTo, {none})
      .method("projectToNormalized", &P::projectToNormalized, {none})
      .method("projectToNormalizedWeak", &P::projectToNormalizedWeak, {none})
      .method("findIntersection", &P::findIntersection, {none})
      .method("findIntersectionInBounds", &P::findIntersectionInBounds, {none})
      .method("distanceTo", &P::distanceTo)
      .method("dist", &P::dist)
      .method("distSquared", &P::distSquared)
      .method("dotProduct", &P::dotProduct)
      .method("dot", &P::dot)
      .method("dotProductWeak", &P::dotProductWeak)
      .method("dotProdWithNormalizing", &P::dotProdWithNormalizing)
      .method("crossProductLength", &P::crossProductLength)
      .method("crossProductLengthWeak", &P::crossProductLengthWeak)
      .method("perpProduct", &P::perpProduct)
      .method("perpProductWeak", &P::perpProductWeak)
      .method("ratio", &P::ratio)
      .method("ratioWeak", &P::ratioWeak)
      .method("radiansTo", &P::radiansTo)
      .method("radiansFrom", &P::radiansFrom)
      .method("degreesTo", &P::degreesTo)
      .method("degreesFrom", &P::degreesFrom)
      .method("radiansBetween", &P::radiansBetween)
      .method("degreesBetween", &P::degreesBetween)
      .method("angleBetween", &P::angleBetween)
      .method("sign", &P::sign)
      .method("isZero", &P::isZero)
      .method("isValid", &P::isValid)
      .method("isNormalized", &P::isNormalized)
      .method("isParallel", &P::isParallel)
      .method("isParallelWeak", &P::isParallelWeak)
      .method("isPerpendicular", &P::isPerpendicular)
      .method("inCoords", &P::inCoords, {z, z, z, z})
      .method("inRect", &P::inRect)
      .constructor<double, double>({z, z});
  PxPoint::bindStatics(c);
}

}  // namespace pixie
