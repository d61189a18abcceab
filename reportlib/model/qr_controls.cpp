/*
 * Creates the controls by kind and copies their state. CopyProperties works through the Qt
 * property system, so a field declared without Q_PROPERTY is not copied by it.
 */
#include "reportlib/model/qr_controls.h"

#include <QMetaProperty>

namespace kest {

void TQRStyledBase::CopyFontFrom(const TQRStyledBase& other) {
    Font = other.Font;
    FontSize = other.FontSize;
    FontColor = other.FontColor;
    Bold = other.Bold;
    Italic = other.Italic;
    UnderLine = other.UnderLine;
    StrikeOut = other.StrikeOut;
}

void CopyProperties(const QObject& from, QObject& to) {
    const QMetaObject* meta = from.metaObject();
    // Starts after QObject's own properties; the object name is copied separately below.
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        // Read-only properties such as BandType are skipped. Picture is written through
        // SetPicture, which decodes the bytes again.
        if (property.isWritable()) property.write(&to, property.read(&from));
    }
    to.setObjectName(from.objectName());
}

bool TQRImage::SetPicture(const QByteArray& bytes) {
    QImage image;
    // Both cases drop the old picture, but empty bytes count as success: clearing is a valid
    // request, undecodable data is not.
    if (bytes.isEmpty() || !image.loadFromData(bytes)) {
        m_bytes.clear();
        m_image = QImage();
        return bytes.isEmpty();
    }
    m_bytes = bytes;
    m_image = image;
    return true;
}

TQRPrintable* CreateControl(ControlKind kind, QObject* parent) {
    switch (kind) {
        case ControlKind::StaticText:
            return new TQRLabel(parent);
        case ControlKind::DynamicText:
            return new TQRDBText(parent);
        case ControlKind::Picture:
            return new TQRImage(parent);
        case ControlKind::Shape:
            return new TQRShape(parent);
        case ControlKind::QRPGrid:
            return new TQRPGrid(parent);
        case ControlKind::FrameLine:
            return new TQRFrameline(parent);
        case ControlKind::MultiText:
            return new TQRMemo(parent);
        case ControlKind::SysData:
            return new TQRSysData(parent);
    }
    // Reached just for a value outside the enumeration; callers get a null pointer.
    return nullptr;
}

}  // namespace kest
