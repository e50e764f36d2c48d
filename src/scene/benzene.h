// The ball-and-stick benzene model, drawn in the current model-view frame: six carbons on a
// hexagon in the plane z = 0, carbon 0 on +x, each with its hydrogen pointing away from the centre.
#pragma once

#include <cstddef>
#include <cstdio>

// The look of one ring bond. The values matter: the ring takes the style of unit i from i & 1.
enum BondStyle {
  BOND_SINGLE = 0,  // one thin cylinder on the bond line
  BOND_DOUBLE = 1,  // two thin cylinders, one on either side of the bond line in the ring plane
  BOND_THICK = 2,   // one thick cylinder on the bond line
};

void drawBenzene();
// The style that drawBenzene gives carbon unit `unit`'s ring bond under the view state: thick,
// or with alternating bonds even units single and odd units double, so that every carbon has one
// double bond.
int ringBondStyle(int unit);

// The model's shapes, each sphere and cylinder in the order drawBenzene draws them: unit by unit
// from carbon 0, its carbon, its ring bond's cylinders (a double bond's outer strand, then its
// inner one), its C-H bond and its hydrogen. For whoever names what the model drew.
enum class ModelPartKind { carbon, ringBond, carbonHydrogenBond, hydrogen };
struct ModelPart {
  ModelPartKind kind;
  int unit;    // the carbon unit, 0 to 5
  int style;   // a ring bond's BondStyle
  int strand;  // a ring bond's cylinder: 0, or 1 for a double bond's inner strand
};
// The part drawn `place`-th (from 0) under the view state; false past the model's last.
bool modelPart(int place, ModelPart& part);
// Its name, in French without accents, into `out` (`size` bytes, the end included): "carbone 0",
// "liaison du cycle 1 (double, brin exterieur)", "liaison C-H 3"; "une forme" past the model's
// last. Inline, for whoever names the model's parts: the program itself never does, and so
// carries none of it.
constexpr std::size_t modelPartNameSize = 64;  // room for the longest name and its end
inline void modelPartName(int place, char* out, std::size_t size) {
  ModelPart part{};
  if (!modelPart(place, part)) {
    std::snprintf(out, size, "une forme");
    return;
  }
  const char* bond = part.style == BOND_THICK    ? " (epaisse)"
                     : part.style == BOND_SINGLE ? " (simple)"
                     : part.strand == 0          ? " (double, brin exterieur)"
                                                 : " (double, brin interieur)";
  switch (part.kind) {
    case ModelPartKind::carbon:
      std::snprintf(out, size, "carbone %d", part.unit);
      return;
    case ModelPartKind::ringBond:
      std::snprintf(out, size, "liaison du cycle %d%s", part.unit, bond);
      return;
    case ModelPartKind::carbonHydrogenBond:
      std::snprintf(out, size, "liaison C-H %d", part.unit);
      return;
    case ModelPartKind::hydrogen:
      std::snprintf(out, size, "hydrogene %d", part.unit);
      return;
  }
  std::snprintf(out, size, "une forme");
}
// One carbon at (2, 0, 0), its ring bond of the given style to (1, sqrt 3, 0), its C-H bond and
// its hydrogen at (3.2, 0, 0). A style outside the enumeration draws no ring bond.
void drawCarbonUnit(int style);
// An open tube centred on the current origin, lying along y from +length/2 to -length/2.
void drawBondCylinder(double length, double radius, int slices, int stacks);
