#pragma once
// The property groups that the report, its bands and its printable controls
// share. Property names are those of the definition file, so that the file
// reader, the writer and the designer's property inspector speak alike.
#include "reportlib/model/report_color.h"

#include <QObject>
#include <QString>

namespace kest {

// Position and size in screen pixels of the report at zoom 100 (96 dpi).
class TQRBase : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Left MEMBER Left)
    Q_PROPERTY(int Top MEMBER Top)
    Q_PROPERTY(int Height MEMBER Height)
    Q_PROPERTY(int Width MEMBER Width)
public:
    using QObject::QObject;
    int Left = 0;
    int Top = 0;
    int Height = 100;
    int Width = 100;
};

// The four frame sides, their colour and width in pixels.
class TQRFramedBase : public TQRBase {
    Q_OBJECT
    Q_PROPERTY(bool DrawBottom MEMBER DrawBottom)
    Q_PROPERTY(bool DrawLeft MEMBER DrawLeft)
    Q_PROPERTY(bool DrawRight MEMBER DrawRight)
    Q_PROPERTY(bool DrawTop MEMBER DrawTop)
    Q_PROPERTY(quint32 LineColor MEMBER LineColor)
    Q_PROPERTY(int LineWidth MEMBER LineWidth)
public:
    using TQRBase::TQRBase;
    bool HasFrame() const { return DrawBottom || DrawLeft || DrawRight || DrawTop; }
    bool DrawBottom = false;
    bool DrawLeft = false;
    bool DrawRight = false;
    bool DrawTop = false;
    TColor LineColor = clBlack;
    int LineWidth = 1;
};

// Everything that carries a font: the report, the bands and the text
// controls. A new child takes its container's font.
class TQRStyledBase : public TQRFramedBase {
    Q_OBJECT
    Q_PROPERTY(QString Font MEMBER Font)
    Q_PROPERTY(int FontSize MEMBER FontSize)
    Q_PROPERTY(quint32 FontColor MEMBER FontColor)
    Q_PROPERTY(bool Bold MEMBER Bold)
    Q_PROPERTY(bool Italic MEMBER Italic)
    Q_PROPERTY(bool UnderLine MEMBER UnderLine)
    Q_PROPERTY(bool StrikeOut MEMBER StrikeOut)
public:
    using TQRFramedBase::TQRFramedBase;
    void CopyFontFrom(const TQRStyledBase& other);
    QString Font = QStringLiteral("新宋体");
    int FontSize = 9;
    TColor FontColor = clBlack;
    bool Bold = false;
    bool Italic = false;
    bool UnderLine = false;
    bool StrikeOut = false;
};

// Copies every property that the object's class declares (its name too),
// from an object of the same class.
void CopyProperties(const QObject& from, QObject& to);

}  // namespace kest
