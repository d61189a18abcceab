#pragma once
// The property inspector: one row per property common to the inspected
// objects, expandable rows for grouped properties, values through the
// row's editor. The host localises it through its hooks.
#include "reportlib/designer/prop_editors.h"
#include "reportlib/designer/props_page.h"

#include <functional>
#include <vector>

namespace kest {

class TPropertyInspectorItem;

// The kinds of properties offered: ordinary ones, events, and those that can
// only be read (shown read-only). No object here publishes an event, so
// pkEvents adds no row.
enum TPropertyInspectorPropKind { pkProperties = 0x1, pkEvents = 0x2, pkReadOnly = 0x4 };

class TPropertyInspector : public TCustomPropsPage {
    Q_OBJECT
public:
    explicit TPropertyInspector(QWidget* parent = nullptr);
    ~TPropertyInspector() override;

    // The inspected objects (not owned). Changing them while a value is
    // being applied throws.
    void Add(QObject* object);
    void Remove(QObject* object);
    void Clear();
    void AssignObjects(const std::vector<QObject*>& objects);
    const std::vector<QObject*>& Objects() const { return m_objects; }
    int IndexOf(QObject* object) const;

    void SetRecentCount(int count);
    int RecentCount() const { return m_recentCount; }
    const QStringList& RecentProps() const { return m_recentProps; }
    void AddRecentProp(const QString& className, const QString& fullPropName);

    // The designer handed to every row's editor.
    void SetDesigner(TDesignerHook* designer) { m_designer = designer; }
    // Nothing can be edited.
    void SetReadOnly(bool readOnly);
    bool ReadOnly() const { return m_readOnly; }
    // A set of TPropertyInspectorPropKind; pkProperties by default.
    void SetPropKinds(int kinds);
    int PropKinds() const { return m_propKinds; }
    // Whether a reference to a component opens into its properties.
    void SetExpandComponentRefs(bool expand);
    bool ExpandComponentRefs() const { return m_expandComponentRefs; }
    // The caption colours of reference rows and of the rows below them.
    void SetComponentRefColor(const QColor& color);
    QColor ComponentRefColor() const { return m_componentRefColor; }
    void SetComponentRefChildColor(const QColor& color);
    QColor ComponentRefChildColor() const { return m_componentRefChildColor; }

    // Re-reads every row's parameters and value.
    void Modified();

    // Rows by their full caption ("Font.Size"); expands on the way.
    TPropertyInspectorItem* FindItem(const QString& fullCaption);
    QString CurrentFullCaption() const;
    // The value as shown (after the host's localisation).
    QString ValueOf(const QString& fullCaption);

    // prop: a property's name, or a sub-row's full caption ("Page.Width").
    std::function<bool(QObject* instance, const QByteArray& prop)> OnFilterProp;
    std::function<void(PropTypeKind type, QString& text)> OnGetCaption;
    std::function<void(PropTypeKind type, QString& text)> OnGetValue;
    std::function<bool(PropTypeKind type, QStringList& values)> OnGetPickList;
    // Before an entered text is applied: the host may change it, or apply it
    // itself and say so with handled.
    std::function<void(PropTypeKind type, QString& value, bool& handled)> OnSetValue;
    // The component of a name (none when left empty).
    std::function<void(const QString& name, QObject*& component)> OnGetComponent;
    // The names of the components of a class.
    std::function<void(const QMetaObject& cls, QStringList& names)> OnGetComponentNames;
    // The name shown for a component (its own when left unchanged).
    std::function<void(QObject* component, QString& name)> OnGetComponentName;
    // The caption colour of a row, by the property's type and name.
    std::function<void(PropTypeKind type, const QString& prop, QColor& color)> OnGetCaptionColor;
    // After a property of the inspected objects changed.
    std::function<void(const QByteArray& prop)> OnModified;

protected:
    TPropsPageItem* CreateItem(TPropsPageItem* parent) override;
    void ExpandItem(TPropsPageItem* item) override;
    void CollapseItem(TPropsPageItem* item) override;
    void DoGetCaption(TPropsPageItem* item, QString& text) override;
    void DoGetValue(TPropsPageItem* item, QString& text) override;
    void DoSetValue(TPropsPageItem* item, QString& text, bool& handled) override;
    QColor GetItemCaptionColor(TPropsPageItem* item) override;
    bool DoGetPickList(TPropsPageItem* item, QStringList& values) override;
    void DrawValue(TPropsPageItem* item, QPainter& painter, const QString& text, const QRect& rect) override;
    void RowsRebuilt() override;
    bool SelectCell(int row) override;

private:
    friend class TPropertyInspectorItem;

    void BuildItems();
    void AddItems(TPropsPageItem* parent, EditorList editors);
    // Whether the host shows the property (a sub-row by its full caption,
    // "Font.Size").
    bool Shown(const QByteArray& prop) const;
    void SelectRemembered();
    void CheckUnlocked() const;
    void EditorModified(const QByteArray& prop);

    std::vector<QObject*> m_objects;
    bool m_objectsLocked = false;
    bool m_objectChange = false;
    bool m_readOnly = false;
    int m_propKinds = pkProperties;
    bool m_expandComponentRefs = true;
    QColor m_componentRefColor{128, 0, 0};
    QColor m_componentRefChildColor{0, 128, 0};
    int m_recentCount = 20;
    QStringList m_recentProps;
    QString m_oldProp;
    QString m_oldObjClass;
    TDesignerHook* m_designer = nullptr;
};

// A row showing one property through its editor.
class TPropertyInspectorItem : public TPropsPageItem {
public:
    using TPropsPageItem::TPropsPageItem;

    TEXPropEditor& Editor() const { return *m_editor; }
    void SetEditor(std::unique_ptr<TEXPropEditor> editor);
    // The row's look and value from its editor and the inspector's
    // read-only setting.
    void UpdateParams();

    QString GetValue() override;
    // A text the editor cannot convert throws EDFPropEditor and leaves the
    // property as it was.
    void SetValue(const QString& value) override;
    void GetPickList(QStringList& list) override;
    int MeasurePickListItemHeight(const QString& text, const QFontMetrics& metrics) override;
    int MeasurePickListItemWidth(const QString& text, const QFontMetrics& metrics) override;
    void DrawPickListItem(QPainter& painter, const QString& text, const QRect& rect, bool selected) override;
    // The next value of the list, or the dialog.
    void DblClick() override;
    // The editor's dialog.
    void Edit() override;

private:
    TPropertyInspector& Inspector() const { return *static_cast<TPropertyInspector*>(Owner()); }

    std::unique_ptr<TEXPropEditor> m_editor;
};

}  // namespace kest
