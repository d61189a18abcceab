#pragma once
// TRibbon: the main window's menu. Tabs hold groups side by side; a group
// holds a caption and tool buttons, each bound to one action, so that an
// action's enabled state and caption show on its button.
#include <QColor>
#include <QGroupBox>
#include <QString>
#include <QTabWidget>

class QAction;
class QHBoxLayout;
class QToolButton;

class TRibbonGroup : public QGroupBox {
    Q_OBJECT
public:
    TRibbonGroup(const QString& name, const QString& caption, QWidget* parent);
    QToolButton* AddButton(QAction* action, bool large = true);
    // A thin divider between two runs of buttons.
    void AddSeparator();

private:
    QHBoxLayout* row_;
};

class TRibbon : public QTabWidget {
    Q_OBJECT
public:
    explicit TRibbon(QWidget* parent = nullptr);

    QWidget* AddTab(const QString& name, const QString& caption);
    TRibbonGroup* AddGroup(QWidget* tab, const QString& name, const QString& caption);
    QWidget* Tab(const QString& name) const;

    // The colour scheme's name and its form-background colour (part 10018),
    // which windows with their own grids borrow for headers and panels.
    QString ColorScheme() const { return scheme_; }
    QColor FormBackgroundColor() const;

private:
    QString scheme_ = QStringLiteral("LiquidSky");
};
