#pragma once
// The eight printable control kinds of a report. Each is placed on a band or
// directly on the page; its container owns it.
#include "reportlib/model/qr_base.h"
#include "reportlib/model/report_types.h"

#include <QByteArray>
#include <QImage>
#include <QStringList>

namespace kest {

// Common to the eight kinds: the kind lets the file writer and the renderer
// dispatch without guessing from class names.
class TQRPrintable {
public:
    virtual ~TQRPrintable() = default;
    virtual ControlKind Kind() const = 0;
    virtual TQRBase& Object() = 0;
    const TQRBase& Object() const { return const_cast<TQRPrintable*>(this)->Object(); }
};

template <typename Base, ControlKind K>
class TQRKindOf : public Base, public TQRPrintable {
public:
    using Base::Base;
    ControlKind Kind() const override { return K; }
    TQRBase& Object() override { return *this; }
};

// Text controls: background, transparency, automatic size, alignment.
class TQRTextBase : public TQRStyledBase {
    Q_OBJECT
    Q_PROPERTY(quint32 Color MEMBER Color)
    Q_PROPERTY(bool Transparent MEMBER Transparent)
    Q_PROPERTY(bool AutoSize MEMBER AutoSize)
    Q_PROPERTY(int Alignment MEMBER Alignment)
public:
    using TQRStyledBase::TQRStyledBase;
    TColor Color = clWhite;
    bool Transparent = true;
    bool AutoSize = true;
    int Alignment = 0;
};

class TQRLabel : public TQRKindOf<TQRTextBase, ControlKind::StaticText> {
    Q_OBJECT
    Q_PROPERTY(QString Text MEMBER Text)
public:
    using TQRKindOf::TQRKindOf;
    QString Text;
};

class TQRDBText : public TQRKindOf<TQRTextBase, ControlKind::DynamicText> {
    Q_OBJECT
    Q_PROPERTY(QString Field MEMBER Field)
public:
    using TQRKindOf::TQRKindOf;
    QString Field;
};

class TQRMemo : public TQRKindOf<TQRTextBase, ControlKind::MultiText> {
    Q_OBJECT
    Q_PROPERTY(QStringList Lines MEMBER Lines)
public:
    explicit TQRMemo(QObject* parent = nullptr) : TQRKindOf(parent) { Height = 50; }
    QStringList Lines;
};

class TQRSysData : public TQRKindOf<TQRTextBase, ControlKind::SysData> {
    Q_OBJECT
    Q_PROPERTY(int XmlSysData MEMBER XmlSysData)
    Q_PROPERTY(int XmlExptText MEMBER XmlExptText)
public:
    explicit TQRSysData(QObject* parent = nullptr) : TQRKindOf(parent) { Height = 50; }
    int XmlSysData = 0;
    int XmlExptText = 0;
};

// The picture keeps the bytes it was loaded from, so that a JPEG goes back
// to the file unchanged.
class TQRImage : public TQRKindOf<TQRFramedBase, ControlKind::Picture> {
    Q_OBJECT
    Q_PROPERTY(QByteArray Picture READ Picture WRITE SetPicture)
    Q_PROPERTY(bool Stretch MEMBER Stretch)
    Q_PROPERTY(bool AutoSize MEMBER AutoSize)
public:
    using TQRKindOf::TQRKindOf;
    QByteArray Picture() const { return m_bytes; }
    // Bytes of any image format; false (and no picture) when they are none.
    bool SetPicture(const QByteArray& bytes);
    const QImage& Image() const { return m_image; }
    bool Stretch = false;
    bool AutoSize = true;

private:
    QByteArray m_bytes;
    QImage m_image;
};

class TQRShape : public TQRKindOf<TQRBase, ControlKind::Shape> {
    Q_OBJECT
    Q_PROPERTY(quint32 BrushColor MEMBER BrushColor)
    Q_PROPERTY(int BrushStyle MEMBER BrushStyle)
    Q_PROPERTY(quint32 PenColor MEMBER PenColor)
    Q_PROPERTY(int PenStyle MEMBER PenStyle)
    Q_PROPERTY(int LineWidth MEMBER LineWidth)
    Q_PROPERTY(int Shape MEMBER Shape)
public:
    using TQRKindOf::TQRKindOf;
    TColor BrushColor = clWhite;
    int BrushStyle = 0;
    TColor PenColor = clBlack;
    int PenStyle = 0;
    int LineWidth = 1;
    int Shape = 0;
};

// A table grid: its first row, first column and first cell have their own
// colours; LineWidth is the frame's, PenWidth the grid lines'.
class TQRPGrid : public TQRKindOf<TQRFramedBase, ControlKind::QRPGrid> {
    Q_OBJECT
    Q_PROPERTY(quint32 CellColor MEMBER CellColor)
    Q_PROPERTY(quint32 ColumnColor MEMBER ColumnColor)
    Q_PROPERTY(quint32 RowColor MEMBER RowColor)
    Q_PROPERTY(quint32 BrushColor MEMBER BrushColor)
    Q_PROPERTY(int BrushStyle MEMBER BrushStyle)
    Q_PROPERTY(quint32 PenColor MEMBER PenColor)
    Q_PROPERTY(int PenStyle MEMBER PenStyle)
    Q_PROPERTY(int PenWidth MEMBER PenWidth)
    Q_PROPERTY(bool Transparent MEMBER Transparent)
public:
    explicit TQRPGrid(QObject* parent = nullptr) : TQRKindOf(parent) { Width = 200; }
    TColor CellColor = clWhite;
    TColor ColumnColor = clWhite;
    TColor RowColor = clWhite;
    TColor BrushColor = clWhite;
    int BrushStyle = 0;
    TColor PenColor = clBlack;
    int PenStyle = 0;
    int PenWidth = 1;
    bool Transparent = true;
};

// A line drawn by its frame sides alone.
class TQRFrameline : public TQRKindOf<TQRFramedBase, ControlKind::FrameLine> {
    Q_OBJECT
public:
    explicit TQRFrameline(QObject* parent = nullptr) : TQRKindOf(parent) { Width = 20; }
};

// A new control of the kind, owned by parent as its QObject child.
TQRPrintable* CreateControl(ControlKind kind, QObject* parent);

}  // namespace kest
