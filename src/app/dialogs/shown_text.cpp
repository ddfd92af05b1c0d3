/*
 * Swaps each added text found inside a core message for its translation; where the translator has
 * none, translate() returns the source and the message stays unchanged.
 */
#include "app/dialogs/shown_text.h"

#include <QCoreApplication>

#include "app/core/added_texts.h"

namespace tarvix {

QString shownText(const std::string& text) {
    QString shown = QString::fromStdString(text);
    for (const char* added : addedTexts()) {
        const QString source = QString::fromUtf8(added);
        const QString translated = QCoreApplication::translate("tarvix", added);
        if (translated != source && shown.contains(source)) shown.replace(source, translated);
    }
    return shown;
}

}  // namespace tarvix
