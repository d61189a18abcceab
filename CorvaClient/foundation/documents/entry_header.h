#pragma once
// The header of an entry window: labelled inputs placed by the input kit,
// four pairs a row, through which Enter walks from input to input and, past
// the last one, into the document's lines. A memo keeps its Enter for its
// own lines and is no step of the walk.
#include "CorvaClient/foundation/controls/input_layout.h"

#include <QHash>

#include <functional>
#include <utility>

class QComboBox;
class QDateEdit;
class QPlainTextEdit;
class QToolButton;
class TKestLabelEdit;

class TEntryHeader : public TInputLayout {
public:
    // `intoLines` takes the focus into the lines after the last input.
    TEntryHeader(QWidget* owner, QGridLayout* grid, std::function<void()> intoLines);

    TKestLabelEdit* AddEdit(const char* name, const QString& label, bool digits = false, bool readOnly = false);
    // An edit with a small button beside it (named `buttonName`, "…") that
    // picks its value; the two take one place.
    std::pair<TKestLabelEdit*, QToolButton*> AddPickEdit(const char* name, const QString& label,
                                                         const char* buttonName);
    QComboBox* AddCombo(const char* name, const QString& label, const QStringList& items, bool editable);
    QDateEdit* AddDate(const char* name, const QString& label);
    QPlainTextEdit* AddMemo(const char* name, const QString& label);
    // An input made elsewhere, in the next place and in the walk.
    void PlaceInput(const QString& label, QWidget* input);

    // Makes a typed input (edit, choice, date) a step of the walk.
    void WatchEnter(QWidget* input);
    // Enter in `input` runs `run` in place of moving on.
    void OnEnterIn(QWidget* input, std::function<void()> run);
    // The next shown and enabled input after `input` takes the focus; past
    // the last, the lines.
    void FocusNext(QWidget* input);

private:
    std::function<void()> intoLines_;
    QList<QWidget*> steps_;
    QHash<QWidget*, std::function<void()>> ownEnter_;
};
