#pragma once
#include <QColor>
#include <QImage>
#include <string>

#include "app/core/bar_picture.h"
#include "app/core/display_texts.h"
#include "app/core/window_layout.h"

namespace tarvix {

// The window's own digit displays, drawn into the image of their control
// from the digit strip. Each function paints everything its display shows.

inline const QColor kRecordDotOn(255, 0, 0);
inline const QColor kRecordDotOff(240, 240, 240);

// The eight-digit box (ID and recording count), 85 x 20.
void paintNumberBox(QImage& box, long long n);

// The time pane for a picture `pictureWidth` wide whose top is `pictureTop`.
void paintTimeDisplay(QImage& pane, const TimeDisplay& time, int pictureWidth, int pictureTop,
                      const QColor& face);
// Clears what a recording left in the pane: the square above the picture's
// centre and the record dot.
void clearRecordMarks(QImage& pane, int pictureWidth, int pictureTop, const QColor& face);
// The 25-character recording label, ending at the pane's right edge.
void paintFileTime(QImage& pane, const std::string& label, int pictureWidth);

// The bar composed off-screen: barWidth + 20 by 29 pixels.
QImage composeBarImage(const BarPicture& bar, const QColor& face);
// Puts a composed bar into the bar control in one step.
void paintBar(QImage& barControl, const QImage& composed);

// The sensor badge with the port number (port indicator, 84 x 85).
// The colour of a quiet head sensor: the port indicator's frame and the
// notice over the picture.
inline const QColor kSensorQuietColour(255, 160, 0);
// A quiet sensor gets a thick frame of kSensorQuietColour round the badge.
void paintSensorIndicator(QImage& indicator, const PortDisplay& port);

}  // namespace tarvix
