#pragma once
// Giving the keyboard focus to a window of this program that the window
// manager would leave unfocused.

class QWidget;

namespace tarnwick {

// Asks for the focus for `window` once it is on the screen. On X11 the focus
// is set directly as well: a window manager that prevents focus stealing
// leaves a message box unfocused when it opens after the title bar's close
// (the window manager's own click or key), and Enter would then go nowhere.
void FocusWhenShown(QWidget* window);

} // namespace tarnwick
