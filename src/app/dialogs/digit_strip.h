#pragma once
#include <QImage>
#include <QRect>

namespace tarvix {

// The glyph strip of every digit display: 828 x 71 pixels, black glyphs on
// white, drawn once in code (seven-segment shapes, so it looks the same on
// every machine whatever fonts are installed). Displays copy cells from it
// and combine them with AND, so the white of a glyph lets the box show.
const QImage& digitStrip();

inline constexpr int kDigitStripWidth = 828;
inline constexpr int kDigitStripHeight = 71;

// Time glyphs, 11 x 22, top row 46: digits at 11*d, '.' 110, ':' 121, '-' 132,
// '/' 143; anything else the blank at 154.
QRect timeGlyphCell(char c);
// Number glyphs, 11 x 20, top row 47: digits at 11*d; anything else blank (154).
QRect numberGlyphCell(char c);
// Large keypad digits, 33 x 45 at x = 33*d, top 0; anything else the large blank (330).
QRect largeDigitCell(char c);
// Small keypad digits share the number row: 11 x 20 at x = 11*d, y = 46.
QRect smallDigitCell(char c);

// The badge cell reaches below the strip (82 rows of 71); copies clip to the strip.
inline const QRect kSensorBadgeCell{621, 0, 82, 82};
inline const QRect kPortNotFoundCell{707, 8, 33, 20};
// The date keypad's '?' for a position not yet typed, drawn like a large digit.
inline const QRect kPlaceholderCell{790, 0, 38, 45};

}  // namespace tarvix
