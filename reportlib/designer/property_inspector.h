#pragma once
// The property inspector: one row per property common to the inspected
// objects, expandable rows for grouped properties, values through the
// row's editor. The host localises it through its hooks.
#include "reportlib/designer/prop_editors.h"

#include <QTreeWidget>

#include <functional>
#include <vector>

namespace kest {

class TPropertyInspectorItem;

class TPropertyInspector : public QTreeWidget {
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

    // Rebuilds asked for inside are run once, at the outermost end.
    void BeginUpdate();
    void EndUpdate();
    int RebuildCount() const { return m_rebuilds; }

    // Width of the caption column, kept 40 pixels from either side.
    void SetSplitter(int width);
    int Splitter() const;

    void SetRecentCount(int count);
    int RecentCount() const { return m_recentCount; }
    const QStringList& RecentProps() const { return m_recentProps; }
    void AddRecentProp(const QString& className, const QString& fullPropName);

    // The designer handed to every row's editor.
    void SetDesigner(TDesignerHook* designer) { m_designer = designer; }

    // Re-reads every row's value.
    void Modified();

    // Rows by their full caption ("Font.Size"); expands on the way.
    TPropertyInspectorItem* FindItem(const QString& fullCaption);
    QString FullCaption(const QTreeWidgetItem* item) const;
    QString CurrentFullCaption() const;
    // The value as shown (after the host's localisation).
    QString ValueOf(const QString& fullCaption);
    // Applies text to the row; a text the editor cannot convert throws
    // EDFPropEditor and leaves the property as it was.
    void SetValueText(TPropertyInspectorItem* item, const QString& text);
    QStringList PickList(TPropertyInspectorItem* item) const;
    // The double-click action: the next value of the list, or the dialog.
    void CycleValue(TPropertyInspectorItem* item);

    // The colour a swatch is framed in: black for light colours, its own
    // otherwise.
    static QColor SwatchFrame(const QColor& color);

    // prop: a property's name, or a sub-row's full caption ("Page.Width").
    std::function<bool(QObject* instance, const QByteArray& prop)> OnFilterProp;
    std::function<void(PropTypeKind type, QString& text)> OnGetCaption;
    std::function<void(PropTypeKind type, QString& text)> OnGetValue;
    std::function<bool(PropTypeKind type, QStringList& values)> OnGetPickList;
    // After a property of the inspected objects changed.
    std::function<void(const QByteArray& prop)> OnModified;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Rebuild();
    void BuildItems();
    void AddItems(QTreeWidgetItem* parent, EditorList editors);
    EditorList CommonEditors() const;
    // Whether the host shows the property (a sub-row by its full caption,
    // "Font.Size").
    bool Shown(const QByteArray& prop) const;
    void RefreshItem(TPropertyInspectorItem* item);
    void SelectRemembered();
    void ApplyEdit(TPropertyInspectorItem* item, const QString& text);
    void CheckUnlocked() const;

    friend class TPropertyInspectorDelegate;

    std::vector<QObject*> m_objects;
    int m_updateCount = 0;
    bool m_rebuildPending = false;
    int m_rebuilds = 0;
    bool m_objectsLocked = false;
    bool m_objectChange = false;
    int m_recentCount = 20;
    QStringList m_recentProps;
    QString m_oldProp;
    QString m_oldObjClass;
    int m_splitter = 100;
    TDesignerHook* m_designer = nullptr;
};

class TPropertyInspectorItem : public QTreeWidgetItem {
public:
    explicit TPropertyInspectorItem(std::unique_ptr<TEXPropEditor> editor);
    TEXPropEditor& Editor() const { return *m_editor; }
    QString DisplayValue;

private:
    std::unique_ptr<TEXPropEditor> m_editor;
};

}  // namespace kest
