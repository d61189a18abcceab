/*
 * Builds the main window's menu from tabs, groups and buttons. A caller makes a tab with AddTab,
 * passes it to AddGroup and then fills the group with actions. Groups line up from the left
 * because each tab's layout ends in a stretch that stays last.
 */
#include "CorvaClient/shell/ribbon.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

TRibbonGroup::TRibbonGroup(const QString& name, const QString& caption, QWidget* parent) : QGroupBox(caption, parent) {
    setObjectName(name);
    setAlignment(Qt::AlignHCenter);
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(4, 2, 4, 2);
    row_->setSpacing(2);
}

QToolButton* TRibbonGroup::AddButton(QAction* action, bool large) {
    auto* button = new QToolButton(this);
    // The name derives from the action's, so actStockQry gives btn_actStockQry; an action needs
    // its object name before it is added.
    button->setObjectName(QStringLiteral("btn_") + action->objectName());
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    button->setToolButtonStyle(large ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
    button->setIconSize(large ? QSize(32, 32) : QSize(16, 16));
    row_->addWidget(button);
    return button;
}

void TRibbonGroup::AddSeparator() {
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    row_->addWidget(line);
}

TRibbon::TRibbon(QWidget* parent) : QTabWidget(parent) {
    setObjectName(QStringLiteral("Ribbon"));
    setDocumentMode(true);
    setStyleSheet(QStringLiteral("QTabWidget#Ribbon > QWidget { background: %1; }").arg(FormBackgroundColor().name()));
}

QWidget* TRibbon::AddTab(const QString& name, const QString& caption) {
    auto* tab = new QWidget(this);
    tab->setObjectName(name);
    auto* row = new QHBoxLayout(tab);
    row->setContentsMargins(2, 2, 2, 2);
    // AddGroup counts on this stretch being the last item of the row.
    row->addStretch(1);
    addTab(tab, caption);
    return tab;
}

TRibbonGroup* TRibbon::AddGroup(QWidget* tab, const QString& name, const QString& caption) {
    auto* group = new TRibbonGroup(name, caption, tab);
    // The cast is unchecked, so the tab must be one made by AddTab, whose layout is a QHBoxLayout.
    auto* row = static_cast<QHBoxLayout*>(tab->layout());
    // Inserts just before the stretch: with only the stretch present the index is 0, with one
    // group already there it is 1.
    row->insertWidget(row->count() - 1, group);
    return group;
}

// Looks up by object name, not by the visible caption, and gives nullptr when no tab matches.
QWidget* TRibbon::Tab(const QString& name) const {
    for (int i = 0; i < count(); ++i)
        if (widget(i)->objectName() == name) return widget(i);
    return nullptr;
}

QColor TRibbon::FormBackgroundColor() const {
    return QColor(0xDB, 0xE7, 0xF6);
}
