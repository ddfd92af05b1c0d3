#pragma once

// Marks a text this program adds to the reference system's own. The window
// shows a marked text in the examiner's language: lupdate finds it as it
// finds QT_TR_NOOP (context "tarvix") for translations/tarvix2_ja.ts, and
// every marked text is listed in addedTexts() (app/core/added_texts.h), by
// which the window finds it inside a composed message. The reference
// system's own texts are never marked: they stay exactly as they are.
#define TARVIX_ADDED_TEXT(text) text
