#include "scene/benzene.h"

#include "app/view_state.h"
#include "gl_headers.h"

namespace {

// ---- Dimensions, in model units -------------------------------------------------------------

constexpr int carbonCount = 6;
constexpr float unitTurn = 360.0f / carbonCount;  // 60 degrees between neighbouring carbons

// The side of a regular hexagon equals its circumradius, so the carbon-carbon bond length is
// also each carbon's distance from the ring centre.
constexpr double carbonDistance = 2.0;
constexpr double ringBondLength = carbonDistance;
constexpr double carbonHydrogenLength = 1.2;

constexpr double carbonRadius = 0.5;
constexpr double hydrogenRadius = 0.25;
constexpr double thinBondRadius = 0.05;   // single bonds, each strand of a double, C-H bonds
constexpr double thickBondRadius = 0.15;  // the uniform ring bond
constexpr float doubleBondOffset = 0.1f;  // each strand's axis from the bond line: 0.2 apart

constexpr int sphereSlices = 36;
constexpr int sphereStacks = 36;
constexpr int cylinderSlices = 20;
constexpr int cylinderStacks = 20;

// From a carbon at (2, 0, 0), the next one lies at 120 degrees from +x: a 30-degree turn about z
// brings y onto that direction, and half a bond along it reaches the bond's midpoint.
constexpr float ringBondTurn = 30.0f;
constexpr float halfRingBond = static_cast<float>(ringBondLength / 2.0);
// A quarter turn about z lays the cylinder's y axis along the unit's x axis, the C-H bond line.
constexpr float carbonHydrogenTurn = 90.0f;
constexpr float halfCarbonHydrogen = static_cast<float>(carbonHydrogenLength / 2.0);
// gluCylinder builds along its own z; a quarter turn about x carries that onto the caller's -y.
constexpr float cylinderTurn = 90.0f;

}  // namespace

void drawBondCylinder(double length, double radius, int slices, int stacks) {
  glPushMatrix();
  glRotatef(cylinderTurn, 1.0f, 0.0f, 0.0f);
  // In the caller's frame this puts the tube's start at y = +length/2, centring it on the origin.
  glTranslatef(0.0f, 0.0f, static_cast<float>(-length / 2.0));
  GLUquadric* quadric = gluNewQuadric();
  // Without a quadric there is nothing to draw with: the bond is left out of this frame.
  if (quadric != nullptr) {
    gluQuadricDrawStyle(quadric, GLU_FILL);
    gluCylinder(quadric, radius, radius, length, slices, stacks);
    gluDeleteQuadric(quadric);
  }
  glPopMatrix();
}

void drawCarbonUnit(int style) {
  glPushMatrix();
  glTranslatef(static_cast<float>(carbonDistance), 0.0f, 0.0f);
  glutSolidSphere(carbonRadius, sphereSlices, sphereStacks);

  // Ring bond, in a sub-frame whose y runs along the bond and whose x points away from the centre.
  glPushMatrix();
  glRotatef(ringBondTurn, 0.0f, 0.0f, 1.0f);
  glTranslatef(0.0f, halfRingBond, 0.0f);
  switch (style) {
    case BOND_SINGLE:
      drawBondCylinder(ringBondLength, thinBondRadius, cylinderSlices, cylinderStacks);
      break;
    case BOND_DOUBLE:
      // Outer strand first, then across the bond line to the inner one.
      glTranslatef(doubleBondOffset, 0.0f, 0.0f);
      drawBondCylinder(ringBondLength, thinBondRadius, cylinderSlices, cylinderStacks);
      glTranslatef(-2.0f * doubleBondOffset, 0.0f, 0.0f);
      drawBondCylinder(ringBondLength, thinBondRadius, cylinderSlices, cylinderStacks);
      break;
    case BOND_THICK:
      drawBondCylinder(ringBondLength, thickBondRadius, cylinderSlices, cylinderStacks);
      break;
    default:
      break;
  }
  glPopMatrix();

  // C-H bond, centred halfway between the carbon and the hydrogen.
  glTranslatef(halfCarbonHydrogen, 0.0f, 0.0f);
  glPushMatrix();
  glRotatef(carbonHydrogenTurn, 0.0f, 0.0f, 1.0f);
  drawBondCylinder(carbonHydrogenLength, thinBondRadius, cylinderSlices, cylinderStacks);
  glPopMatrix();

  glTranslatef(halfCarbonHydrogen, 0.0f, 0.0f);
  glutSolidSphere(hydrogenRadius, sphereSlices, sphereStacks);
  glPopMatrix();
}

void drawBenzene() {
  glPushMatrix();
  for (int i = 0; i < carbonCount; ++i) {
    glPushMatrix();
    glRotatef(static_cast<float>(i) * unitTurn, 0.0f, 0.0f, 1.0f);
    drawCarbonUnit(ringBondStyle(i));
    glPopMatrix();
  }
  glPopMatrix();
}

int ringBondStyle(int unit) { return viewState.alternateBonds ? (unit & 1) : BOND_THICK; }

namespace {

// How many cylinders drawCarbonUnit draws for a ring bond of `style`.
int ringBondCylinders(int style) {
  switch (style) {
    case BOND_SINGLE:
    case BOND_THICK:
      return 1;
    case BOND_DOUBLE:
      return 2;
    default:
      return 0;
  }
}

}  // namespace

bool modelPart(int place, ModelPart& part) {
  int first = 0;  // the unit's first part
  for (int unit = 0; unit < carbonCount && place >= first; ++unit) {
    const int style = ringBondStyle(unit);
    const int strands = ringBondCylinders(style);
    const int inUnit = place - first;
    part = {ModelPartKind::carbon, unit, style, 0};
    if (inUnit == 0) {
      return true;
    }
    if (inUnit <= strands) {
      part.kind = ModelPartKind::ringBond;
      part.strand = inUnit - 1;
      return true;
    }
    if (inUnit == strands + 1) {
      part.kind = ModelPartKind::carbonHydrogenBond;
      return true;
    }
    if (inUnit == strands + 2) {
      part.kind = ModelPartKind::hydrogen;
      return true;
    }
    first += strands + 3;
  }
  return false;
}
