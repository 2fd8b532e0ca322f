#pragma once

#include <chrono>

class QWidget;

namespace velmora {

// How long a frame lasts on the screen that widget shows on: a 60 Hz screen's when the screen
// does not tell.
std::chrono::nanoseconds screenFrame(const QWidget &widget);

} // namespace velmora
