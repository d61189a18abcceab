#pragma once
// The inputs of a window made from a list: each one under the name that the
// rights, the column captions and the tests know it by, with its label or
// caption, its items and its first state, placed in a grid as label-input
// pairs. Query windows build their search bar from such a list and entry
// windows their header, so no window writes its own input-making code.
#include <QList>
#include <QWidget>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>

class QGridLayout;
class QLabel;
class QWidget;

// A widget of class W made under `name`.
template <class W, class... Args>
W* NewNamed(const char* name, Args&&... args) {
    auto* widget = new W(std::forward<Args>(args)...);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

struct InputSpec {
    enum class Kind {
        Edit,            // QLineEdit
        LabelEdit,       // TKestLabelEdit, the flat edit of the entry windows
        Digits,          // TKestLabelEdit taking digits only
        Number,          // QLineEdit taking digits and a point
        Password,        // QLineEdit hiding what is typed
        Choice,          // QComboBox of fixed items
        EditableChoice,  // QComboBox that also takes typed text
        Check,           // QCheckBox
        Radio,           // QRadioButton
        Date,            // QDateEdit with a calendar, "yyyy-MM-dd", today
        Memo,            // QPlainTextEdit over the rest of its row
        Button,          // QPushButton
        Break,           // ends the row
    };
    Kind kind = Kind::Edit;
    const char* name = "";
    // The label put before an edit, choice, date or memo (none when empty);
    // the caption of a check box, radio button or button.
    QString text;
    QStringList items;
    // The item a choice starts on; 1: a check box or radio button starts on.
    int initial = 0;
    // Where the window keeps the input, set when it is made.
    std::function<void(QWidget*)> bind;
    // What a click on a button, check box or radio button runs.
    std::function<void()> clicked;

    // The same input, kept in `member` of the window once made.
    template <class W>
    InputSpec Into(W** member) const {
        InputSpec bound = *this;
        bound.bind = [member](QWidget* made) { *member = qobject_cast<W*>(made); };
        return bound;
    }
    // The same input, running `run` when clicked.
    InputSpec OnClick(std::function<void()> run) const {
        InputSpec clicking = *this;
        clicking.clicked = std::move(run);
        return clicking;
    }
};

namespace controls {

InputSpec Edit(const char* name, const QString& label = {});
InputSpec LabelEdit(const char* name, const QString& label = {});
InputSpec Digits(const char* name, const QString& label = {});
InputSpec Number(const char* name, const QString& label = {});
InputSpec Password(const char* name, const QString& label = {});
InputSpec Choice(const char* name, const QStringList& items, int initial = 0, const QString& label = {});
InputSpec EditableChoice(const char* name, const QStringList& items, const QString& label = {});
InputSpec Check(const char* name, const QString& caption, bool checked = false);
InputSpec Radio(const char* name, const QString& caption, bool checked = false);
InputSpec Date(const char* name, const QString& label = {});
InputSpec Memo(const char* name, const QString& label = {});
InputSpec Button(const char* name, const QString& caption);
InputSpec Break();

}  // namespace controls

// Places inputs into a grid, left to right: a label (when given) in one
// cell, the input in the next. A row ends after `pairsPerRow` inputs (0:
// only at a Break) and before and after a memo. With pairs per row, an
// input without a label leaves its label cell empty, so that the pairs of
// every row stand in the same columns.
class TInputLayout {
public:
    TInputLayout(QWidget* owner, QGridLayout* grid, int pairsPerRow = 0);

    QWidget* Add(const InputSpec& spec);
    void Add(const QList<InputSpec>& specs);
    // Puts an input made elsewhere (a box with a button, a grid) in the
    // next place; `span` cells wide.
    void Place(const QString& label, QWidget* input, int span = 1);
    void NextRow();
    // Enter in an edit, choice or date of this layout (also those added
    // later) runs `run`.
    void OnEnter(std::function<void()> run);

    // The input of that name (nullptr when there is none or it is no W).
    template <class W>
    W* Get(const char* name) const {
        return qobject_cast<W*>(Find(name));
    }
    QWidget* Find(const char* name) const;
    // The label placed before the input (or before the box that holds it);
    // nullptr when it has none.
    QLabel* LabelOf(const QWidget* input) const;
    QGridLayout* Grid() const { return grid_; }

protected:
    QWidget* Owner() const { return owner_; }
    // Places a memo made elsewhere as Add places the memo of a spec: a row
    // of its own, across the grid.
    void PlaceMemo(const QString& label, QWidget* memo);

private:
    QWidget* Make(const InputSpec& spec) const;
    void Connect(QWidget* input);

    QWidget* owner_;
    QGridLayout* grid_;
    int pairsPerRow_;
    int row_ = 0;
    int column_ = 0;
    int pairs_ = 0;
    QList<QWidget*> inputs_;
    std::shared_ptr<std::function<void()>> onEnter_;
};
