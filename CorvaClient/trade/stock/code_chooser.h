#pragma once
// Two lists of supplier codes side by side: the codes to choose from and
// the chosen ones, with the buttons that move them. A code is always in
// exactly one of the two lists.
#include <QStringList>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QPushButton;

class TCodeChooser : public QWidget {
    Q_OBJECT
public:
    TCodeChooser(const QString& targetTitle, bool quickLocate, QWidget* parent = nullptr);
    void SetSource(const QStringList& codes);
    QStringList Chosen() const;
    void btnchoseClick();
    void btnchoseallClick();
    void btnremoveClick();
    void btnclearClick();
    // Focuses the first source code that holds the text (case matters).
    void LabeledEdit1Change(const QString& text);

    QListWidget *SourceBox, *TargetBox;
    QLineEdit* LabeledEdit1 = nullptr;
    QPushButton *btnchose, *btnchoseall, *btnremove, *btnclear;
};
