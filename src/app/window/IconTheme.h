// The icons of the window: the desktop's icon theme first, then Breeze.
#pragma once

#include <QIcon>

namespace IconTheme {

// Once, before the first icon: the theme and the folders it is searched in;
// Breeze, or Breeze Dark for a dark palette, where the desktop has none.
void setUp();
// A freedesktop icon name, with a second name for themes that lack the first.
QIcon icon(const char *name, const char *alternative = nullptr);

} // namespace IconTheme
