// The shapes of what the pen touches: buttons, tabs, rows and choices, with their small signs.
//
// The program draws a new look over the one on screen, so every look must cover the others.
#pragma once

#include <QMargins>

#include "skin/sheet.h"

namespace skin {

/// How much a button asks for attention.
enum class Tone { Plain, Tinted, Primary, Danger, Bare };

/// The proportions of a family of buttons.
struct Face {
  QMargins inset;  // From the area that answers the pen to what is seen of it.
  qreal radius;
  int icon_size;
  int text_size;
};

/// An icon, a label, or both side by side. Throws if they don't fit the face.
Shape Button(Face face, Tone tone, const QString& icon, const QString& label = {});
/// A popup's choice: the icon on a disc, the label below it.
Shape MenuButton(Tone tone, const QString& icon, const QString& label);
Shape NavTab(const QString& icon, const QString& label);
/// The state of a transfer; legible on a dark row and on a selected one.
Shape Sign(const QColor& color, const QString& icon);

void Row(Sheet& sheet, State state);
void CheckBox(Sheet& sheet, State state);
void Radio(Sheet& sheet, State state);
void Star(Sheet& sheet, State state);
void SliderThumb(Sheet& sheet, State state);
void PlayOverlay(Sheet& sheet, State state);

}  // namespace skin
