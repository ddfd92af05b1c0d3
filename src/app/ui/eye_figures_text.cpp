/*
 * Turns the figures measured over one stretch of a recording into the examiner's words and an HTML
 * table. stretchTableHtml has readStretch interpret the figures for the camera view, puts
 * headlineText's finding on top, adds one row per axis and closes with sentences on missing
 * torsion and on pendular amplitude or slow-phase speed. The helpers above them map enum values to
 * translated words. A table cell with nothing to report shows an en dash, so it can't be mistaken
 * for a measured zero.
 */
#include "app/ui/eye_figures_text.h"

#include <QCoreApplication>
#include <cmath>

namespace tarvix {
namespace {

// The translation context of these words.
struct EyeFigures {
    Q_DECLARE_TR_FUNCTIONS(EyeFigures)
};

// The bare direction, for headlines that join two of them before one "-beating". Torsional
// directions and None give an empty string.
QString linearBeatWord(AxisBeat b) {
    switch (b) {
        case AxisBeat::Right:
            return EyeFigures::tr("right");
        case AxisBeat::Left:
            return EyeFigures::tr("left");
        case AxisBeat::Up:
            return EyeFigures::tr("up");
        case AxisBeat::Down:
            return EyeFigures::tr("down");
        default:
            return {};
    }
}

QString beatText(AxisBeat b) {
    switch (b) {
        case AxisBeat::Right:
            return EyeFigures::tr("right-beating");
        case AxisBeat::Left:
            return EyeFigures::tr("left-beating");
        case AxisBeat::Up:
            return EyeFigures::tr("up-beating");
        case AxisBeat::Down:
            return EyeFigures::tr("down-beating");
        case AxisBeat::TowardsRightEar:
            return EyeFigures::tr("towards the right ear");
        case AxisBeat::TowardsLeftEar:
            return EyeFigures::tr("towards the left ear");
        case AxisBeat::None:
            break;
    }
    return QStringLiteral("\u2013");
}

QString shapeText(SlowPhaseShape s) {
    switch (s) {
        case SlowPhaseShape::Linear:
            return EyeFigures::tr("constant velocity");
        case SlowPhaseShape::Increasing:
            return EyeFigures::tr("increasing velocity");
        case SlowPhaseShape::Decreasing:
            return EyeFigures::tr("decreasing velocity");
        case SlowPhaseShape::Unknown:
            break;
    }
    return QStringLiteral("\u2013");
}

// Why a stretch has no torsion, in the examiner's language (the JSON
// keeps the core's English, torsionGapText).
QString torsionGapWords(TorsionGap g) {
    switch (g) {
        case TorsionGap::NoPupil:
            return EyeFigures::tr("no pupil found");
        case TorsionGap::NoIris:
            return EyeFigures::tr(
                "the iris's outer edge was not found (light too dim, too little contrast between "
                "iris and sclera, or the iris hidden or out of the picture)");
        case TorsionGap::NoMatch:
            return EyeFigures::tr(
                "the iris's pattern did not match the reference frame's (too little iris texture "
                "seen: light too dim, a blurred or too small iris)");
        case TorsionGap::None:
            break;
    }
    // Empty for None, so the caller checks the gap before building a sentence round it.
    return {};
}

bool torsional(AxisBeat b) {
    return b == AxisBeat::TowardsRightEar || b == AxisBeat::TowardsLeftEar;
}

// The text goes in as HTML, so markup characters in it must be escaped beforehand. Both arguments
// go into one arg() call, so a place marker inside the text is not filled in by mistake.
QString cell(const QString& text, bool right = false) {
    return QStringLiteral("<td style='padding: 1px 6px; white-space: nowrap'%1>%2</td>")
        .arg(right ? QStringLiteral(" align='right'") : QString(), text);
}

}  // namespace

// Right, Up and TowardsRightEar, for example, give "Right- and up-beating, torsional towards the
// right ear". A pendular nystagmus has no beat direction to name and returns early with its
// frequency.
QString headlineText(const ClinicalReading& r) {
    if (r.kind == NystagmusKind::Pendular) {
        return EyeFigures::tr("Pendular nystagmus, %1 per s").arg(r.pendularFrequency, 0, 'f', 1);
    }
    QStringList linear;
    QString torsion;
    for (AxisBeat b : r.components) {
        if (torsional(b)) {
            torsion = beatText(b);
        } else {
            linear << linearBeatWord(b);
        }
    }
    QString text;
    if (linear.size() == 2) {
        text = EyeFigures::tr("%1- and %2-beating").arg(linear[0], linear[1]);
    } else if (linear.size() == 1) {
        // Takes the whole phrase from the front of the components, which relies on a linear
        // component standing before a torsional one.
        text = beatText(r.components.front());
    }
    if (!torsion.isEmpty()) {
        text = text.isEmpty() ? EyeFigures::tr("torsional nystagmus %1").arg(torsion)
                              : EyeFigures::tr("%1, torsional %2").arg(text, torsion);
    }
    // Must come before the capital letter is set, as an empty text has no first character.
    if (text.isEmpty()) return EyeFigures::tr("No nystagmus");
    text[0] = text[0].toUpper();
    return text;
}

QString stretchTableHtml(const QString& heading, const StretchFigures& f, const CameraView& view) {
    // An empty or reversed frame range ends here, before anything is read from the figures.
    if (f.pixels.toFrame <= f.pixels.fromFrame) return heading + EyeFigures::tr(": no frames");
    const ClinicalReading r = readStretch(f, view);
    const QString unit = r.inDegrees ? EyeFigures::tr("deg/s") : EyeFigures::tr("px/s");
    QString html = QStringLiteral("<b>%1</b>, %2 s: <b>%3</b>")
                       .arg(heading.toHtmlEscaped())
                       .arg(f.pixels.seconds, 0, 'f', 1)
                       .arg(headlineText(r).toHtmlEscaped());
    html += QStringLiteral("<table cellspacing='0'><tr>");
    for (const QString& h :
         {QString(), EyeFigures::tr("SPV (%1)").arg(unit), EyeFigures::tr("Beating"),
          EyeFigures::tr("Beats/s"), EyeFigures::tr("Slow phase"), EyeFigures::tr("Lost")}) {
        html +=
            QStringLiteral("<th style='padding: 1px 6px; white-space: nowrap' align='left'>%1</th>")
                .arg(h);
    }
    html += QStringLiteral("</tr>");
    // In the order of r.rows, which may hold no more rows than there are names. The torsional row
    // carries its own unit because the column heading may say px/s.
    const QString names[] = {EyeFigures::tr("Horizontal (+ right)"),
                             EyeFigures::tr("Vertical (+ up)"),
                             EyeFigures::tr("Torsional (+ clockwise, deg/s)")};
    for (std::size_t i = 0; i < r.rows.size(); ++i) {
        // A missing velocity shows the dash; a measured 3.26 shows as "+3.3", the sign giving the
        // direction named in the row's heading.
        const AxisReading& row = r.rows[i];
        // A slow phase under 0.05 reads 0.0, never "-0.0".
        const QString speed = !row.slowPhaseVelocity ? QStringLiteral("\u2013")
                              : std::abs(*row.slowPhaseVelocity) < 0.05
                                  ? QStringLiteral("0.0")
                                  : QString::asprintf("%+.1f", *row.slowPhaseVelocity);
        // Without a beat direction a rate would mean nothing, so the dash replaces it.
        const QString rate = row.beat != AxisBeat::None
                                 ? QString::number(row.beatsPerSecond, 'f', 2)
                                 : QStringLiteral("\u2013");
        // The lost share is a fraction: 0.25 shows as "25 %".
        html += QStringLiteral("<tr>") + cell(names[i]) + cell(speed, true) +
                cell(beatText(row.beat)) + cell(rate, true) + cell(shapeText(row.shape)) +
                cell(QString::number(100 * row.lostShare, 'f', 0) + " %", true) +
                QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    // Ends in a space because another sentence may follow it directly.
    if (f.torsion.gap != TorsionGap::None) {
        html += EyeFigures::tr("Torsion not measured: %1. ")
                    .arg(torsionGapWords(f.torsion.gap).toHtmlEscaped());
    }
    // The numbers come from this choice but their unit from r.inDegrees, so both must agree on
    // when degrees are in use.
    const NystagmusSummary& shown = f.degrees ? *f.degrees : f.pixels;
    if (r.kind == NystagmusKind::Pendular) {
        // Two decimals in degrees, one in pixels: 0.35 deg would lose a digit that matters at that
        // size.
        html += EyeFigures::tr("Pendular amplitude %1 %2 (peak, along its axis).")
                    .arg(shown.pendularAmplitude, 0, 'f', r.inDegrees ? 2 : 1)
                    .arg(r.inDegrees ? EyeFigures::tr("deg") : EyeFigures::tr("px"));
    } else if (shown.slowPhasesMeasured >= 3) {
        // Left out below three measured slow phases. Each arg() fills the lowest marker still
        // open, so the calls must keep the order first speed, last speed, unit, count; the unit
        // fills both %3 markers at once.
        html += EyeFigures::tr(
                    "Slow-phase speed %1 %3 at the start of the stretch, %2 %3 at its end "
                    "(%4 slow phases).")
                    .arg(shown.slowPhaseSpeedFirst, 0, 'f', 1)
                    .arg(shown.slowPhaseSpeedLast, 0, 'f', 1)
                    .arg(unit)
                    .arg(shown.slowPhasesMeasured);
    }
    return html;
}

}  // namespace tarvix
