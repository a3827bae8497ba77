#pragma once

#include <QIcon>

namespace kivotra {

// Pictures of the main window's tool-bar buttons that the style has none
// for, drawn in its manner: a dark outline around softly shaded colour.
enum class ToolbarPicture {
    CashBook,   // "금전": a banknote with coins in front
    Attendance, // "근태": a clock face
    Analysis,   // "분석": a bar chart
};

QIcon DrawToolbarPicture(ToolbarPicture picture);

} // namespace kivotra
