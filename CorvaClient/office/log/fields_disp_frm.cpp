/*
 * Edits the caption table through one dataset, qryfields, and shows it in a plain grid. LoadFields
 * runs the query and ShowRows copies the records into the grid, where row n always stands for
 * record n+1. Cell edits and deletions go through the dataset, while a new caption is sent as a
 * batch and followed by a reload. Closing the window refills FieldCaptionMap from the records and
 * then closes the dataset.
 */
#include "CorvaClient/office/log/fields_disp_frm.h"

#include "CorvaClient/foundation/baseform/baseform_show.h"
#include "CorvaClient/foundation/controls/input_layout.h"
#include "CorvaClient/foundation/models/row_values.h"
#include "CorvaClient/foundation/modules/module_registry.h"
#include "CorvaClient/foundation/modules/shell_dialogs.h"
#include "CorvaClient/office/log/log_sql.h"
#include "CorvaClient/foundation/records/guarded_batch.h"
#include "remotedata/dataset/client_data_set.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Indexed by grid column, both when filling and when posting an edit, so the order must match the
// header labels.
const char* const kFields[] = {"Fieldname", "Fieldvalue"};
}

TfieldsDispfrm::TfieldsDispfrm(QWidget* parent) : Tbaseform(parent) {
    setObjectName(QStringLiteral("fieldsDispfrm"));
    setWindowTitle(QStringLiteral("自定义列显示名"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    FormCreate();
    qryfields = GetAnQuery(QStringLiteral("qryfields"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QGridLayout;
    TInputLayout inputs(this, bar);
    inputs.Add({controls::Edit("edtfieldname", QStringLiteral("原始内容：")).Into(&edtfieldname),
                controls::Edit("edtfieldvalue", QStringLiteral("显示成新内容：")).Into(&edtfieldvalue),
                controls::Break(), controls::Button("btnsave", QStringLiteral("保 存")).Into(&btnsave),
                controls::Button("btnAdd", QStringLiteral("添 加")).Into(&btnAdd),
                controls::Button("btndelete", QStringLiteral("删 除")).Into(&btndelete)});
    layout->addLayout(bar);
    DBGridEh1 = NewNamed<QTableWidget>("DBGridEh1", 0, 2, this);
    DBGridEh1->setHorizontalHeaderLabels({QStringLiteral("原始内容"), QStringLiteral("显示成新内容")});
    DBGridEh1->horizontalHeader()->setStretchLastSection(true);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(DBGridEh1, 1);
    // Enter leads from the source text to the caption, and Enter there saves, so pairs can be
    // typed without the mouse.
    connect(edtfieldname, &QLineEdit::returnPressed, edtfieldvalue, [this] { edtfieldvalue->setFocus(); });
    connect(edtfieldvalue, &QLineEdit::returnPressed, this, &TfieldsDispfrm::btnsaveClick);
    connect(btnsave, &QPushButton::clicked, this, &TfieldsDispfrm::btnsaveClick);
    connect(btnAdd, &QPushButton::clicked, this, &TfieldsDispfrm::btnAddClick);
    connect(btndelete, &QPushButton::clicked, this, &TfieldsDispfrm::btndeleteClick);
    connect(DBGridEh1, &QTableWidget::cellChanged, this, &TfieldsDispfrm::CellEdited);
    resize(520, 440);
}

TfieldsDispfrm::~TfieldsDispfrm() {
    if (qryfields) qryfields->Close();
}

// The rows are read again at each show, because closing the window empties both dataset and grid.
void TfieldsDispfrm::showEvent(QShowEvent* event) {
    Tbaseform::showEvent(event);
    FormShow();
    LoadFields();
}

void TfieldsDispfrm::LoadFields() {
    qryfields->Close();
    try {
        QuerySql(oplog::CaptionListSql(), qryfields);
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
    }
    // Also runs after a failed query: a dataset that is not active gives a grid without rows
    // instead of the old ones.
    ShowRows();
}

void TfieldsDispfrm::ShowRows() {
    // Setting an item makes the table emit cellChanged. Without this flag CellEdited would post
    // each cell back while the grid is being filled.
    filling_ = true;
    DBGridEh1->setRowCount(qryfields->Active() ? qryfields->RecordCount() : 0);
    for (int row = 0; row < DBGridEh1->rowCount(); ++row) {
        // Record numbers start at 1 and grid rows at 0.
        qryfields->SetRecNo(row + 1);
        for (int column = 0; column < 2; ++column)
            DBGridEh1->setItem(row, column, new QTableWidgetItem(models::TextOf(*qryfields, kFields[column])));
    }
    filling_ = false;
}

// Both texts must hold more than blanks; otherwise the focus goes back to the first field and
// nothing is sent.
bool TfieldsDispfrm::btnsaveClick() {
    if (edtfieldname->text().trimmed().isEmpty() || edtfieldvalue->text().trimmed().isEmpty()) {
        edtfieldname->setFocus();
        return false;
    }
    // A source text that already has a caption is refused here. The typed texts stay in the
    // fields, since they are cleared only after a successful save.
    if (!records::GuardedBatch(oplog::CaptionInsertStatements(edtfieldname->text(), edtfieldvalue->text())).Send(*this))
        return false;
    LoadFields();
    btnAddClick();
    return true;
}

// Stores nothing: it empties the fields for the next pair, for the button as well as after a save.
void TfieldsDispfrm::btnAddClick() {
    edtfieldname->clear();
    edtfieldvalue->clear();
    edtfieldname->setFocus();
}

bool TfieldsDispfrm::btndeleteClick() {
    // The current row is -1 when no cell is current, which the next line turns away.
    const int row = DBGridEh1->currentRow();
    if (!qryfields->Active() || row < 0 || row >= qryfields->RecordCount()) return false;
    qryfields->SetRecNo(row + 1);
    try {
        qryfields->Delete();
    } catch (const std::exception& e) {
        modules::ReportFailure(this, e);
        return false;
    }
    // The rows below the deleted one move up by one, so the grid is filled again to keep row and
    // record number in step.
    ShowRows();
    return true;
}

void TfieldsDispfrm::CellEdited(int row, int column) {
    if (filling_ || !qryfields->Active() || row >= qryfields->RecordCount()) return;
    qryfields->SetRecNo(row + 1);
    try {
        qryfields->Edit();
        qryfields->FieldByName(kFields[column]).SetAsString(DBGridEh1->item(row, column)->text().toStdString());
        qryfields->Post();
    } catch (const std::exception& e) {
        // Drops the pending edit, so the record does not stay in edit state with the refused text.
        qryfields->Cancel();
        modules::ReportFailure(this, e);
    }
    // Runs after success and failure alike. A refused text disappears from the cell and the value
    // held by the dataset comes back.
    ShowRows();
}

void TfieldsDispfrm::closeEvent(QCloseEvent* event) {
    // The map may not exist yet, so it is created before it is cleared.
    if (!FieldCaptionMap) FieldCaptionMap.emplace();
    FieldCaptionMap->Clear();
    // The records must be read before the dataset is closed below. If it is not active, the map
    // stays empty.
    if (qryfields->Active())
        for (qryfields->First(); !qryfields->Eof(); qryfields->Next())
            FieldCaptionMap->Add(models::TextOf(*qryfields, "fieldname"), models::TextOf(*qryfields, "fieldvalue"));
    qryfields->Close();
    DBGridEh1->setRowCount(0);
    Tbaseform::closeEvent(event);
}

// Constructed at program start, this enters the window under its class name with a function that
// creates it for an owner.
static modules::ModuleRegistration registration(QStringLiteral("TfieldsDispfrm"),
                                                [](QWidget* owner) { return new TfieldsDispfrm(owner); });
