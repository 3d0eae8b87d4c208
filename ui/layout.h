// Shared by the windows' layouts: lengths are given in twips, 15 to a pixel
// at 96 dots per inch, and backgrounds are filled with a plain colour.
#pragma once

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QWidget>

namespace ui {

constexpr int kTwipsPerPixel = 15;

// The nearest whole pixel.
constexpr int Px(int twips) { return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel; }
// The twips of a length in pixels.
constexpr int Twips(int pixels) { return pixels * kTwipsPerPixel; }

// Black or white, whichever reads better on `background`.
inline QColor ReadableOn(const QColor& background) {
  return background.lightnessF() >= 0.5 ? QColor(Qt::black) : QColor(Qt::white);
}

// The background of the window and its frame: white, as the window has
// always been, unless the desktop's theme is dark; then the theme's own
// window colour, so the whole window is dark with the controls.
inline QColor WindowColour() {
  QColor themed = QApplication::palette().color(QPalette::Window);
  return themed.lightnessF() < 0.5 ? themed : QColor(Qt::white);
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
