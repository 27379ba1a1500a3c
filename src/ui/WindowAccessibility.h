#pragma once

struct QMetaObject;

// A window made of a plain widget is told to screen readers as a window
// (role Window, a "frame" on the accessibility bus), as a main window is,
// instead of as a client area inside another: they list it among the
// application's windows and read its title.
namespace WindowAccessibility {

// From now on every top-level widget of windowClass is such a window.
void expose(const QMetaObject &windowClass);

} // namespace WindowAccessibility
