#pragma once
// The dialog that edits the lines of a multi-line text.
#include <QDialog>
#include <QStringList>

class QLabel;
class QPlainTextEdit;

namespace kest {

class TELStringsEditorDlg : public QDialog {
    Q_OBJECT
public:
    explicit TELStringsEditorDlg(QWidget* parent = nullptr);
    QStringList Lines() const;
    void SetLines(const QStringList& lines);
    // Shows the dialog modally; true when it was left with OK.
    bool Execute();

private:
    void memMainChange();

    QLabel* lbLineCount;
    QPlainTextEdit* memMain;
};

}  // namespace kest
