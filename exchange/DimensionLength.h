// The length that a dimension with a blank text shows, shared by S_Dim (which writes it) and A_Dim
// (which stores it), so that both give the same text for the same line.
#pragma once

namespace JwwGaibu {

// The length rounded to a whole multiple of 1e-10: the integral part of length / 1e-10 + 0.5,
// times 1e-10. Noise of the arithmetic below the tolerance does not show in the digits.
//
// Decided on the exact quotient, not on a rounded one: a length that lies below a half multiple
// by less than the rounding error of a division (2.99999999995 is stored as 2.99999999994999999...)
// rounds down, as the formula says. The result is the double nearest to that multiple. Infinite
// and undefined lengths come back as they are.
double RoundedDimensionLength(double length);

}  // namespace JwwGaibu
