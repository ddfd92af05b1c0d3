#pragma once
#include <QString>

#include "eye/clinical_reading.h"

namespace tarvix {

// The eye-movement window's words for a stretch's figures: the headline
// that names the movement, and the table of its axes (rich text), in the
// examiner's language.
QString headlineText(const ClinicalReading& reading);
// `view`: which way the picture's directions are the patient's.
QString stretchTableHtml(const QString& heading, const StretchFigures& figures,
                         const CameraView& view);

}  // namespace tarvix
