#pragma once
// One editor per inspector row: it reads a property of one or more objects
// as text, writes a text back to every object, and says through its
// attributes how the row behaves. Properties are found through Qt's
// meta-object system.
#include "reportlib/designer/name_maps.h"

#include <QByteArray>
#include <QColor>
#include <QObject>
#include <QStringList>
#include <QVariant>

#include <QSet>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class QFontMetrics;
class QPainter;
class QRect;
class QWidget;

namespace kest {

// A value the editor cannot convert; nothing has been written.
class EDFPropEditor : public std::runtime_error {
public:
    explicit EDFPropEditor(const QString& text) : std::runtime_error(text.toStdString()) {}
    QString Text() const { return QString::fromStdString(what()); }
};

enum TEXPropAttribute : int {
    xaValueList = 0x001,
    xaSubProps = 0x002,
    xaDialog = 0x004,
    xaMultiSelect = 0x008,
    xaSortList = 0x010,
    xaReadOnly = 0x020,
    xaVolatileSubProps = 0x040,
    xaNotNested = 0x080,
    xaAutoUpdate = 0x100,
    xaOwnerDrawList = 0x200,
    xaComponentRef = 0x400,
    xaDropDownList = 0x800,
};

class TDesignerHook;
class TEXPropEditor;
using EditorList = std::vector<std::unique_ptr<TEXPropEditor>>;

// The editor of property prop of every object, captioned caption (a
// sub-row of a group is captioned apart from the property it shows).
class TEXPropEditor {
public:
    TEXPropEditor(std::vector<QObject*> objects, QByteArray prop, QString caption = {});
    virtual ~TEXPropEditor() = default;

    virtual QString ValueText() const;
    virtual void SetValueText(const QString& value);
    virtual int Attributes() const { return xaMultiSelect; }
    virtual void ListValues(QStringList&) const {}
    virtual EditorList SubEditors() const { return {}; }
    virtual bool AllEqual() const;
    virtual PropTypeKind TypeKind() const { return PropTypeKind::Other; }
    // Runs the editor's dialog; true when something was written.
    virtual bool EditDialog(QWidget*) { return false; }
    // Whether the sub-rows are properties the host may filter (a set's
    // members are not).
    virtual bool FiltersSubRows() const { return true; }
    // The entries of an owner-drawn drop-down list (xaOwnerDrawList).
    virtual void MeasureListHeight(const QString&, const QFontMetrics&, int&) const {}
    virtual void MeasureListWidth(const QString&, const QFontMetrics&, int&) const {}
    virtual void DrawListValue(const QString&, QPainter&, const QRect&, bool) const {}

    // What the inspector shows: empty when the objects differ.
    QString DisplayText() const { return AllEqual() ? ValueText() : QString(); }
    const QString& PropName() const { return m_caption; }
    const QByteArray& Property() const { return m_prop; }
    const std::vector<QObject*>& Objects() const { return m_objects; }

    // Whether every object's property can be written; a row for one that
    // cannot is read-only.
    bool Writable() const;

    std::function<void()> OnModified;
    // The designer of the inspected objects, which may refuse a name.
    TDesignerHook* Designer = nullptr;
    // What the inspector's host says of components: the one of a name, the
    // names of those of a class, the name it shows for one.
    std::function<QObject*(const QString& name)> GetComponent;
    std::function<QStringList(const QMetaObject& cls)> GetComponentNames;
    std::function<QString(QObject* component)> GetComponentName;

protected:
    QVariant Read(std::size_t i = 0) const;
    // Writes value to every object, then tells once when something changed.
    void WriteAll(const QVariant& value);
    // The component of a name, none without an answer.
    QObject* ComponentOf(const QString& name) const;
    // A component's name as shown: its own, unless the host says otherwise.
    QString NameOf(QObject* component) const;
    QStringList ComponentNames(const QMetaObject& cls) const;

private:
    std::vector<QObject*> m_objects;
    QByteArray m_prop;
    QString m_caption;
};

// The conversions behind the editors, usable on their own.
qint64 IntegerFromText(const QString& text, qint64 low, qint64 high);
QString CharToText(int code);
int CharFromText(const QString& text, int low, int high);
QString SetToText(quint32 members, const QStringList& names);
// The colour of a text: after a "=" only the rest counts; a colour name or
// a number.
quint32 ColorFromText(const QString& text);

// The colour a swatch is framed in: black for light colours, its own
// otherwise.
QColor SwatchFrame(const QColor& color);

// The rows that the platform shows as one property holding parts (the
// font, frame, pen, brush, page, options and bands), for the groups that
// every object has; the model's flat properties they cover are added to
// covered, so that they are not offered on their own.
EditorList GroupEditors(const std::vector<QObject*>& objects, QSet<QByteArray>& covered);

// The editor for property prop (of the same type in every object), or
// none when the property is not editable here. A property that cannot be
// written gets one only when offerReadOnly, or when it refers to a
// component.
std::unique_ptr<TEXPropEditor> MakePropEditor(const std::vector<QObject*>& objects, const QByteArray& prop,
                                              const QString& caption = {}, bool offerReadOnly = false);

// The editors of the properties every object has with the same type, in
// name order; with several objects only those that take several. Below a
// component reference, not those that are not nested.
EditorList CommonPropEditors(const std::vector<QObject*>& objects, bool offerReadOnly, bool belowComponentRef = false);
// The enumeration names of a model property ("Alignment", "Shape"...), or
// none when it is a plain number.
const QStringList* EnumNamesOf(const QByteArray& prop);

}  // namespace kest
