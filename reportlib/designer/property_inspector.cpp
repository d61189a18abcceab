/*
 * Turns a set of selected objects into a tree of editable rows and keeps that tree in step with
 * the objects. Changing the selection or the filters rebuilds the top rows through BuildItems, and
 * sub-rows are made only when a row is expanded. An edit runs from the row through the host's
 * handlers to its editor, whose OnModified comes back to refresh the existing rows in place. While
 * a value is being written, a lock refuses changes to the object list. The path of the selected
 * row is remembered per class, so that a rebuild can select it again.
 */
#include "reportlib/designer/property_inspector.h"

#include "reportlib/model/report_color.h"

#include <QMetaProperty>
#include <QPainter>

#include <algorithm>

namespace kest {

// ---------------------------------------------------------------- rows

void TPropertyInspectorItem::SetEditor(std::unique_ptr<TEXPropEditor> editor) {
    // The row owns its editor from here on. It must not be null, since UpdateParams and the other
    // row methods use it unchecked.
    m_editor = std::move(editor);
    UpdateParams();
}

// Derives the row's whole look from the editor's current attributes and value, so it can be called
// again after any change without rebuilding the row.
void TPropertyInspectorItem::UpdateParams() {
    const int attributes = m_editor->Attributes();
    const bool readOnly = Inspector().ReadOnly() || !m_editor->Writable();
    Owner()->BeginUpdate();
    SetCaption(m_editor->PropName());
    // A value list wins over a dialog: attributes 0x005 (list and dialog) give a pick list, 0x004
    // alone gives the ellipsis. A row that cannot be written gets neither.
    if ((attributes & xaValueList) && !readOnly)
        SetEditStyle(esPickList);
    else if ((attributes & xaDialog) && !readOnly)
        SetEditStyle(esEllipsis);
    else
        SetEditStyle(esSimple);
    SetDropDownList((attributes & xaDropDownList) && !readOnly);
    // A component reference keeps its sub-rows closed unless the inspector expands references;
    // ExpandItem makes the same test, so the two must agree.
    const bool closedReference = (attributes & xaComponentRef) && !Inspector().ExpandComponentRefs();
    SetExpandable((attributes & xaSubProps) && !closedReference ? mieYes : mieNo);
    SetReadOnly((attributes & xaReadOnly) || readOnly);
    SetAutoUpdate(attributes & xaAutoUpdate);
    SetOwnerDrawPickList(attributes & xaOwnerDrawList);
    SetDisplayValue(m_editor->DisplayText());
    Owner()->EndUpdate();
}

// The host's localised text replaces the stored one until the next
// refresh, so that applying the text shown changes nothing.
QString TPropertyInspectorItem::GetValue() {
    QString text = FDisplayValue;
    Inspector().DoGetValue(this, text);
    FDisplayValue = text;
    return text;
}

// Writes an edited text. An exception from the host's handler or the editor reaches the caller
// with the lock released and the later steps skipped.
void TPropertyInspectorItem::SetValue(const QString& value) {
    if (value == FDisplayValue) return;
    // Kept before the write, because a refresh triggered by the write can replace the stored text
    // and the comparison below would then miss the change.
    const QString old = FDisplayValue;
    TPropertyInspector& inspector = Inspector();
    // A rebuild during the write would clear the rows, including the one running this method, so
    // Add, Remove and AssignObjects throw until the lock is lifted.
    inspector.m_objectsLocked = true;
    try {
        QString text = value;
        bool handled = false;
        // The host may rewrite the text, which then goes to the editor, or set handled, in which
        // case the editor is not asked to write.
        inspector.DoSetValue(this, text, handled);
        if (!handled) m_editor->SetValueText(text);
    } catch (...) {
        inspector.m_objectsLocked = false;
        throw;
    }
    inspector.m_objectsLocked = false;
    // Read back rather than taken from the input, as the editor may show the value in another form
    // than the one typed.
    FDisplayValue = m_editor->DisplayText();
    if (FDisplayValue == old) return;
    inspector.BeginUpdate();
    Changed();
    // The set of sub-rows may depend on the value, so an open row is closed and reopened to fetch
    // new sub-editors.
    if (Expanded() && (m_editor->Attributes() & xaVolatileSubProps)) {
        Collapse();
        Expand();
    }
    inspector.EndUpdate();
}

void TPropertyInspectorItem::GetPickList(QStringList& list) {
    QStringList values;
    // A list supplied by the host replaces the editor's own; the sort below applies to either.
    if (!Inspector().DoGetPickList(this, values)) m_editor->ListValues(values);
    if (m_editor->Attributes() & xaSortList) values.sort();
    list = values;
}

int TPropertyInspectorItem::MeasurePickListItemHeight(const QString& text, const QFontMetrics& metrics) {
    // The default height is passed in as the starting value, which an editor that does not
    // override the measurement leaves unchanged.
    int height = TPropsPageItem::MeasurePickListItemHeight(text, metrics);
    m_editor->MeasureListHeight(text, metrics, height);
    return height;
}

int TPropertyInspectorItem::MeasurePickListItemWidth(const QString& text, const QFontMetrics& metrics) {
    int width = TPropsPageItem::MeasurePickListItemWidth(text, metrics);
    m_editor->MeasureListWidth(text, metrics, width);
    return width;
}

void TPropertyInspectorItem::DrawPickListItem(QPainter& painter, const QString& text, const QRect& rect,
                                              bool selected) {
    m_editor->DrawListValue(text, painter, rect, selected);
}

void TPropertyInspectorItem::DblClick() {
    if (Inspector().ReadOnly() || !m_editor->Writable()) return;
    const int attributes = m_editor->Attributes();
    // With a list and no dialog, a double click steps to the next value; with a dialog, it opens
    // that instead, even when there is a list too.
    if ((attributes & xaValueList) && !(attributes & xaDialog)) {
        QStringList list;
        GetPickList(list);
        if (list.isEmpty()) return;
        const QString shown = GetValue();
        int at = -1;
        // An entry matches as a whole or by the part before its "=", so a shown "1" finds
        // "1=Landscape".
        for (int i = 0; i < list.size() && at < 0; ++i)
            if (list[i] == shown || list[i].section(QLatin1Char('='), 0, 0) == shown) at = i;
        // Wraps around: with three entries, index 1 leads to 2 and index 2 back to 0. A shown text
        // that is not in the list also starts at 0.
        SetValue(list[at < 0 || at + 1 >= list.size() ? 0 : at + 1]);
    } else if (attributes & xaDialog) {
        Edit();
    }
}

void TPropertyInspectorItem::Edit() {
    if (Inspector().ReadOnly() || !m_editor->Writable()) return;
    // The dialog writes through the editor and not through SetValue, so the row is refreshed here,
    // and only when something was written.
    if (m_editor->EditDialog(Owner())) UpdateParams();
}

// ---------------------------------------------------------------- inspector

TPropertyInspector::TPropertyInspector(QWidget* parent) : TCustomPropsPage(parent) {
    setObjectName(QStringLiteral("Inspector"));
}

TPropertyInspector::~TPropertyInspector() = default;

TPropsPageItem* TPropertyInspector::CreateItem(TPropsPageItem* parent) {
    return new TPropertyInspectorItem(this, parent);
}

void TPropertyInspector::CheckUnlocked() const {
    if (m_objectsLocked)
        throw EDFPropEditor(QStringLiteral("Property inspector is changing property value. Can not change objects"));
}

void TPropertyInspector::Add(QObject* object) {
    CheckUnlocked();
    m_objects.push_back(object);
    BuildItems();
}

void TPropertyInspector::Remove(QObject* object) {
    const int at = IndexOf(object);
    // An object that is not inspected is ignored before the lock is tested, so removing it never
    // throws.
    if (at < 0) return;
    CheckUnlocked();
    m_objects.erase(m_objects.begin() + at);
    BuildItems();
}

void TPropertyInspector::Clear() {
    AssignObjects({});
}

void TPropertyInspector::AssignObjects(const std::vector<QObject*>& objects) {
    // Replaces the whole list with a single rebuild, where repeated calls of Add would rebuild
    // once per object.
    CheckUnlocked();
    m_objects = objects;
    BuildItems();
}

int TPropertyInspector::IndexOf(QObject* object) const {
    const auto it = std::find(m_objects.begin(), m_objects.end(), object);
    return it == m_objects.end() ? -1 : static_cast<int>(it - m_objects.begin());
}

void TPropertyInspector::SetReadOnly(bool readOnly) {
    if (readOnly == m_readOnly) return;
    m_readOnly = readOnly;
    BuildItems();
}

void TPropertyInspector::SetPropKinds(int kinds) {
    if (kinds == m_propKinds) return;
    m_propKinds = kinds;
    BuildItems();
}

void TPropertyInspector::SetExpandComponentRefs(bool expand) {
    if (expand == m_expandComponentRefs) return;
    m_expandComponentRefs = expand;
    BuildItems();
}

void TPropertyInspector::SetComponentRefColor(const QColor& color) {
    // Colours are asked for at painting time, so a repaint is enough and the rows stay as they
    // are.
    m_componentRefColor = color;
    viewport()->update();
}

void TPropertyInspector::SetComponentRefChildColor(const QColor& color) {
    m_componentRefChildColor = color;
    viewport()->update();
}

void TPropertyInspector::BuildItems() {
    // The outgoing selection is filed under the class it belonged to before that class is
    // replaced. The path itself is kept, so that the same row can be sought among the new objects.
    if (!m_oldObjClass.isEmpty() && !m_oldProp.isEmpty()) AddRecentProp(m_oldObjClass, m_oldProp);
    m_oldObjClass.clear();
    BeginUpdate();
    Items().Clear();
    if (!m_objects.empty() && (m_propKinds & pkProperties)) {
        EditorList editors;
        for (auto& editor : CommonPropEditors(m_objects, m_propKinds & pkReadOnly))
            if (Shown(editor->Property())) editors.push_back(std::move(editor));
        AddItems(nullptr, std::move(editors));
        // The first object's class stands for the whole selection. It stays empty when no rows
        // were built, and the next rebuild then files nothing.
        m_oldObjClass = QString::fromLatin1(m_objects.front()->metaObject()->className());
    }
    // Set before EndUpdate, so that a RowsRebuilt arising from it already sees that the objects
    // changed.
    m_objectChange = true;
    EndUpdate();
}

// With a filter set, a property is shown only if the filter accepts it for every inspected object.
bool TPropertyInspector::Shown(const QByteArray& prop) const {
    return !OnFilterProp || std::all_of(m_objects.begin(), m_objects.end(),
                                        [&](QObject* object) { return OnFilterProp(object, prop); });
}

void TPropertyInspector::AddItems(TPropsPageItem* parent, EditorList editors) {
    const bool filtered = parent && static_cast<TPropertyInspectorItem*>(parent)->Editor().FiltersSubRows();
    BeginUpdate();
    for (auto& editor : editors) {
        // Sub-rows are filtered by their dotted path, such as "Font.Size", while top rows are
        // filtered by property name in BuildItems.
        if (filtered && !Shown((parent->FullCaption() + QLatin1Char('.') + editor->PropName()).toLatin1())) continue;
        editor->Designer = m_designer;
        const QByteArray prop = editor->Property();
        // The name is captured by value, since the callback lives on inside the editor after this
        // loop has moved on.
        editor->OnModified = [this, prop] { EditorModified(prop); };
        editor->GetComponent = [this](const QString& name) {
            QObject* component = nullptr;
            if (OnGetComponent) OnGetComponent(name, component);
            return component;
        };
        editor->GetComponentNames = [this](const QMetaObject& cls) {
            QStringList names;
            if (OnGetComponentNames) OnGetComponentNames(cls, names);
            return names;
        };
        editor->GetComponentName = [this](QObject* component) {
            QString name = component->objectName();
            if (OnGetComponentName) OnGetComponentName(component, name);
            return name;
        };
        auto* item = static_cast<TPropertyInspectorItem*>(parent ? parent->Add() : Items().Add());
        // Must follow the assignments above: SetEditor reads the display text at once, and an
        // editor may need these callbacks to produce it.
        item->SetEditor(std::move(editor));
    }
    EndUpdate();
}

void TPropertyInspector::ExpandItem(TPropsPageItem* item) {
    const TEXPropEditor& editor = static_cast<TPropertyInspectorItem*>(item)->Editor();
    if ((editor.Attributes() & xaComponentRef) && !m_expandComponentRefs) return;
    // Sub-editors are created anew on each expansion; CollapseItem discards their rows.
    AddItems(item, editor.SubEditors());
}

void TPropertyInspector::CollapseItem(TPropsPageItem* item) {
    BeginUpdate();
    item->Clear();
    EndUpdate();
}

void TPropertyInspector::EditorModified(const QByteArray& prop) {
    // The rows are refreshed before the host is told, so its handler finds current values in them.
    Modified();
    if (OnModified) OnModified(prop);
}

void TPropertyInspector::DoGetCaption(TPropsPageItem* item, QString& text) {
    if (OnGetCaption) OnGetCaption(static_cast<TPropertyInspectorItem*>(item)->Editor().TypeKind(), text);
}

void TPropertyInspector::DoGetValue(TPropsPageItem* item, QString& text) {
    if (OnGetValue) OnGetValue(static_cast<TPropertyInspectorItem*>(item)->Editor().TypeKind(), text);
}

void TPropertyInspector::DoSetValue(TPropsPageItem* item, QString& text, bool& handled) {
    if (OnSetValue) OnSetValue(static_cast<TPropertyInspectorItem*>(item)->Editor().TypeKind(), text, handled);
}

QColor TPropertyInspector::GetItemCaptionColor(TPropsPageItem* item) {
    const auto isReference = [](TPropsPageItem* row) {
        return row && (static_cast<TPropertyInspectorItem*>(row)->Editor().Attributes() & xaComponentRef);
    };
    // A row that is itself a reference takes the reference colour even below another reference.
    // The host's handler comes last and can override whichever colour was chosen.
    QColor color = isReference(item)           ? m_componentRefColor
                   : isReference(item->Parent()) ? m_componentRefChildColor
                                                 : TCustomPropsPage::GetItemCaptionColor(item);
    const TEXPropEditor& editor = static_cast<TPropertyInspectorItem*>(item)->Editor();
    if (OnGetCaptionColor) OnGetCaptionColor(editor.TypeKind(), editor.PropName(), color);
    return color;
}

bool TPropertyInspector::DoGetPickList(TPropsPageItem* item, QStringList& values) {
    return OnGetPickList && OnGetPickList(static_cast<TPropertyInspectorItem*>(item)->Editor().TypeKind(), values);
}

// A colour shows a swatch before its name.
void TPropertyInspector::DrawValue(TPropsPageItem* item, QPainter& painter, const QString& text, const QRect& rect) {
    const TEXPropEditor* editor = item ? &static_cast<TPropertyInspectorItem*>(item)->Editor() : nullptr;
    // The colour is parsed from the editor's own text, because the text to be painted may have
    // been localised by the host. Objects with differing colours give an empty text and so no
    // swatch.
    const QString value = editor && editor->TypeKind() == PropTypeKind::Color ? editor->DisplayText() : QString();
    if (value.isEmpty()) {
        TCustomPropsPage::DrawValue(item, painter, text, rect);
        return;
    }
    QColor color;
    try {
        color = ToQColor(ColorFromText(value));
    } catch (const EDFPropEditor&) {
        TCustomPropsPage::DrawValue(item, painter, text, rect);
        return;
    }
    // In a cell 20 pixels high, inside is 16 high and the swatch 15 by 15. The frame is drawn one
    // pixel smaller because drawRect with a thin pen reaches one pixel beyond the rectangle's
    // size.
    const QRect inside = rect.adjusted(2, 2, -2, -2);
    const int side = inside.height() - 1;
    const QRect swatch(inside.left(), inside.top(), side, side);
    const QPen pen = painter.pen();
    painter.fillRect(swatch, color);
    painter.setPen(SwatchFrame(color));
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
    // The frame colour would otherwise carry over to the value text drawn next.
    painter.setPen(pen);
    TCustomPropsPage::DrawValue(item, painter, text, rect.adjusted(DefaultRowHeight(), 0, 0, 0));
}

// Refreshes every existing row, sub-rows included, since writing one property may change others.
// No row is added or removed here.
void TPropertyInspector::Modified() {
    BeginUpdate();
    std::function<void(TPropsPageItem*)> refresh = [&](TPropsPageItem* item) {
        static_cast<TPropertyInspectorItem*>(item)->UpdateParams();
        for (int i = 0; i < item->Count(); ++i) refresh(item->Item(i));
    };
    for (int i = 0; i < Items().Count(); ++i) refresh(Items().Item(i));
    EndUpdate();
}

QString TPropertyInspector::CurrentFullCaption() const {
    return CurrentItem() ? CurrentItem()->FullCaption() : QString();
}

// Walks a dotted path level by level, ignoring case. For "Font.Size" it finds Font among the top
// rows, expands it and looks for Size below; rows opened on the way stay open even when a later
// part is missing and the result is null.
TPropertyInspectorItem* TPropertyInspector::FindItem(const QString& fullCaption) {
    TPropsPageItem* found = nullptr;
    for (const QString& part : fullCaption.split(QLatin1Char('.'))) {
        if (found) found->Expand();
        TPropsPageItem* next = nullptr;
        const int count = found ? found->Count() : Items().Count();
        for (int i = 0; i < count && !next; ++i) {
            TPropsPageItem* child = found ? found->Item(i) : Items().Item(i);
            if (child->Caption().compare(part, Qt::CaseInsensitive) == 0) next = child;
        }
        if (!next) return nullptr;
        found = next;
    }
    return static_cast<TPropertyInspectorItem*>(found);
}

QString TPropertyInspector::ValueOf(const QString& fullCaption) {
    TPropertyInspectorItem* item = FindItem(fullCaption);
    return item ? item->GetValue() : QString();
}

bool TPropertyInspector::SelectCell(int row) {
    if (TPropsPageItem* item = RowItem(row)) m_oldProp = item->FullCaption();
    return true;
}

void TPropertyInspector::RowsRebuilt() {
    if (!m_objectChange) return;
    // Cleared first, because the search can expand rows and so cause another rebuild, which must
    // not start the selection again. Rebuilds without an object change leave the selection alone.
    m_objectChange = false;
    SelectRemembered();
}

// The row last selected, else the one remembered for the class, else the
// newest remembered row that this object has.
void TPropertyInspector::SelectRemembered() {
    if (m_objects.empty()) return;
    TPropertyInspectorItem* found = m_oldProp.isEmpty() ? nullptr : FindItem(m_oldProp);
    // The "=" belongs to the prefix, so that a class whose name merely begins with this one does
    // not match.
    const QString prefix = QString::fromLatin1(m_objects.front()->metaObject()->className()) + QLatin1Char('=');
    for (const QString& line : m_recentProps)
        if (!found && m_oldProp.isEmpty() && line.startsWith(prefix)) found = FindItem(line.mid(prefix.size()));
    // Entries are appended as they are used, so walking backwards tries the newest first,
    // whichever class it came from.
    for (auto it = m_recentProps.crbegin(); !found && it != m_recentProps.crend(); ++it)
        found = FindItem(it->section(QLatin1Char('='), 1));
    if (found && found->Row() >= 0 && found->Row() != Row()) SelectRow(found->Row());
}

void TPropertyInspector::AddRecentProp(const QString& className, const QString& fullPropName) {
    if (fullPropName.isEmpty()) return;
    if (!className.isEmpty()) {
        const QString prefix = className + QLatin1Char('=');
        // Dropping the class's earlier entry keeps one per class and moves it to the newest end.
        // With a limit of 2, entries A, B become B, A after A is used again, and adding C then
        // leaves A, C.
        m_recentProps.removeIf([&](const QString& line) { return line.startsWith(prefix); });
    }
    m_recentProps << className + QLatin1Char('=') + fullPropName;
    while (m_recentProps.size() > m_recentCount) m_recentProps.removeFirst();
}

void TPropertyInspector::SetRecentCount(int count) {
    // A negative limit would keep the loop below removing from an already empty list; zero simply
    // turns the memory off.
    m_recentCount = std::max(0, count);
    while (m_recentProps.size() > m_recentCount) m_recentProps.removeFirst();
}

}  // namespace kest
