/*
 * Keeps the examiner's choice of camera view in a per-user QSettings store and words the note that
 * explains it. Loading and storing go through the same organisation, name and key constants, so
 * what one writes the other reads back. An eye that was not chosen is kept as a missing key, and
 * the note turns that state into a question.
 */
#include "app/ui/camera_view_setting.h"

#include <QCoreApplication>
#include <QSettings>

namespace tarvix {
namespace {

constexpr const char* kSettingsOrganisation = "tarvix2";
constexpr const char* kSettingsName = "eye-window";
constexpr const char* kEyeKey = "camera/eye";  // "right" or "left"; absent: not set
constexpr const char* kMirroredKey = "camera/mirrored";

// The class name is the context under which Qt looks these texts up, so renaming it cuts them off
// from their translations.
class CameraViewTexts {
    Q_DECLARE_TR_FUNCTIONS(CameraViewTexts)

  public:
    static QString note(const CameraView& view) {
        // No full stop here: the text becomes %1 of the sentence below, which is why the question
        // ends in "until then" and runs on.
        const QString eye = view.eye == RecordedEye::Right ? tr("The camera sees the right eye")
                            : view.eye == RecordedEye::Left
                                ? tr("The camera sees the left eye")
                                : tr("Which eye does the camera see? Choose it below (it is "
                                     "kept); until then");
        return view.mirrored ? tr("%1, the picture mirrored: directions are the patient's, the "
                                  "patient's right on the picture's right.")
                                   .arg(eye)
                             : tr("%1, facing it: directions are the patient's, the patient's "
                                  "right on the picture's left.")
                                   .arg(eye);
    }
};

}  // namespace

CameraView loadCameraView() {
    const QSettings settings(kSettingsOrganisation, kSettingsName);
    CameraView view;
    const QString eye = settings.value(kEyeKey).toString();
    // Any text but these two exact lower-case words, the empty one of an absent key included,
    // reads as not set.
    view.eye = eye == QLatin1String("right")  ? RecordedEye::Right
               : eye == QLatin1String("left") ? RecordedEye::Left
                                              : RecordedEye::NotSet;
    view.mirrored = settings.value(kMirroredKey, false).toBool();
    return view;
}

void storeCameraView(const CameraView& view) {
    QSettings settings(kSettingsOrganisation, kSettingsName);
    // Removing the key keeps an eye stored earlier from coming back at the next load.
    if (view.eye == RecordedEye::NotSet)
        settings.remove(kEyeKey);
    else
        settings.setValue(kEyeKey, view.eye == RecordedEye::Right ? "right" : "left");
    settings.setValue(kMirroredKey, view.mirrored);
}

QString cameraViewNote(const CameraView& view) {
    return CameraViewTexts::note(view);
}

}  // namespace tarvix
