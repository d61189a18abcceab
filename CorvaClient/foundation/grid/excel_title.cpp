/*
 * Runs the edit box that lies over a grid cell and passes each edit straight into that cell. Typed
 * keys and input-method text go through CharAllowed, which asks the grid's OnFilterChar. What
 * QLineEdit then accepts raises textEdited, and WriteBack puts the whole text into the cell at
 * CellX, CellY. Those two must therefore point at the cell before the user types.
 */
#include "CorvaClient/foundation/grid/excel_title.h"

#include "CorvaClient/foundation/grid/excel_grid.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

TExcelTitle::TExcelTitle(TExcelGrid* grid) : QLineEdit(grid->viewport()), FGrid(grid) {
    setObjectName(QStringLiteral("FEdit"));
    setFrame(false);
    setAutoFillBackground(true);
    setGeometry(-200, -200, 10, 10);
    hide();
    // textEdited comes from user edits and not from setText, so loading a cell's text into the box
    // does not write it back.
    connect(this, &QLineEdit::textEdited, this, &TExcelTitle::WriteBack);
}

void TExcelTitle::SetAlignment(THorzAlign value) {
    FAlignment = value;
    static constexpr Qt::Alignment kAlign[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    setAlignment(kAlign[value] | Qt::AlignVCenter);
}

void TExcelTitle::HideEdit() {
    if (isVisible()) hide();
    FGrid->isEditing_ = false;
}

bool TExcelTitle::CharAllowed(QChar ch) {
    bool allowed = true;
    if (FGrid->OnFilterChar) FGrid->OnFilterChar(this, CellX, CellY, ch, allowed);
    return allowed;
}

void TExcelTitle::WriteBack(const QString& text) {
    // The grid may have shrunk since the cell was chosen; -1 means no cell.
    if (CellX < 0 || CellY < 0 || CellX >= FGrid->ColCount() || CellY >= FGrid->RowCount()) return;
    FGrid->WriteCellText(CellX, CellY, text);
}

void TExcelTitle::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Up:
        case Qt::Key_Down:
            // Every change is already in the cell, so Escape has nothing to restore.
            HideEdit();
            FGrid->setFocus();
            return;
        case Qt::Key_Backspace:
            QLineEdit::keyPressEvent(event);
            return;
        default:
            break;
    }
    const QString text = event->text();
    if (!text.isEmpty() && !(event->modifiers() & Qt::ControlModifier)) {
        // One refused character drops the whole key press.
        for (QChar ch : text)
            if (ch.isPrint() && !CharAllowed(ch)) return;
    }
    QLineEdit::keyPressEvent(event);
}

void TExcelTitle::inputMethodEvent(QInputMethodEvent* event) {
    const QString commit = event->commitString();
    if (commit.isEmpty()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    // Unlike a key press, a commit loses just its refused characters: "a1b" with digits refused
    // becomes "ab".
    QString kept;
    for (QChar ch : commit)
        if (CharAllowed(ch)) kept += ch;
    if (kept == commit) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent filtered(event->preeditString(), event->attributes());
    filtered.setCommitString(kept, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&filtered);
}
