// Shared by the windows' layouts: lengths are given in twips, 15 to a pixel
// at 96 dots per inch, and backgrounds are filled with a plain colour.
#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

namespace ui {

constexpr int Px(int twips) { return (twips + 7) / 15; }

// Black or white, whichever reads better on `background`.
inline QColor ReadableOn(const QColor& background) {
  return background.lightnessF() >= 0.5 ? QColor(Qt::black) : QColor(Qt::white);
}

// Fills the widget's own background with `colour`, and gives the texts it
// draws straight on that background (a frame's caption, a check box's label)
// a colour that reads on it, whatever the desktop's palette: a light
// palette's dark text would do on white, a dark palette's light text would
// vanish.
inline void FillBackground(QWidget* widget, const QColor& colour) {
  widget->setAutoFillBackground(true);
  QPalette p = widget->palette();
  p.setColor(QPalette::Window, colour);
  p.setColor(QPalette::WindowText, ReadableOn(colour));
  widget->setPalette(p);
}

}  // namespace ui
