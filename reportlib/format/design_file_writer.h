#pragma once
// Writes a report into the definition format, element for element in the
// order the reader expects.
#include "reportlib/model/qr_controls.h"
#include "reportlib/model/quick_rep.h"

#include <QByteArray>

namespace kest {

class DesignFileWriter {
public:
    // The whole document as UTF-8 bytes.
    QByteArray Write(const TQuickRep& report);
    // Writes the document over path without ever leaving half a file;
    // throws std::system_error when it cannot, std::runtime_error when the
    // document would not read back (the file is then left as it was).
    void Save(const TQuickRep& report, const QString& path);

    void SaveFont(const TQRStyledBase& source);
    void SaveFrame(const TQRFramedBase& source);
    void SaveBandElement(const TQRBand& band);
    void SaveChild(const TQRPrintable& control);

    // Throws std::runtime_error (the template is not saved) when the reader
    // would refuse bytes.
    static void ReadBack(const QByteArray& bytes);

private:
    void SavePageSet(const TQuickRep& report);
    void SaveTextLook(const TQRTextBase& control);
    void SaveGeometry(const TQRBase& control);
    void Value(const char* name, const QString& text);
    void Value(const char* name, int number) { Value(name, QString::number(number)); }
    void Flag(const char* name, bool on) { Value(name, on ? QStringLiteral("1") : QStringLiteral("0")); }
    void Color(const char* name, TColor color);
    void Open(const char* name, const char* ctrlType = nullptr);
    void Close(const char* name);

    QString m_out;
    int m_bandLeft = 0;
    int m_bandTop = 0;
};

// The element a band is written under: that of its kind, whatever name the
// designer gave it.
const char* BandElementOf(const TQRBand& band);
// The picture in a stream format the reader loads: JPEG data and bitmaps
// unchanged, anything else (a PNG, say) as a Windows bitmap.
QByteArray PictureStream(const TQRImage& image);

}  // namespace kest
