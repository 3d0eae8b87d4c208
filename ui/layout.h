// Shared by the windows' layouts: lengths are given in twips, 15 to a pixel
// at 96 dots per inch, and backgrounds are filled with a plain colour.
#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

namespace ui {

constexpr int Px(int twips) { return (twips + 7) / 15; }

inline void FillBackground(QWidget* widget, const QColor& colour) {
  widget->setAutoFillBackground(true);
  QPalette p = widget->palette();
  p.setColor(QPalette::Window, colour);
  widget->setPalette(p);
}

}  // namespace ui
