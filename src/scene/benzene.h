// The ball-and-stick benzene model, drawn in the current model-view frame: six carbons on a
// hexagon in the plane z = 0, carbon 0 on +x, each with its hydrogen pointing away from the centre.
#pragma once

// The look of one ring bond. The values matter: the ring takes the style of unit i from i & 1.
enum BondStyle {
  BOND_SINGLE = 0,  // one thin cylinder on the bond line
  BOND_DOUBLE = 1,  // two thin cylinders, one on either side of the bond line in the ring plane
  BOND_THICK = 2,   // one thick cylinder on the bond line
};

void drawBenzene();
// One carbon at (2, 0, 0), its ring bond of the given style to (1, sqrt 3, 0), its C-H bond and
// its hydrogen at (3.2, 0, 0). A style outside the enumeration draws no ring bond.
void drawCarbonUnit(int style);
// An open tube centred on the current origin, lying along y from +length/2 to -length/2.
void drawBondCylinder(double length, double radius, int slices, int stacks);
