// The shapes of what is only looked at: grounds, frames, bars, placeholders and the brand.
#pragma once

#include "skin/sheet.h"

namespace skin {

/// Fills the whole picture.
Shape Flat(const QBrush& brush);
/// A surface with rounded corners and a fine outline: a page's panel, a popup's frame.
Shape Panel(qreal radius);

void PageGround(Sheet& sheet, State state);
void BottomBar(Sheet& sheet, State state);
void Divider(Sheet& sheet, State state);
void SearchArea(Sheet& sheet, State state);
void VideoPlaceholder(Sheet& sheet, State state);
void UserPlaceholder(Sheet& sheet, State state);

void ProgramIcon(Sheet& sheet, State state);
void Logo(Sheet& sheet, State state);
void Splash(Sheet& sheet, State state);

}  // namespace skin
