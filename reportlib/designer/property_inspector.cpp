#include "reportlib/designer/property_inspector.h"

#include "reportlib/model/report_color.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QMetaProperty>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace kest {

// Opens the row's in-place editor: a list for rows with values to choose
// from, a line otherwise; nothing for read-only rows.
class TPropertyInspectorDelegate : public QStyledItemDelegate {
public:
    explicit TPropertyInspectorDelegate(TPropertyInspector* inspector)
        : QStyledItemDelegate(inspector), m_inspector(inspector) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
        auto* item = Item(index);
        if (!item || index.column() != 1 || (item->Editor().Attributes() & xaReadOnly)) return nullptr;
        if (item->Editor().Attributes() & xaValueList) {
            auto* combo = new QComboBox(parent);
            combo->addItems(m_inspector->PickList(item));
            combo->setEditable(!(item->Editor().Attributes() & xaDropDownList));
            return combo;
        }
        return new QLineEdit(parent);
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        const QString text = index.data().toString();
        editor->setProperty("shownText", text);
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            const int at = combo->findText(text, Qt::MatchStartsWith);
            combo->setCurrentIndex(at);
            if (combo->isEditable()) combo->setEditText(text);
        } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            line->setText(text);
        }
    }
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        auto* item = Item(index);
        if (!item) return;
        // An editor left untouched must not write back the value it was
        // opened with over one set meanwhile (by a double-click, say).
        auto* combo = qobject_cast<QComboBox*>(editor);
        auto* line = qobject_cast<QLineEdit*>(editor);
        const QString text = combo ? combo->currentText() : line ? line->text() : QString();
        if ((combo || line) && text != editor->property("shownText").toString()) m_inspector->ApplyEdit(item, text);
    }

private:
    TPropertyInspectorItem* Item(const QModelIndex& index) const {
        return static_cast<TPropertyInspectorItem*>(m_inspector->itemFromIndex(index));
    }
    TPropertyInspector* m_inspector;
};

TPropertyInspectorItem::TPropertyInspectorItem(std::unique_ptr<TEXPropEditor> editor) : m_editor(std::move(editor)) {
    setData(0, Qt::UserRole, m_editor->PropName());
    setFlags(flags() | Qt::ItemIsEditable);
}

TPropertyInspector::TPropertyInspector(QWidget* parent) : QTreeWidget(parent) {
    setObjectName(QStringLiteral("Inspector"));
    setColumnCount(2);
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setIndentation(10);
    setUniformRowHeights(true);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setItemDelegate(new TPropertyInspectorDelegate(this));
    header()->setStretchLastSection(true);
    QPalette look = palette();
    look.setColor(QPalette::Text, QColor(0, 0, 128));
    setPalette(look);
    resize(188, 193);
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        if (current) m_oldProp = FullCaption(current);
    });
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int column) {
        if (column == 1) CycleValue(static_cast<TPropertyInspectorItem*>(item));
    });
}

TPropertyInspector::~TPropertyInspector() = default;

void TPropertyInspector::CheckUnlocked() const {
    if (m_objectsLocked)
        throw EDFPropEditor(QStringLiteral("Property inspector is changing property value. Can not change objects"));
}

void TPropertyInspector::Add(QObject* object) {
    CheckUnlocked();
    m_objects.push_back(object);
    m_objectChange = true;
    Rebuild();
}

void TPropertyInspector::Remove(QObject* object) {
    const int at = IndexOf(object);
    if (at < 0) return;
    CheckUnlocked();
    m_objects.erase(m_objects.begin() + at);
    m_objectChange = true;
    Rebuild();
}

void TPropertyInspector::Clear() {
    AssignObjects({});
}

void TPropertyInspector::AssignObjects(const std::vector<QObject*>& objects) {
    CheckUnlocked();
    m_objects = objects;
    m_objectChange = true;
    Rebuild();
}

int TPropertyInspector::IndexOf(QObject* object) const {
    const auto it = std::find(m_objects.begin(), m_objects.end(), object);
    return it == m_objects.end() ? -1 : static_cast<int>(it - m_objects.begin());
}

void TPropertyInspector::BeginUpdate() {
    ++m_updateCount;
}

void TPropertyInspector::EndUpdate() {
    if (--m_updateCount <= 0) {
        m_updateCount = 0;
        if (m_rebuildPending) Rebuild();
    }
}

void TPropertyInspector::Rebuild() {
    if (m_updateCount > 0) {
        m_rebuildPending = true;
        return;
    }
    m_rebuildPending = false;
    ++m_rebuilds;
    BuildItems();
}

void TPropertyInspector::BuildItems() {
    if (!m_oldObjClass.isEmpty() && !m_oldProp.isEmpty()) AddRecentProp(m_oldObjClass, m_oldProp);
    m_oldObjClass.clear();
    const QString remembered = m_oldProp;
    const QSignalBlocker quiet(this);
    clear();
    if (!m_objects.empty()) {
        AddItems(nullptr, CommonEditors());
        m_oldObjClass = QString::fromLatin1(m_objects.front()->metaObject()->className());
    }
    m_oldProp = remembered;
    if (m_objectChange) {
        m_objectChange = false;
        SelectRemembered();
    }
}

bool TPropertyInspector::Shown(const QByteArray& prop) const {
    return !OnFilterProp || std::all_of(m_objects.begin(), m_objects.end(),
                                        [&](QObject* object) { return OnFilterProp(object, prop); });
}

EditorList TPropertyInspector::CommonEditors() const {
    QSet<QByteArray> covered;
    EditorList editors;
    for (auto& group : GroupEditors(m_objects, covered))
        if (Shown(group->Property())) editors.push_back(std::move(group));
    const QMetaObject* first = m_objects.front()->metaObject();
    for (int i = 0; i < first->propertyCount(); ++i) {
        const QByteArray name = first->property(i).name();
        const int type = first->property(i).typeId();
        if (covered.contains(name)) continue;
        const bool common = std::all_of(m_objects.begin(), m_objects.end(), [&](QObject* object) {
            const QMetaObject* meta = object->metaObject();
            const int at = meta->indexOfProperty(name.constData());
            return at >= 0 && meta->property(at).typeId() == type;
        });
        if (!common || !Shown(name)) continue;
        auto editor = MakePropEditor(m_objects, name);
        if (!editor || (m_objects.size() > 1 && !(editor->Attributes() & xaMultiSelect))) continue;
        editors.push_back(std::move(editor));
    }
    std::stable_sort(editors.begin(), editors.end(), [](const auto& a, const auto& b) {
        return QString::fromLatin1(a->Property()).compare(QString::fromLatin1(b->Property()), Qt::CaseInsensitive) < 0;
    });
    return editors;
}

void TPropertyInspector::AddItems(QTreeWidgetItem* parent, EditorList editors) {
    const bool filtered = parent && static_cast<TPropertyInspectorItem*>(parent)->Editor().FiltersSubRows();
    for (auto& editor : editors) {
        if (filtered && !Shown((FullCaption(parent) + QLatin1Char('.') + editor->PropName()).toLatin1())) continue;
        editor->Designer = m_designer;
        EditorList subs = editor->SubEditors();
        const QByteArray prop = editor->Property();
        editor->OnModified = [this, prop] {
            Modified();
            if (OnModified) OnModified(prop);
        };
        auto* item = new TPropertyInspectorItem(std::move(editor));
        if (parent)
            parent->addChild(item);
        else
            addTopLevelItem(item);
        QString caption = item->Editor().PropName();
        if (OnGetCaption) OnGetCaption(item->Editor().TypeKind(), caption);
        item->setText(0, caption);
        RefreshItem(item);
        AddItems(item, std::move(subs));
    }
}

QColor TPropertyInspector::SwatchFrame(const QColor& color) {
    return color.red() > 192 || color.green() > 192 || color.blue() > 192 ? QColor(Qt::black) : color;
}

void TPropertyInspector::RefreshItem(TPropertyInspectorItem* item) {
    item->DisplayValue = item->Editor().DisplayText();
    QString shown = item->DisplayValue;
    if (OnGetValue) OnGetValue(item->Editor().TypeKind(), shown);
    item->setText(1, shown);
    if (item->Editor().TypeKind() == PropTypeKind::Color && !item->DisplayValue.isEmpty()) {
        const QColor color = ToQColor(ColorFromText(item->DisplayValue));
        QPixmap swatch(12, 12);
        swatch.fill(color);
        QPainter painter(&swatch);
        painter.setPen(SwatchFrame(color));
        painter.drawRect(0, 0, 11, 11);
        item->setIcon(1, QIcon(swatch));
    } else {
        item->setIcon(1, QIcon());
    }
}

void TPropertyInspector::Modified() {
    for (QTreeWidgetItemIterator it(this); *it; ++it) RefreshItem(static_cast<TPropertyInspectorItem*>(*it));
}

QString TPropertyInspector::FullCaption(const QTreeWidgetItem* item) const {
    QStringList parts;
    for (; item; item = item->parent()) parts.prepend(item->data(0, Qt::UserRole).toString());
    return parts.join(QLatin1Char('.'));
}

QString TPropertyInspector::CurrentFullCaption() const {
    return currentItem() ? FullCaption(currentItem()) : QString();
}

TPropertyInspectorItem* TPropertyInspector::FindItem(const QString& fullCaption) {
    QTreeWidgetItem* found = nullptr;
    for (const QString& part : fullCaption.split(QLatin1Char('.'))) {
        QTreeWidgetItem* next = nullptr;
        const int count = found ? found->childCount() : topLevelItemCount();
        if (found) found->setExpanded(true);
        for (int i = 0; i < count && !next; ++i) {
            QTreeWidgetItem* child = found ? found->child(i) : topLevelItem(i);
            if (child->data(0, Qt::UserRole).toString().compare(part, Qt::CaseInsensitive) == 0) next = child;
        }
        if (!next) return nullptr;
        found = next;
    }
    return static_cast<TPropertyInspectorItem*>(found);
}

void TPropertyInspector::SelectRemembered() {
    if (m_objects.empty()) return;
    TPropertyInspectorItem* found = m_oldProp.isEmpty() ? nullptr : FindItem(m_oldProp);
    const QString prefix = QString::fromLatin1(m_objects.front()->metaObject()->className()) + QLatin1Char('=');
    for (const QString& line : m_recentProps)
        if (!found && m_oldProp.isEmpty() && line.startsWith(prefix)) found = FindItem(line.mid(prefix.size()));
    for (auto it = m_recentProps.crbegin(); !found && it != m_recentProps.crend(); ++it)
        found = FindItem(it->section(QLatin1Char('='), 1));
    if (found && found != currentItem()) setCurrentItem(found);
    if (found) m_oldProp = FullCaption(found);
}

void TPropertyInspector::AddRecentProp(const QString& className, const QString& fullPropName) {
    if (fullPropName.isEmpty()) return;
    if (!className.isEmpty()) {
        const QString prefix = className + QLatin1Char('=');
        m_recentProps.removeIf([&](const QString& line) { return line.startsWith(prefix); });
    }
    m_recentProps << className + QLatin1Char('=') + fullPropName;
    while (m_recentProps.size() > m_recentCount) m_recentProps.removeFirst();
}

void TPropertyInspector::SetRecentCount(int count) {
    m_recentCount = std::max(0, count);
    while (m_recentProps.size() > m_recentCount) m_recentProps.removeFirst();
}

QString TPropertyInspector::ValueOf(const QString& fullCaption) {
    TPropertyInspectorItem* item = FindItem(fullCaption);
    return item ? item->text(1) : QString();
}

void TPropertyInspector::SetValueText(TPropertyInspectorItem* item, const QString& text) {
    if (text == item->DisplayValue) return;
    m_objectsLocked = true;
    try {
        item->Editor().SetValueText(text);
    } catch (...) {
        m_objectsLocked = false;
        RefreshItem(item);
        throw;
    }
    m_objectsLocked = false;
    RefreshItem(item);
}

void TPropertyInspector::ApplyEdit(TPropertyInspectorItem* item, const QString& text) {
    try {
        SetValueText(item, text);
    } catch (const EDFPropEditor& e) {
        QMessageBox::warning(this, windowTitle(), e.Text());
    }
}

QStringList TPropertyInspector::PickList(TPropertyInspectorItem* item) const {
    QStringList list;
    if (!OnGetPickList || !OnGetPickList(item->Editor().TypeKind(), list)) item->Editor().ListValues(list);
    if (item->Editor().Attributes() & xaSortList) list.sort();
    return list;
}

void TPropertyInspector::CycleValue(TPropertyInspectorItem* item) {
    const int attributes = item->Editor().Attributes();
    if (attributes & xaDialog) {
        item->Editor().EditDialog(this);
        RefreshItem(item);
        return;
    }
    if (!(attributes & xaValueList)) return;
    const QStringList list = PickList(item);
    if (list.isEmpty()) return;
    const QString shown = item->text(1);
    int at = -1;
    for (int i = 0; i < list.size() && at < 0; ++i)
        if (list[i] == shown || list[i].section(QLatin1Char('='), 0, 0) == shown || list[i] == item->DisplayValue)
            at = i;
    ApplyEdit(item, list[at < 0 || at + 1 >= list.size() ? 0 : at + 1]);
}

void TPropertyInspector::SetSplitter(int width) {
    m_splitter = std::max(std::min(width, this->width() - 40), 40);
    setColumnWidth(0, m_splitter);
}

int TPropertyInspector::Splitter() const {
    return columnWidth(0);
}

void TPropertyInspector::resizeEvent(QResizeEvent* event) {
    QTreeWidget::resizeEvent(event);
    SetSplitter(m_splitter);
}

}  // namespace kest
