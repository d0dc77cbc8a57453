#pragma once
// How a grid cell shows a value known more precisely than a typed one (a mean
// or SD computed from the controls' raw scores, or restored at full
// precision): the most decimals that fit in the cell's six characters.

#include <string>

namespace tarnwick {

std::string ExactValueCellText(double value);

} // namespace tarnwick
