#pragma once
// The lists of plans and schedule entries: the writer's own (TMyplanform,
// TMyScheform) with every entry of his, private ones too, and the managers'
// (TplanMgrform, TScheMgrform) with everybody's public entries. A click on
// a link column acts on its row: view, delete, change, write a new one and,
// for schedule entries, review.
#include "CorvaClient/foundation/query/query_form.h"
#include "CorvaClient/office/office/office_sql.h"

class QComboBox;
class TClientDataSet;

// What makes one of the four lists: the book, the writer's own entries or
// everybody's public ones, the pool dataset, the window's name and caption.
struct EntryListKind {
    office::Book book;
    bool own;
    const char* pool;
    const char* name;
    const char* caption;
};

class TEntryListForm : public TQueryForm {
    Q_OBJECT
public:
    ~TEntryListForm() override;

    void Query();
    // What a click on the cell of that field does.
    void CellClicked(int row, const QString& field);
    TClientDataSet* List() const { return list_; }

    TListGrid* grid;
    QComboBox* cbbCreator = nullptr;  // managers' lists only

protected:
    TEntryListForm(const EntryListKind& kind, QWidget* parent);

private:
    void View(int row);
    void Delete(int row);
    void Edit(int row);
    void Write();
    void Review(int row);
    int IdAt(int row) const;

    office::Book book_;
    bool own_;
    TClientDataSet* list_ = nullptr;
};

class TMyplanform : public TEntryListForm {
    Q_OBJECT
public:
    explicit TMyplanform(QWidget* parent = nullptr);
};

class TplanMgrform : public TEntryListForm {
    Q_OBJECT
public:
    explicit TplanMgrform(QWidget* parent = nullptr);
};

class TMyScheform : public TEntryListForm {
    Q_OBJECT
public:
    explicit TMyScheform(QWidget* parent = nullptr);
};

class TScheMgrform : public TEntryListForm {
    Q_OBJECT
public:
    explicit TScheMgrform(QWidget* parent = nullptr);
};
