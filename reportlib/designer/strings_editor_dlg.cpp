/*
 * Edits a string list as plain text in a modal dialog, one string per line, with a live line
 * count. A caller fills it with SetLines, runs Execute, and reads Lines back when that returns
 * true; cancelling does not restore the earlier text.
 */
#include "reportlib/designer/strings_editor_dlg.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace kest {

TELStringsEditorDlg::TELStringsEditorDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ELStringsEditorDlg"));
    setFixedSize(431, 279);
    auto* bvlMain = new QFrame(this);
    bvlMain->setObjectName(QStringLiteral("bvlMain"));
    bvlMain->setFrameShape(QFrame::Box);
    bvlMain->setGeometry(8, 8, 413, 229);
    lbLineCount = new QLabel(this);
    lbLineCount->setObjectName(QStringLiteral("lbLineCount"));
    lbLineCount->setGeometry(12, 12, 169, 17);
    memMain = new QPlainTextEdit(this);
    memMain->setObjectName(QStringLiteral("memMain"));
    memMain->setGeometry(16, 31, 397, 197);
    memMain->setLineWrapMode(QPlainTextEdit::NoWrap);
    memMain->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memMain->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* btnOk = new QPushButton(this);
    // Execute finds both buttons by these object names to set their captions, so a name changed
    // here must change there too.
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setGeometry(265, 248, 75, 25);
    btnOk->setDefault(true);
    auto* btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(345, 248, 75, 25);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(memMain, &QPlainTextEdit::textChanged, this, &TELStringsEditorDlg::memMainChange);
}

QStringList TELStringsEditorDlg::Lines() const {
    const QString text = memMain->toPlainText();
    // Splitting an empty text would give one empty string, so it is mapped to an empty list; "a\n"
    // still gives two entries, "a" and "".
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

void TELStringsEditorDlg::SetLines(const QStringList& lines) {
    // An entry that itself contains a newline comes back from Lines as several entries.
    memMain->setPlainText(lines.join(QLatin1Char('\n')));
    memMainChange();
}

bool TELStringsEditorDlg::Execute() {
    setWindowTitle(QStringLiteral("文本列表编辑器"));
    findChild<QPushButton*>(QStringLiteral("btnOk"))->setText(QStringLiteral("确认(&O)"));
    findChild<QPushButton*>(QStringLiteral("btnCancel"))->setText(QStringLiteral("取消"));
    // Fills the count label even when SetLines was not called.
    memMainChange();
    return exec() == QDialog::Accepted;
}

void TELStringsEditorDlg::memMainChange() {
    lbLineCount->setText(QStringLiteral("行数: %1").arg(Lines().size()));
}

}  // namespace kest
