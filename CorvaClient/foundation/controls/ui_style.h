#pragma once
// Look shared by the client's own controls: the Chinese UI font and colours
// given as the numbers the window definitions store.
#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QContextMenuEvent;
class QLineEdit;
class QMouseEvent;
class QPainter;

namespace controls {

// Maps the Windows family names the windows ask for ("宋体" and its Latin
// name) onto a CJK font installed here. Safe to call more than once; every
// own control calls it before it first sets a font.
void InstallFontSubstitutions();

// The caption font of the flat button and other small texts: "宋体" at the
// given point size.
QFont SongTiFont(int pointSize);

// A colour stored as a Windows colour number (0x00BBGGRR).
constexpr QRgb RgbFromColorNumber(int number) {
    return qRgb(number & 0xFF, (number >> 8) & 0xFF, (number >> 16) & 0xFF);
}

// A one-pixel frame just inside r.
void FrameRect(QPainter& painter, const QRect& r, const QColor& color);

// The flat frame of the entry fields, inside r: a one-pixel line in border,
// then two one-pixel lines in inner.
void DrawFlatFrame(QPainter& painter, const QRect& r, const QColor& border, const QColor& inner);

// Keeps the edit at least as wide as `sample` and as whatever text it is
// given later, so that a document number never shows cut.
void FitWholeText(QLineEdit* edit, const QString& sample);

// An entry field with its right button disabled takes the right click and
// the context-menu request itself and does nothing with them: no menu, and
// the caret and selection stay. True when the event was taken so; the field
// passes any other event on to its base class.
bool SwallowRightButton(bool disabled, QMouseEvent* event);
bool SwallowRightButton(bool disabled, QContextMenuEvent* event);

}  // namespace controls
